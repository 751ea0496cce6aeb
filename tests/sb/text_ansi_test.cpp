// SB's interpreter through the whole viewer on the headless presenter: the
// bytes of a file in, the window's cells and the cursor out.

#include "sb/text_ansi.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/sb/viewing.h"
#include "tests/support/sauce.h"

namespace {

using dask_test::cell_attribute;
using dask_test::cell_char;
using dask_test::ScreenAtEachKey;
using dask_test::TempFolder;

// Feeds short ANSI texts through the viewer and compares what comes out at several levels: the
// text screen captured at the first key, the page kept by the interpreter, and the machine's blink
// and exact-colour state. Most tests are tables of cases run through shown() or expect_cells();
// the cursor, page and machine are then read from state that outlives the call, so they must be
// read before the next file is shown. Screen and page cells are counted from 1 here, the cursor
// from 0. The music test also drives the interpreter byte by byte, without the viewer.
struct Cell {
  int col, row;  // 1-based screen cell
  char glyph;
  uint8_t attribute;
};

// One fixture for all the tests of the interpreter: a folder for the file under view, a way to get
// its first screen, and a way to check picked cells of it.
class TextAnsi : public ::testing::Test {
 protected:
  // Lays `file` out and returns the window as SB showed it.
  std::array<uint8_t, platform::kTextScreenBytes> shown(const std::string& file) {
    // The presenter keeps one copy of the screen per key asked for, and the first is taken before
    // any key can move the window. If the viewer never asked for a key, at(0) throws and the test
    // fails instead of reading nothing.
    ScreenAtEachKey presenter;
    dask_test::view_file(presenter, folder, file);
    return presenter.screens.at(0);
  }
  // Shows the file once and checks the listed cells only; a wrong cell that is not in the list
  // goes unnoticed, so cases name the cells on both sides of an edge.
  void expect_cells(const std::string& file, const std::vector<Cell>& cells, const char* note) {
    const auto screen = shown(file);
    for (const Cell& cell : cells) {
      // The cast keeps glyphs above 0x7F comparable where char is signed, since the screen's bytes
      // are unsigned.
      EXPECT_EQ(cell_char(screen, cell.col, cell.row), static_cast<uint8_t>(cell.glyph))
          << note << ": glyph at " << cell.col << "," << cell.row;
      EXPECT_EQ(cell_attribute(screen, cell.col, cell.row), cell.attribute)
          << note << ": attribute at " << cell.col << "," << cell.row;
    }
  }
  TempFolder folder;
};

// Sequences count rows and columns from 1, the expected cursor from 0: ESC [5;10H is row 4, column
// 9, and one step up from there gives 3, 9. Counts of 0 or none mean 1, and moves past an edge
// stop at it. A tab from column 74 would reach the stop at 80, so it ends at 79 instead.
TEST_F(TextAnsi, CursorMovesStopAtTheirEdges) {
  struct Case {
    const char* note;
    std::string bytes;
    int row0, col0;
  } cases[] = {
      {"up from row 0", "\x1b[A", 0, 0},
      {"up, no count", "\x1b[5;10H\x1b[A", 3, 9},
      {"up, count 0 moves one", "\x1b[5;10H\x1b[0A", 3, 9},
      {"up, count 1", "\x1b[5;10H\x1b[1A", 3, 9},
      {"up past the top", "\x1b[5;10H\x1b[9A", 0, 9},
      {"down, no count", "\x1b[B", 1, 0},
      {"down, count 0", "\x1b[0B", 1, 0},
      {"down, count 3", "\x1b[1;4H\x1b[3B", 3, 3},
      {"forward, no count", "\x1b[C", 0, 1},
      {"forward, count 0", "\x1b[0C", 0, 1},
      {"forward to column 80", "\x1b[79C", 0, 79},
      {"forward past column 80", "\x1b[99C", 0, 79},
      {"forward at column 80", "\x1b[1;80H\x1b[C", 0, 79},
      {"back at column 1", "\x1b[D", 0, 0},
      {"back, count 0", "\x1b[1;10H\x1b[0D", 0, 8},
      {"back, count 1", "\x1b[1;10H\x1b[1D", 0, 8},
      {"back past column 1", "\x1b[1;10H\x1b[20D", 0, 0},
      {"home", "\x1b[3;3H\x1b[H", 0, 0},
      {"row only", "\x1b[5H", 4, 0},
      {"row and column", "\x1b[3;7f", 2, 6},
      {"zeros are ones", "\x1b[0;0H", 0, 0},
      {"empty row", "\x1b[;5H", 0, 4},
      {"column past 80", "\x1b[5;99H", 4, 79},
      {"row far down the page", "\x1b[300;2H", 299, 1},
      {"save and restore", "\x1b[3;7H\x1b[s\x1b[10;1H\x1b[u", 2, 6},
      {"restore without a save", "\x1b[4;4H\x1b[u", 0, 0},
      {"tab from column 1", "\t", 0, 8},
      {"tab within a stop", "abc\t", 0, 8},
      {"tab from a stop", "\x1b[1;9H\t", 0, 16},
      {"tab past the last stop", "\x1b[1;75H\t", 0, 79},
      {"line feed returns too", "ab\ncd", 1, 2},
      {"carriage return", "ab\rc", 0, 1},
      {"backspace", "ab\bc", 0, 2},
      {"the bell moves on as a glyph", "ab\x07", 0, 3},
      {"the 80th cell takes the cursor to the next row", std::string(80, 'a'), 1, 0},
      {"the 81st is in the next row", std::string(81, 'a'), 1, 1},
      {"CR LF after 80 cells goes one row further", std::string(80, 'a') + "\r\nb", 2, 1},
      {"back from the next row's start stays there", std::string(80, 'a') + "\x1b[Db", 1, 1},
      {"byte 26 ends the text", "ab\x1a\x1b[5;5Hcd", 0, 2},
      {"a private mode is no move", "\x1b[?7h\x1b[?25l", 0, 0},
  };
  // The order of two cases matters: "restore without a save" comes right after one that saved 2,
  // 6, so its expected 0, 0 also shows that a saved position does not carry over to the next file.
  for (const Case& c : cases) {
    shown(c.bytes);
    EXPECT_EQ(sb::cursor_row0(), c.row0) << c.note;
    EXPECT_EQ(sb::cursor_col0(), c.col0) << c.note;
  }
}

// Where the cursor test looks at the final position, this one looks at what was written on the
// way. After 80 glyphs the cursor is already in row 2, so a CR LF leads to row 3 and leaves row 2
// blank.
TEST_F(TextAnsi, GlyphsLandWhereTheCursorWas) {
  const std::string row80(80, 'a');
  struct Case {
    const char* note;
    // Some literals are split after a hex escape, as in "a\x07" "b", because C++ takes all hex
    // digits that follow into the escape: "\x07b" would be the single character 0x7B.
    std::string bytes;
    std::vector<Cell> cells;
  } cases[] = {
      {"wrap after column 80", row80 + "b", {{80, 1, 'a', 0x07}, {1, 2, 'b', 0x07}}},
      {"a blank row after CR LF", row80 + "\r\nb", {{1, 2, ' ', 0x07}, {1, 3, 'b', 0x07}}},
      {"tab skips, never erases", "ab\tc", {{3, 1, ' ', 0x07}, {9, 1, 'c', 0x07}}},
      {"backspace overwrites", "ab\bc", {{1, 1, 'a', 0x07}, {2, 1, 'c', 0x07}}},
      {"controls are glyphs", "\x01\x03\x7f", {{1, 1, '\x01', 0x07}, {2, 1, '\x03', 0x07}, {3, 1, '\x7f', 0x07}}},
      {"the bell is its glyph, the PC font's bullet", "a\x07" "b", {{2, 1, '\x07', 0x07}, {3, 1, 'b', 0x07}}},
      {"ESC without [ drops itself", "a\x1bxb", {{2, 1, 'x', 0x07}, {3, 1, 'b', 0x07}}},
      {"an unknown final byte draws nothing", "\x1b[5ya", {{1, 1, 'a', 0x07}}},
      {"nothing after byte 26", "ab\x1a" "cd\r\nef", {{3, 1, ' ', 0x07}, {1, 2, ' ', 0x07}}},
      {"position then glyph", "\x1b[3;5Hx", {{5, 3, 'x', 0x07}}},
      {"restore then glyph", "\x1b[2;3H\x1b[s\x1b[20;20H\x1b[uy", {{3, 2, 'y', 0x07}}},
  };
  for (const Case& c : cases) expect_cells(c.bytes, c.cells, c.note);
}

// An erased cell becomes a space in the pen's attribute, not in the default 0x07. The cursor's own
// cell is part of the range in both directions: with the cursor in column 5, ESC [K clears columns
// 5 to 80 and ESC [1K clears 1 to 5, leaving the x in column 6. ESC [2J also sends the cursor
// home, which the "o" written after it shows.
TEST_F(TextAnsi, ErasesFillWithTheCurrentBackground) {
  // Three rows of x, then the cursor to row 2, column 5, on a blue pen.
  const std::string filled = std::string(80, 'x') + std::string(80, 'x') + std::string(80, 'x') + "\x1b[2;5H\x1b[44m";
  // The x's were written before the pen turned blue, so they keep 0x07; 0x17 is background 1 with
  // the light grey foreground 7 unchanged.
  constexpr uint8_t kX = 0x07, kBlue = 0x17;
  struct Case {
    const char* note;
    std::string erase;
    std::vector<Cell> cells;
  } cases[] = {
      {"line from the cursor", "\x1b[K", {{4, 2, 'x', kX}, {5, 2, ' ', kBlue}, {80, 2, ' ', kBlue}, {1, 3, 'x', kX}}},
      {"line from the cursor, 0", "\x1b[0K", {{4, 2, 'x', kX}, {5, 2, ' ', kBlue}, {80, 2, ' ', kBlue}}},
      {"line up to the cursor", "\x1b[1K", {{1, 2, ' ', kBlue}, {5, 2, ' ', kBlue}, {6, 2, 'x', kX}}},
      {"whole line", "\x1b[2K", {{1, 2, ' ', kBlue}, {80, 2, ' ', kBlue}, {80, 1, 'x', kX}, {1, 3, 'x', kX}}},
      {"display from the cursor", "\x1b[J",
       {{80, 1, 'x', kX}, {4, 2, 'x', kX}, {5, 2, ' ', kBlue}, {1, 3, ' ', kBlue}, {80, 3, ' ', kBlue}}},
      {"display up to the cursor", "\x1b[1J",
       {{1, 1, ' ', kBlue}, {80, 1, ' ', kBlue}, {5, 2, ' ', kBlue}, {6, 2, 'x', kX}, {1, 3, 'x', kX}}},
      {"whole display, then home", "\x1b[2Jo",
       {{1, 1, 'o', kBlue}, {2, 1, ' ', kBlue}, {5, 2, ' ', kBlue}, {80, 3, ' ', kBlue}}},
  };
  for (const Case& c : cases) expect_cells(filled + c.erase, c.cells, c.note);
}

// ANSI and the PC number the colours with red and blue swapped, so 31 (red, 1) becomes 4 and 33;46
// becomes 0x36. Reverse swaps the two colours but leaves bold with the foreground: 1;7;31;42
// starts as red on green, 4 on 2, and ends as 2 plus 8 on 4, which is 0x4A.
TEST_F(TextAnsi, RenditionsCombineIntoOneAttribute) {
  struct Case {
    const char* sgr;
    // Bits 0 to 2 are the foreground, bit 3 its brightness, bits 4 to 6 the background and bit 7
    // blinking. For 1;5;33;41 that is 6 + 8 = 0xE in front, 4 behind, and 0x80 for the blink:
    // 0xCE. In the long case the 32 is the 18th parameter; were it counted, green would be the
    // reversed background and the result 0xA8, not 0xF8.
    uint8_t attribute;
  } cases[] = {
      {"", 0x07},
      {"\x1b[1m", 0x0F},
      {"\x1b[31m", 0x04},
      {"\x1b[1;31m", 0x0C},
      {"\x1b[31;1m", 0x0C},
      {"\x1b[1m\x1b[32m", 0x0A},  // bold lasts over a new colour
      {"\x1b[44m", 0x17},
      {"\x1b[33;46m", 0x36},
      {"\x1b[5m", 0x87},
      {"\x1b[6m", 0x87},
      {"\x1b[1;5;33;41m", 0xCE},
      {"\x1b[7m", 0x70},
      {"\x1b[1;7;31;42m", 0x4A},  // reverse: green in front, bright; red behind
      {"\x1b[1;31m\x1b[0m", 0x07},
      {"\x1b[1;31m\x1b[m", 0x07},
      {"\x1b[1;31;22m", 0x04},
      {"\x1b[5;25m", 0x07},
      {"\x1b[7;27m", 0x07},
      {"\x1b[31;39m", 0x07},
      {"\x1b[44;49m", 0x17 & 0x0F},
      {"\x1b[4m", 0x07},  // underline has no face on a colour screen
      {"\x1b[;1m", 0x0F},  // an empty parameter is a 0
      {"\x1b[1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;32m", 0xF8},  // past 16 parameters, dropped
  };
  for (const Case& c : cases) expect_cells(std::string(c.sgr) + "X", {{1, 1, 'X', c.attribute}}, c.sgr);
}

// The attribute byte is 0x97 in each case: 0x80 for blink, 1 for blue behind, 7 in front. The flag
// does not change the page, only whether the machine reads bit 7 as blinking or as the
// background's brightness.
TEST_F(TextAnsi, IceColoursTurnBlinkingIntoBrightBackgrounds) {
  const std::string art = "\x1b[5;44mX\x1a";
  struct Case {
    const char* note;
    // Bit 0 alone is the iCE flag; 0x1E sets the four bits above it and must still blink.
    uint8_t flags;
    bool blinking;
  } cases[] = {{"no iCE flag", 0x00, true}, {"iCE flag", 0x01, false}, {"other flags only", 0x1E, true}};
  for (const Case& c : cases) {
    std::string record = dask_test::sauce_record("Title", "Author");
    // Byte 105 of a SAUCE record holds its flags.
    record[105] = static_cast<char>(c.flags);
    expect_cells(art + record, {{1, 1, 'X', 0x97}}, c.note);
    EXPECT_EQ(platform::machine().attribute_blinks, c.blinking) << c.note;
  }
  // A file without a record blinks.
  shown(art);
  EXPECT_TRUE(platform::machine().attribute_blinks);
}

// A sequence in the art outranks the record's flag, and the last one wins. Forms that are nearly
// right (no question mark, a second parameter, another marker or another final byte) change
// nothing, so with flags of 0 the screen goes on blinking.
TEST_F(TextAnsi, EscQuestion33HAndLTurnIceColoursOnAndOffOverTheRecord) {
  struct Case {
    const char* note;
    // What comes before the X; an empty string marks the one case whose sequence comes after it.
    std::string art;
    uint8_t flags;  // the record's
    bool blinking;
  } cases[] = {
      {"on", "\x1b[?33h", 0x00, false},
      {"off over the record's flag", "\x1b[?33l", 0x01, true},
      {"the last one decides", "\x1b[?33h\x1b[?33l", 0x00, true},
      {"and again", "\x1b[?33l\x1b[?33h", 0x00, false},
      {"after the glyph, for the whole screen", "", 0x00, false},
      {"another private mode", "\x1b[?7h", 0x01, false},
      {"33 without the question mark", "\x1b[33h", 0x00, true},
      {"a second parameter", "\x1b[?33;1h", 0x00, true},
      {"another marker after it", "\x1b[?=33h", 0x00, true},
      {"a report, not a mode", "\x1b[?33n", 0x00, true},
  };
  for (const Case& c : cases) {
    std::string art = c.art + "\x1b[5;44mX";
    // Blinking belongs to the whole screen and not to the pen, so a sequence behind the glyph must
    // still count for it.
    if (c.art.empty()) art += "\x1b[?33h";
    std::string record = dask_test::sauce_record("Title", "Author");
    record[105] = static_cast<char>(c.flags);
    // The sequences themselves put nothing on the page.
    expect_cells(art + "\x1a" + record, {{1, 1, 'X', 0x97}, {2, 1, ' ', 0x07}}, c.note);
    EXPECT_EQ(platform::machine().attribute_blinks, c.blinking) << c.note;
  }
}

TEST_F(TextAnsi, TheRecordAndCommentsBehindByte26AreNeverShown) {
  std::string record = dask_test::sauce_record("Shown title", "Shown author");
  // Byte 104 is the number of comment lines, and must agree with the two 64-byte lines built
  // below: the comment block takes 5 + 2 * 64 = 133 bytes in front of the record.
  record[104] = 2;
  const std::string comments = "COMNT" + dask_test::padded("first comment", 64) + dask_test::padded("second", 64);
  const auto screen = shown("art\r\n\x1a" + comments + record);
  // Row 25 is left out because it is the status line, not part of the art.
  for (int row = 1; row <= 24; ++row) {
    const std::string text = platform::screen_row_text(platform::machine(), row);
    EXPECT_EQ(text.find("COMNT"), std::string::npos) << row;
    EXPECT_EQ(text.find("SAUCE"), std::string::npos) << row;
  }
  EXPECT_EQ(cell_char(screen, 1, 1), 'a');
  // The CR LF after "art" moves the cursor to row 2, but a row without glyphs at the end does not
  // count as one of the page.
  EXPECT_EQ(sb::page_rows(), 1);
}

// A record of a character file drawn `cols` wide, behind the text's end.
std::string width_record(int cols) {
  // The width is split into two bytes, low one first: 160 is stored as 0xA0, 0x00, and 300 would
  // be 0x2C, 0x01.
  std::string record = dask_test::sauce_record("Title", "Author");
  record[96] = static_cast<char>(cols & 0xFF);  // TInfo1, little-endian
  record[97] = static_cast<char>(cols >> 8);
  return "\x1a" + record;
}

// The glyph and attribute of page cell (col, row), 1-based.
std::pair<char, uint8_t> page_cell(int col, int row) {
  // Reads the page and not the screen, so columns beyond the 80 shown can be checked too. A cell
  // is two bytes, glyph then attribute: column 4 is at bytes 6 and 7 of its row. Nothing checks
  // the range, so the column and row must lie on the page.
  const uint8_t* cells = sb::page_row(row - 1) + (col - 1) * 2;
  return {static_cast<char>(cells[0]), cells[1]};
}

// The glyph in the last column takes the cursor to the next row at once, so whatever follows, a
// move, a colour or a line end, starts from there. A cursor merely moved to the last column has
// not wrapped: the next glyph lands in that column, and the one after it in the next row.
TEST_F(TextAnsi, TextWrapsAtOnceAfterTheLastColumnAtEveryWidth) {
  for (const int width : {80, 132, 160}) {
    const std::string row(static_cast<size_t>(width), 'a');
    // From column 1 of row 2 this goes up one row and then width - 1 columns forward: at 132, ESC
    // [131C ends in column 132.
    const std::string up_to_last = "\x1b[A\x1b[" + std::to_string(width - 1) + "C";
    struct Case {
      const char* note;
      std::string bytes;
      std::vector<Cell> cells;
    } cases[] = {
        {"CR LF after a full row leaves an empty row", row + "\r\nb", {{1, 2, ' ', 0x07}, {1, 3, 'b', 0x07}}},
        {"forward after a full row goes on in the next", row + "\x1b[3Cb", {{3, 2, ' ', 0x07}, {4, 2, 'b', 0x07}}},
        {"a colour change after a full row", row + "\x1b[31mb", {{width, 1, 'a', 0x07}, {1, 2, 'b', 0x04}}},
        {"up and forward to the last column, then two glyphs", "x\r\n" + up_to_last + "yz",
         {{1, 1, 'x', 0x07}, {width, 1, 'y', 0x07}, {1, 2, 'z', 0x07}}},
        {"a row position past the width stops at the last column", "\x1b[1;999Hyz",
         {{width, 1, 'y', 0x07}, {1, 2, 'z', 0x07}}},
        {"forward stops at the last column", "\x1b[999Cyz", {{width, 1, 'y', 0x07}, {1, 2, 'z', 0x07}}},
    };
    for (const Case& c : cases) {
      // 80 is what a file without a width gets, and what a record of 80 says.
      for (const bool recorded : {true, false}) {
        // Without a record the layout is 80 columns wide, so the other widths can be tested only
        // with one.
        if (!recorded && width != 80) continue;
        shown(c.bytes + (recorded ? width_record(width) : ""));
        SCOPED_TRACE(std::string(c.note) + " at " + std::to_string(width) + (recorded ? " by the record" : ""));
        EXPECT_EQ(sb::page_cols(), width);
        for (const Cell& cell : c.cells)
          EXPECT_EQ(page_cell(cell.col, cell.row), std::pair(cell.glyph, cell.attribute))
              << "cell " << cell.col << "," << cell.row;
      }
    }
  }
}

// The layout's width and the page's differ here: text wraps after column 4, so "ef" starts row 2,
// while the page still has 80 columns and those from 5 on hold blanks in 0x07.
TEST_F(TextAnsi, ANarrowerRecordedWidthWrapsThereAndIsFilledOutToTheScreen) {
  shown("abcdef" + width_record(4));
  EXPECT_EQ(sb::layout_cols(), 4);
  EXPECT_EQ(sb::page_cols(), 80);
  EXPECT_EQ(page_cell(4, 1), std::pair('d', uint8_t{0x07}));
  EXPECT_EQ(page_cell(1, 2), std::pair('e', uint8_t{0x07}));
  EXPECT_EQ(page_cell(5, 1), std::pair(' ', uint8_t{0x07}));
}

// An exact colour is kept beside the page's attribute, which holds the nearest text colour for it.
// Both are checked, and then what reaches the machine. A later text colour or reset drops the
// exact one, and a sequence cut short sets nothing.
TEST_F(TextAnsi, ColoursOf24BitsAndOfThe256AreExactBesideTheNearestTextColours) {
  using formats::Colour;
  const Colour kBlack{0, 0, 0}, kLightGrey{170, 170, 170};
  struct Case {
    const char* sgr;
    // Without iCE colours a background has only eight text colours to choose from, so 250, 250,
    // 250 becomes light grey, 7. The bright blue 85, 85, 255 is 85 off in each channel from blue,
    // cyan, magenta and light grey alike; the expected 0x17 is the lowest-numbered of them, blue.
    uint8_t attribute;                  // the nearest text colours, on the page
    // The two are given together or not at all: a cell with one exact colour has its other one
    // filled in from the text colours, such as light grey ink over an exact paper.
    std::optional<Colour> ink, paper;   // exact; nothing: none for the cell
  } cases[] = {
      {"\x1b[1;255;0;0t", 0x04, Colour{255, 0, 0}, kBlack},           // PabloDraw's foreground
      {"\x1b[0;0;0;170t", 0x17, kLightGrey, Colour{0, 0, 170}},       // and background
      {"\x1b[0;1;2t", 0x07, std::nullopt, std::nullopt},              // too few: nothing
      {"\x1b[38;2;170;85;0m", 0x06, Colour{170, 85, 0}, kBlack},
      {"\x1b[48;2;250;250;250m", 0x77, kLightGrey, Colour{250, 250, 250}},
      {"\x1b[38;2;999;0;0m", 0x04, Colour{255, 0, 0}, kBlack},         // a channel past 255 is 255
      {"\x1b[38;5;196m", 0x04, Colour{255, 0, 0}, kBlack},             // the cube
      {"\x1b[48;5;244m", 0x77, kLightGrey, Colour{128, 128, 128}},     // the greys
      {"\x1b[38;5;1m", 0x04, std::nullopt, std::nullopt},              // 0-15 are the text colours
      {"\x1b[38;5;9m", 0x0C, std::nullopt, std::nullopt},
      {"\x1b[48;5;4m", 0x17, std::nullopt, std::nullopt},
      {"\x1b[48;5;12m", 0x17, kLightGrey, Colour{85, 85, 255}},        // a bright background is a colour of its own
      {"\x1b[38;2;1;2m", 0x07, std::nullopt, std::nullopt},            // cut short: nothing
      {"\x1b[38;5;196;44m", 0x14, Colour{255, 0, 0}, Colour{0, 0, 170}},  // and what follows still counts
      {"\x1b[38;2;0;170;0;7m", 0x20, kBlack, Colour{0, 170, 0}},       // reverse swaps them
      {"\x1b[38;5;196m\x1b[31m", 0x04, std::nullopt, std::nullopt},    // a text colour ends it
      {"\x1b[38;5;196m\x1b[0m", 0x07, std::nullopt, std::nullopt},
      {"\x1b[48;5;196m\x1b[49m", 0x07, std::nullopt, std::nullopt},
      // PabloDraw writes a bright text colour or a blinking background over
      // one of its own colours as bold or blink alone: the text colour wins.
      {"\x1b[37m\x1b[1;173;170;173t\x1b[1m", 0x0F, std::nullopt, std::nullopt},
      {"\x1b[47m\x1b[0;200;138;94t\x1b[5m", 0xF7, std::nullopt, std::nullopt},
      {"\x1b[38;2;170;85;0;1m", 0x06, Colour{170, 85, 0}, kBlack},  // xterm's colours stay
  };
  for (const Case& c : cases) {
    shown(std::string(c.sgr) + "X" + "\x1b[0;38;2;1;1;1m ");  // a second exact cell keeps the page exact
    SCOPED_TRACE(c.sgr);
    EXPECT_EQ(page_cell(1, 1), std::pair('X', c.attribute));
    const sb::TrueColours* colours = sb::page_true_colours_row(0);
    ASSERT_NE(colours, nullptr);
    // The row exists because of the second cell, so the mark on the cell itself tells whether it
    // has exact colours.
    EXPECT_EQ(colours[0].set, c.ink.has_value());
    if (c.ink) {
      EXPECT_EQ(colours[0].foreground, *c.ink);
      EXPECT_EQ(colours[0].background, *c.paper);
    }
    // The screen shows the exact colours.
    const platform::Machine& m = platform::machine();
    const platform::ExactCell& exact = m.exact[static_cast<size_t>(platform::text_cell(0, 0))];
    // Even an X in plain text colours has its exact entry set on the screen, because another cell
    // on the page is exact. For such an X the colours themselves are not compared.
    ASSERT_TRUE(m.any_exact && exact.set);
    const Colour ink = c.ink.value_or(Colour{}), paper = c.paper.value_or(Colour{});
    if (c.ink) {
      EXPECT_EQ(exact.ink, (platform::Rgb8{ink.red, ink.green, ink.blue}));
      EXPECT_EQ(exact.paper, (platform::Rgb8{paper.red, paper.green, paper.blue}));
    }
  }
  // With iCE colours a background comes nearest to one of all 16.
  std::string record = dask_test::sauce_record("Title", "Author");
  record[105] = 0x01;
  shown("\x1b[48;2;250;250;250mX\x1a" + record);
  // All 16 backgrounds are open now, and 250 is 5 away from white's 255 but 80 from light grey's
  // 170, so the background is 15 and not the 7 of the same colour above.
  EXPECT_EQ(page_cell(1, 1), std::pair('X', uint8_t{0xF7}));
  // A page of text colours only has none.
  shown("\x1b[31mX");
  // A page without exact colours gives a null pointer, so callers must test it before reading a
  // cell. The page shown just before had some, which must not linger.
  EXPECT_EQ(sb::page_true_colours_row(0), nullptr);
  EXPECT_FALSE(platform::machine().any_exact && platform::machine().exact[0].set);
}

// A tune is cut out of the text with its introducer and its end, so the screen must equal that of
// the art without it. A tune after ESC [ M keeps its M as the first letter; one after ESC [ N does
// not keep the N.
TEST_F(TextAnsi, MusicIsNeverDrawnAndTheLayoutIsAsWithoutIt) {
  const std::string art = "ab\x1b[31mcd\r\nef";
  struct Case {
    const char* note;
    // The byte 0x0E ends a tune. Where it is missing, the ESC of the art's own colour change ends
    // it, and that change must still work, or "cd" would not come out red as in the plain art.
    std::string music;  // put between "ab" and the rest
    std::vector<std::string> tunes;
  } cases[] = {
      {"ESC [ M", "\x1b[MFT120L4O4CDE\x0e", {"MFT120L4O4CDE"}},
      {"ESC [ N", "\x1b[NO3A\x0e", {"O3A"}},
      {"ESC [ M B", "\x1b[MBC\x0e", {"MBC"}},
      {"two tunes", "\x1b[MA\x0e\x1b[NB\x0e", {"MA", "B"}},
      {"a tune ended by a sequence", "\x1b[MCDE", {"MCDE"}},
      {"line ends inside a tune", "\x1b[MC\r\nD\x0e", {"MC\r\nD"}},
      {"with a parameter it is no tune", "\x1b[2M", {}},
  };
  for (const Case& c : cases) {
    // The tunes are kept only while asked for; the layout is the same either way.
    sb::reset_interpreter();
    // Must come before the first byte goes in, as tunes that pass while keeping is off are not
    // collected.
    sb::keep_tunes(true);
    for (const char byte : art.substr(0, 2) + c.music + art.substr(2)) sb::text_ansiout(static_cast<uint8_t>(byte));
    EXPECT_EQ(sb::take_tunes(), c.tunes) << c.note;
    // Taking the tunes also empties the list, so a second call finds none.
    EXPECT_TRUE(sb::take_tunes().empty()) << c.note;
    const auto with_music = shown(art.substr(0, 2) + c.music + art.substr(2));
    // Compares the whole text screen, attributes included, and not just picked cells, so a stray
    // glyph or a shifted cursor anywhere in the window shows.
    EXPECT_EQ(with_music, shown(art)) << c.note;
  }
}

}  // namespace
