// Where the terminal shows the PC's text screen: in the middle of a larger
// terminal, from its top left corner on one of the screen's size, one row
// up on a terminal a row short.

#include <gtest/gtest.h>

#include "presenters/terminal/text_screen.h"

namespace {

using platform::terminal::screen_origin;
using platform::terminal::ScreenOrigin;

TEST(ScreenOrigin, CentredOnATallerTerminalAtTheLeftOfOneAsTall) {
  struct Case {
    int text_cols, text_rows, cols, rows;
    ScreenOrigin origin;
  } cases[] = {
      {80, 25, 80, 25, {0, 0}},       // the screen's own size
      {80, 25, 80, 24, {-1, 0}},      // a row short: row 1 left out
      {80, 25, 200, 60, {17, 60}},    // the menu on a big terminal
      {80, 25, 100, 30, {2, 10}},
      {80, 25, 81, 26, {0, 0}},       // an odd cell over goes right and down
      {80, 25, 83, 28, {1, 1}},
      {80, 25, 200, 24, {-1, 0}},     // wide but a row short: a page, at the left
      {160, 25, 170, 25, {0, 0}},     // as tall as the terminal: at the left edge
      {80, 60, 200, 60, {0, 0}},      // SB's page, every row of the terminal
      {200, 25, 200, 60, {17, 0}},    // as wide as the terminal
      {200, 60, 200, 60, {0, 0}},     // a screen as big as the terminal
  };
  for (const Case& c : cases)
    EXPECT_EQ(screen_origin(c.text_cols, c.text_rows, c.cols, c.rows), c.origin)
        << c.text_cols << " x " << c.text_rows << " on " << c.cols << " x " << c.rows;
}

}  // namespace
