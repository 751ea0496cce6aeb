// Where the picture goes on the terminal, and its size in pixels.

#include "presenters/terminal/picture_layout.h"

#include <gtest/gtest.h>

namespace {

using platform::terminal::CellBox;
using platform::terminal::CellSize;
using platform::terminal::fit_picture;
using platform::terminal::picture_pixels;
using platform::terminal::PixelSize;

// Boxes are column, row, columns, rows. For 80 x 25 cells of 8 x 16, the full height is 400
// pixels, 4:3 makes that 533 wide, and 533 / 8 rounds to 67 columns. The 13 left over put 6 on the
// left and 7 on the right.
TEST(FitPicture, TheLargestCentred4To3Box) {
  struct Case {
    int cols, rows;
    CellSize cell;
    CellBox box;
    const char* note;
  } cases[] = {
      {80, 25, {}, {6, 0, 67, 25}, "80 x 25, cells of unknown size taken as 1:2"},
      {80, 25, {8, 16}, {6, 0, 67, 25}, "VGA text cells"},
      {200, 50, {10, 20}, {33, 0, 133, 50}, "wide terminal: full height"},
      {80, 60, {8, 16}, {0, 15, 80, 30}, "tall terminal: full width"},
      {80, 25, {9, 18}, {6, 0, 67, 25}, "xterm's 9 x 18: the odd margin cell goes right"},
      {80, 24, {8, 16}, {8, 0, 64, 24}, "sixel's one row less"},
      {1, 1, {8, 16}, {0, 0, 1, 1}, "never empty"},
  };
  for (const Case& c : cases) EXPECT_EQ(fit_picture(c.cols, c.rows, c.cell), c.box) << c.note;
}

// The tighter side decides. 67 x 25 cells are 536 x 400 pixels, so the height limits the width to
// 533; 80 x 50 cells are 640 x 800, so the width limits the height to 480.
TEST(PicturePixels, FourToThreeInsideTheBox) {
  struct Case {
    CellBox box;
    CellSize cell;
    PixelSize size;
  } cases[] = {
      {{6, 0, 67, 25}, {8, 16}, {533, 400}},  // box a little wider than 4:3
      {{0, 15, 80, 30}, {8, 16}, {640, 480}},  // exact
      {{0, 0, 80, 50}, {8, 16}, {640, 480}},  // box taller than 4:3
  };
  for (const Case& c : cases) EXPECT_EQ(picture_pixels(c.box, c.cell), c.size);
}

}  // namespace
