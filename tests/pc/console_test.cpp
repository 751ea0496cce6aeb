/*
 * Checks the text console: attributes, the window, the cursor, output with its control codes,
 * scrolling, and copying rectangles to and from the screen. Two coordinate systems run through it,
 * both counted from 1: go_to and cursor_col work inside the window, while screen_col, char_at and
 * attr_at work on the whole screen. Window, cursor and attribute carry over from call to call, so
 * tables that change them reset the console before each case. Bells and pauses are counted by the
 * fixture's presenter.
 */
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "pc/console.h"
#include "tests/support/headless_machine.h"

namespace {

using dask_test::HeadlessMachine;
namespace console = platform::console;

class Console : public HeadlessMachine {};

// Bits 0-3 of an attribute are the foreground, 4-6 the background and 7 the blink. A text colour
// replaces bits 0-3 and 7: 0x1F given 0x8C keeps background 1, takes 0xC and turns blink on, which
// makes 0x9C. A background replaces bits 4-6 alone: 0x9C given 4 becomes 0xCC.
TEST_F(Console, AttributeSettersKeepTheOtherBits) {
  struct Case {
    uint8_t before;
    bool foreground;  // else background
    int value;
    uint8_t after;
  } cases[] = {
      {0x07, true, 15, 0x0F},    // plain foreground
      {0x1F, true, 0x8C, 0x9C},  // bit 7 of the colour is blink
      {0x9C, true, 0x74, 0x14},  // bits 4-6 of the colour are not taken, bit 7 is
      {0x9C, false, 4, 0xCC},    // background keeps foreground and blink
      {0x07, false, 9, 0x17},    // only the low three bits of a background
      {0xF0, false, 0, 0x80},
  };
  for (const Case& c : cases) {
    console::set_attribute(c.before);
    if (c.foreground)
      console::set_text_colour(c.value);
    else
      console::set_background(c.value);
    EXPECT_EQ(console::attribute(), c.after) << "before " << int(c.before) << " value " << c.value;
  }
}

// A window may be as small as one cell, but an edge off the 80 x 25 screen or a pair of edges in
// the wrong order makes the whole call do nothing: no edge is clipped or swapped.
TEST_F(Console, WindowIsIgnoredUnlessOnScreenAndOrdered) {
  struct Case {
    int left, top, right, bottom;
    bool taken;
  } cases[] = {
      {8, 12, 73, 20, true}, {1, 1, 80, 25, true},  {40, 25, 40, 25, true},
      {0, 1, 80, 25, false}, {1, 0, 80, 25, false}, {1, 1, 81, 25, false},
      {1, 1, 80, 26, false}, {9, 5, 8, 20, false},  {1, 6, 80, 5, false},
  };
  for (const Case& c : cases) {
    console::reset();
    console::set_window(30, 3, 50, 9);  // a known window to fall back on
    console::set_window(c.left, c.top, c.right, c.bottom);
    // Window place 1, 1 is the window's top left corner, so the cursor's screen place tells which
    // of the two windows is in force.
    console::go_to(1, 1);
    if (c.taken) {
      EXPECT_EQ(screen_col(), c.left);
      EXPECT_EQ(screen_row(), c.top);
    } else {
      EXPECT_EQ(screen_col(), 30) << c.left << "," << c.top << "," << c.right << "," << c.bottom;
      EXPECT_EQ(screen_row(), 3);
    }
  }
}

TEST_F(Console, SettingTheWindowMovesTheCursorToItsCorner) {
  // This place lies inside the window set next, so the cursor moves because the window was set and
  // not because it was left outside.
  console::go_to(10, 10);
  console::set_window(8, 12, 73, 20);
  EXPECT_EQ(screen_col(), 8);
  EXPECT_EQ(screen_row(), 12);
  EXPECT_EQ(console::cursor_col(), 1);
  EXPECT_EQ(console::cursor_row(), 1);
}

TEST_F(Console, CursorPlacesOutsideTheWindowAreIgnored) {
  console::set_window(8, 12, 73, 20);  // 66 columns, 9 rows
  // Window places are offset by the corner less one: column 58 + 7 is 65 and row 5 + 11 is 16.
  console::go_to(58, 5);
  EXPECT_EQ(screen_col(), 65);
  EXPECT_EQ(screen_row(), 16);
  // A place outside is dropped, not moved to the nearest edge; 67 and 10 are the first column and
  // row too many.
  for (auto [col, row] : {std::pair{0, 1}, {1, 0}, {67, 1}, {1, 10}, {-3, -3}}) {
    console::go_to(col, row);
    EXPECT_EQ(screen_col(), 65) << col << "," << row;
    EXPECT_EQ(screen_row(), 16);
  }
  console::go_to(66, 9);
  EXPECT_EQ(screen_col(), 73);
  EXPECT_EQ(screen_row(), 20);
}

// Output in the window 8-73 x 12-20, starting at a window place; the cursor
// ends at a screen place.
struct OutputCase {
  const char* what;
  int start_col, start_row;  // window coordinates
  const char* text;
  int end_col, end_row;  // screen coordinates
};

TEST_F(Console, ControlCodesMoveTheCursor) {
  // Line feed and carriage return each do half of a line end. The wrap comes as soon as the last
  // column is written: from window column 65, A and B fill screen columns 72 and 73, C lands in
  // column 8 of the next row, and the cursor ends in 9.
  const OutputCase cases[] = {
      {"text advances", 1, 1, "AB", 10, 12},
      {"backspace steps left", 5, 2, "\b", 11, 13},
      {"backspace stops at the first column", 1, 2, "\b\b", 8, 13},
      {"line feed keeps the column", 5, 2, "\n", 12, 14},
      {"carriage return to the first column", 5, 2, "\r", 8, 13},
      {"the two line ends", 5, 2, "x\n\r", 8, 14},
      {"tab is a glyph", 5, 2, "\t", 13, 13},
      {"bell does not move", 5, 2, "\a", 12, 13},
      {"wrap after the last column", 65, 2, "ABC", 9, 14},
      {"the last column wraps at once", 66, 2, "A", 8, 14},
  };
  for (const OutputCase& c : cases) {
    console::reset();
    console::set_window(8, 12, 73, 20);
    // After set_window, which moves the cursor to the corner and would undo an earlier go_to.
    console::go_to(c.start_col, c.start_row);
    console::put_text(c.text);
    EXPECT_EQ(screen_col(), c.end_col) << c.what;
    EXPECT_EQ(screen_row(), c.end_row) << c.what;
  }
}

TEST_F(Console, BellRingsAndDrawsNothing) {
  console::go_to(1, 1);
  console::put_text("\a");
  EXPECT_EQ(presenter.bells(), 1);
  EXPECT_EQ(char_at(1, 1), ' ');
}

TEST_F(Console, EveryOtherCodeIsDrawnAsItsGlyphInTheCurrentAttribute) {
  console::set_attribute(0x1E);
  console::go_to(1, 1);
  // The four codes left out act instead of drawing. The other 251 fill three rows and 11 cells of
  // a fourth, so nothing scrolls.
  for (int code = 1; code < 256; ++code)
    if (code != 7 && code != 8 && code != 10 && code != 13) console::put_char(static_cast<uint8_t>(code));
  // Walks the same cells in the same order, with the same codes passed over, so each code is
  // looked for where it was drawn.
  int col = 1, row = 1;
  for (int code = 1; code < 256; ++code) {
    if (code == 7 || code == 8 || code == 10 || code == 13) continue;
    EXPECT_EQ(char_at(col, row), code);
    EXPECT_EQ(attr_at(col, row), 0x1E);
    if (++col > 80) col = 1, ++row;
  }
}

TEST_F(Console, BelowTheLastRowTheWindowScrollsInTheCurrentAttribute) {
  console::set_window(8, 12, 73, 20);
  console::set_attribute(0x07);
  for (int row = 1; row <= 9; ++row) {
    console::go_to(1, row);
    console::print("row%d", row);
  }
  // Changed after the rows are written, so that the blank row can be told to take the attribute of
  // the moment and not that of the text it replaces.
  console::set_attribute(0x2A);
  console::go_to(3, 9);
  console::put_text("\n");
  // substr counts from 0, so 7 is screen column 8, the window's first.
  EXPECT_EQ(row_text(12).substr(7, 4), "row2");  // everything moved up one row
  EXPECT_EQ(row_text(19).substr(7, 4), "row9");
  for (int col = 8; col <= 73; ++col) {
    EXPECT_EQ(char_at(col, 20), ' ');
    EXPECT_EQ(attr_at(col, 20), 0x2A);
  }
  EXPECT_EQ(attr_at(7, 20), 0x07);  // outside the window nothing changed
  EXPECT_EQ(attr_at(74, 20), 0x07);
  EXPECT_EQ(screen_col(), 10);
  EXPECT_EQ(screen_row(), 20);

  console::go_to(66, 9);  // writing the last cell scrolls at once
  console::put_text("Z");
  // Z was written on row 20 and went up with the scroll that its own wrap caused.
  EXPECT_EQ(char_at(73, 19), 'Z');
  EXPECT_EQ(screen_col(), 8);
  EXPECT_EQ(screen_row(), 20);
}

TEST_F(Console, FormatsFieldWidthsAndPercent) {
  struct Case {
    std::string expected;
    std::string printed;
  };
  // Prints on a cleared first row and returns what lies before the cursor, so leading blanks from
  // a field width count and the untouched rest of the row does not.
  auto printed = [&](auto... args) {
    console::reset();
    console::clear_window();
    console::print(args...);
    return row_text(1).substr(0, screen_col() - 1);
  };
  const Case cases[] = {
      {"    NIGHT.ANS", printed("%13s", "NIGHT.ANS")},
      {" 50", printed("%3d", 50)},
      {"100%]", printed("%3d%%]", 100)},
      {"  7", printed("%3d", static_cast<int16_t>(7))},
      {"-56", printed("%d", static_cast<int16_t>(-56))},
      {"a b c", printed("%s %s %s", "a", "b", "c")},
      {"Total of 0 files loaded.", printed("Total of %d files loaded.", 0)},
  };
  for (const Case& c : cases) EXPECT_EQ(c.printed, c.expected);
}

TEST_F(Console, ClearBlanksOnlyTheWindowAndHomesTheCursor) {
  console::set_attribute(0x4F);
  // Row 1 lies outside the window set next, so this text has to outlive the clear.
  console::put_text("outside");
  console::set_window(8, 12, 73, 20);
  console::set_attribute(0x20);
  console::go_to(10, 5);
  console::clear_window();
  EXPECT_EQ(screen_col(), 8);
  EXPECT_EQ(screen_row(), 12);
  // One cell more than the window on each side, to catch a clear that goes a row or column too
  // far. Those cells were never written and still have 0x07, whatever attribute was set since.
  for (int row = 11; row <= 21; ++row)
    for (int col = 7; col <= 74; ++col) {
      const bool inside = row >= 12 && row <= 20 && col >= 8 && col <= 73;
      EXPECT_EQ(attr_at(col, row), inside ? 0x20 : 0x07) << col << "," << row;
    }
  EXPECT_EQ(row_text(1).substr(0, 7), "outside");
}

TEST_F(Console, SaveRefusesRectanglesOffTheScreen) {
  console::print("%s", "AB");
  struct Case {
    int left, top, right, bottom;
    bool copied;
  } cases[] = {
      {1, 1, 80, 25, true},  {1, 1, 2, 1, true},   {0, 1, 80, 25, false}, {1, 0, 80, 25, false},
      {1, 1, 81, 25, false}, {1, 1, 80, 26, false}, {3, 1, 2, 1, false},   {1, 2, 1, 1, false},
  };
  for (const Case& c : cases) {
    // Room for the full screen's 4,000 bytes. The 0xEE filling shows whether a refused save wrote
    // to the buffer's start.
    std::array<uint8_t, 4096> image;
    image.fill(0xEE);
    EXPECT_EQ(console::save_rect(c.left, c.top, c.right, c.bottom, image.data()), c.copied);
    if (c.copied) {
      EXPECT_EQ(image[0], 'A');
      EXPECT_EQ(image[1], 0x07);
      EXPECT_EQ(image[2], 'B');
    } else {
      EXPECT_EQ(image[0], 0xEE) << c.left << "," << c.top << "," << c.right << "," << c.bottom;
    }
  }
}

TEST_F(Console, SavedRectangleIsRowByRowAtItsOwnWidth) {
  console::go_to(5, 3);
  console::put_text("xy");
  console::go_to(5, 4);
  console::put_text("zw");
  uint8_t image[8];
  // Two cells of two bytes make a row of the image, so row 4 starts at byte 4 and not at the
  // screen's 160. Characters are at the even offsets, attributes at the odd ones.
  ASSERT_TRUE(console::save_rect(5, 3, 6, 4, image));
  EXPECT_EQ(image[0], 'x');
  EXPECT_EQ(image[2], 'y');
  EXPECT_EQ(image[4], 'z');
  EXPECT_EQ(image[6], 'w');
}

TEST_F(Console, PutSkipsTheRowsAboveTheScreen) {
  // A 25-row image whose row r holds the letter 'A' + r - 1.
  std::array<uint8_t, platform::kTextScreenBytes> image{};
  for (int row = 0; row < 25; ++row)
    for (int col = 0; col < 80; ++col) {
      image[(row * 80 + col) * 2] = static_cast<uint8_t>('A' + row);
      image[(row * 80 + col) * 2 + 1] = 0x1F;
    }
  // The image's last row on screen row 3: image rows 23 to 25 show.
  EXPECT_TRUE(console::put_rect(1, -21, 80, 3, image.data()));
  // Rows -21 to 3 are 25 rows, of which the first 22 fall above the screen. Screen row 1 therefore
  // shows image row 23, and 'A' + 22 is 'W'.
  EXPECT_EQ(char_at(1, 1), 'W');
  EXPECT_EQ(char_at(80, 3), 'Y');
  EXPECT_EQ(attr_at(40, 2), 0x1F);
  EXPECT_EQ(char_at(1, 4), ' ');  // untouched below
  EXPECT_EQ(attr_at(1, 4), 0x07);

  EXPECT_TRUE(console::put_rect(1, -23, 80, 1, image.data()));
  EXPECT_EQ(char_at(1, 1), 'Y');
}

TEST_F(Console, PutRefusesRectanglesThatLeaveTheScreenElsewhere) {
  std::array<uint8_t, platform::kTextScreenBytes> image{};
  image.fill('#');
  struct Case {
    // Only the top edge may lie above the screen: with the bottom at row 0 no row would show, and
    // the call is refused.
    int left, top, right, bottom;
  } refused[] = {{0, 1, 80, 25}, {1, 1, 81, 25}, {1, 1, 80, 26}, {2, 1, 1, 1}, {1, 2, 80, 1}, {1, -5, 80, 0}};
  for (const Case& c : refused) {
    EXPECT_FALSE(console::put_rect(c.left, c.top, c.right, c.bottom, image.data()));
  }
  // Looked at after all the refusals, so a part drawn by one of them would show as # somewhere.
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(row_text(row), std::string(80, ' '));
}

TEST_F(Console, CursorShapeAndPauses) {
  console::set_cursor_shape(console::CursorShape::Hidden);
  EXPECT_FALSE(platform::machine().cursor_visible);
  console::set_cursor_shape(console::CursorShape::Normal);
  EXPECT_TRUE(platform::machine().cursor_visible);

  console::pause_ms(20);
  console::pause_seconds(1);
  // Both kinds of pause reach the presenter in milliseconds: 20 + 1,000.
  EXPECT_EQ(presenter.pause_count(), 2);
  EXPECT_EQ(presenter.paused_ms(), 1020);
}

TEST_F(Console, EveryWriteOfACellEndsItsExactLook) {
  platform::Machine& m = platform::machine();
  // The top row given an exact look, then each kind of write over part of it.
  const auto give_exact_row = [&] {
    std::vector<uint8_t> cells(80 * 2, 'e');
    // Glyph 300 does not fit the one byte a character has in text memory, so it can only come from
    // the exact cell.
    std::vector<platform::ExactCell> exact(80, platform::ExactCell{300, {1, 2, 3}, {4, 5, 6}, true});
    // The asserts make sure there is a look to lose, as the checks for forgotten cells would
    // otherwise pass on an empty row. A failure here leaves only the lambda, not the test.
    ASSERT_TRUE(console::put_rect_exact(1, 1, 80, 1, cells.data(), exact.data()));
    ASSERT_TRUE(m.any_exact);
    ASSERT_EQ(m.exact[10].glyph, 300);
  };
  struct Case {
    const char* write;
    void (*run)();
    int first_forgotten, last_forgotten;  // 1-based columns of row 1
  } cases[] = {
      {"a character", [] { console::go_to(5, 1); console::put_char('a'); }, 5, 5},
      {"a plain rectangle", [] { console::put_rect(10, 1, 12, 1, std::vector<uint8_t>(6, 'r').data()); }, 10, 12},
      {"a clear", [] { console::clear_window(); }, 1, 80},
      {"a scroll", [] { console::go_to(1, 25); console::put_char('\n'); }, 1, 80},
  };
  for (const Case& c : cases) {
    console::reset();
    give_exact_row();
    c.run();
    // The whole row is checked, so a write that forgets too much fails as well: after the single
    // character, column 5 has lost its look while 4 and 6 keep theirs. The scroll clears all 80
    // because row 1 takes over the plain cells of row 2.
    for (int col = 1; col <= 80; ++col)
      EXPECT_EQ(m.exact[static_cast<size_t>(col - 1)].set, col < c.first_forgotten || col > c.last_forgotten)
          << c.write << ", col " << col;
  }
}

}  // namespace
