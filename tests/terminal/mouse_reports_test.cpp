// A click at a terminal cell lands on the PC screen's cell drawn there,
// wherever the screen is drawn from.

#include "presenters/terminal/mouse_reports.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using platform::character_key;
using platform::click_key;
using platform::extended_key;
using platform::Key;
using platform::terminal::on_screen;
using platform::terminal::ScreenOrigin;

TEST(MouseOnScreen, AClickLandsOnTheCellDrawnWhereItFell) {
  struct Case {
    const char* what;
    ScreenOrigin origin;
    int text_cols, text_rows;
    Key click;
    std::optional<Key> on_screen;
  };
  const Case cases[] = {
      {"the top left cell", {.row0 = 0, .col0 = 0}, 80, 25, click_key(1, 1), click_key(1, 1)},
      {"the bottom right cell", {.row0 = 0, .col0 = 0}, 80, 25, click_key(80, 25), click_key(80, 25)},
      {"right of the screen", {.row0 = 0, .col0 = 0}, 80, 25, click_key(81, 5), std::nullopt},
      {"below it", {.row0 = 0, .col0 = 0}, 80, 25, click_key(5, 26), std::nullopt},
      {"a tall mode's last row", {.row0 = 0, .col0 = 0}, 200, 60, click_key(200, 60), click_key(200, 60)},
      // A terminal of 24 rows shows the PC's rows 2 to 25.
      {"24 rows: the terminal's first row", {.row0 = -1, .col0 = 0}, 80, 25, click_key(10, 1), click_key(10, 2)},
      {"24 rows: its last", {.row0 = -1, .col0 = 0}, 80, 25, click_key(10, 24), click_key(10, 25)},
      // A screen drawn centred in a bigger pane (60 columns and 17 rows in).
      {"centred: its top left", {.row0 = 17, .col0 = 60}, 80, 25, click_key(61, 18), click_key(1, 1)},
      {"centred: a list row", {.row0 = 17, .col0 = 60}, 80, 25, click_key(70, 30), click_key(10, 13)},
      {"centred: left of it", {.row0 = 17, .col0 = 60}, 80, 25, click_key(60, 30), std::nullopt},
      {"centred: above it", {.row0 = 17, .col0 = 60}, 80, 25, click_key(70, 17), std::nullopt},
      {"another key goes through", {.row0 = 17, .col0 = 60}, 80, 25, extended_key(platform::scan::kUp),
       extended_key(platform::scan::kUp)},
      {"so does a character", {.row0 = 17, .col0 = 60}, 80, 25, character_key('x'), character_key('x')},
  };
  for (const Case& c : cases) EXPECT_EQ(on_screen(c.click, c.origin, c.text_cols, c.text_rows), c.on_screen) << c.what;
}

}  // namespace
