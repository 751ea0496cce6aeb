/*
 * Checks the three built-in text screens against what a person should read on them, then runs the
 * screen compiler on good and spoilt input. A screen is 80 by 25 cells of two bytes, a character
 * code and then a colour attribute, and coordinates here count from 1. The screen tests build on
 * one another: single cells, then text lines and art areas, then a sweep that requires blanks
 * outside the drawn areas. The compiler tests write a screen description to a temporary folder,
 * run the program through a shell and look at its exit status, messages and output file.
 */
#include "shell/screens/screens.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "pc/cp437.h"
#include "host/utf8.h"

namespace {

// An attribute keeps the foreground in its low four bits and the background in the three bits
// above them, so 0x78 is foreground 8 on background 7.
constexpr uint8_t kLightGreyOnBlack = 0x07;
constexpr uint8_t kDarkGreyOnBlack = 0x08;
constexpr uint8_t kLightGreenOnBlack = 0x0A;
constexpr uint8_t kWhiteOnBlack = 0x0F;
constexpr uint8_t kDarkGreyOnLightGrey = 0x78;
constexpr uint8_t kWhiteOnLightGrey = 0x7F;

constexpr uint8_t kBlank = 32;
constexpr uint8_t kDot = 250;  // the separator between letters and after key names

// Callers pass col 1-80 and row 1-25; nothing here checks the range. Column 5 of row 3 is cell 2 *
// 80 + 4 = 164, so its code is byte 328 and its attribute byte 329.
uint8_t code_at(const uint8_t* image, int col, int row) {
  return image[((row - 1) * 80 + col - 1) * 2];
}
uint8_t attr_at(const uint8_t* image, int col, int row) {
  return image[((row - 1) * 80 + col - 1) * 2 + 1];
}
int foreground(uint8_t attr) { return attr & 0x0F; }
// Bit 7 is masked off, so a comparison of backgrounds alone does not notice it. Comparisons of the
// whole attribute do.
int background(uint8_t attr) { return (attr >> 4) & 0x07; }

// The code page 437 codes of a UTF-8 text.
std::vector<uint8_t> cp437_codes(std::string_view text) {
  // The result has one entry per character, not per byte, so its size is the width in cells: "H ·
  // E · L · P" gives 13 although each dot takes two bytes in UTF-8. expect_text relies on this to
  // find the column after a text.
  std::vector<uint8_t> codes;
  const auto decoded = platform::utf8::decode(text);
  EXPECT_TRUE(decoded.has_value()) << "test text " << text;
  // A failed decode is reported above and then treated as an empty text, so the test goes on
  // without reading a missing value.
  for (char32_t ch : decoded.value_or(std::u32string{})) {
    const int code = platform::cp437::from_unicode(ch);
    EXPECT_GE(code, 0) << "test text " << text;
    codes.push_back(static_cast<uint8_t>(code));
  }
  return codes;
}

// What a cell must hold. A blank inside a text line shows only its ground,
// so only that is pinned down.
struct Want {
  // The defaults describe an untouched cell, so Want{} means a blank in light grey on black, and
  // the blank sweeps and the HEADER table both depend on that. any_code drops the check of the
  // character but keeps that of the colour.
  uint8_t code = kBlank;
  uint8_t attr = kLightGreyOnBlack;
  bool any_code = false;
  bool blank_in_text = false;
};

void expect_cell(const uint8_t* image, int col, int row, const Want& want) {
  const uint8_t code = code_at(image, col, row);
  const uint8_t attr = attr_at(image, col, row);
  // A blank shows no foreground, so the image may store whichever it likes between words. The
  // early return keeps the exact attribute comparison below from rejecting it.
  if (want.blank_in_text) {
    EXPECT_EQ(code, kBlank) << "col " << col << " row " << row;
    EXPECT_EQ(background(attr), 0) << "col " << col << " row " << row;
    return;
  }
  if (!want.any_code) {
    EXPECT_EQ(code, want.code) << "col " << col << " row " << row;
  }
  EXPECT_EQ(attr, want.attr) << "col " << col << " row " << row << " code " << int(code);
}

// A text line on a screen, as it is to be read there, and how its
// characters are coloured.
enum class Style {
  Label,         // HEADER's footer: words dark grey, key names in brackets white, "/" light grey
  LightHeading,  // letters light grey, dots white
  KeyLine,       // names and description dark grey, dot light green
  WhiteHeading,  // letters white, dots dark grey
};

struct Text {
  int row, col;
  const char* text;
  Style style;
};

// The cells of a text line with their colours, and a blank on each side
// so that a text one column off or running into its neighbour is caught.
void expect_text(const uint8_t* image, const Text& t) {
  SCOPED_TRACE(t.text);
  const std::vector<uint8_t> codes = cp437_codes(t.text);
  if (t.col > 1) {
    EXPECT_EQ(code_at(image, t.col - 1, t.row), kBlank) << "before the text";
  }
  // The first column after the text. A text of 13 cells at column 52 fills 52 to 64, so column 65
  // must be blank; a text that ends in column 80 has no such neighbour to check.
  const int end_col = t.col + static_cast<int>(codes.size());
  if (end_col <= 80) {
    EXPECT_EQ(code_at(image, end_col, t.row), kBlank) << "after the text";
  }
  bool in_brackets = false;
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const uint8_t code = codes[i];
    Want want{code, kDarkGreyOnBlack};
    switch (t.style) {
      case Style::Label:
        // The order of these three tests leaves both brackets dark grey: "]" ends the key before
        // its colour is chosen, and "[" starts it only afterwards. In "[+/-]" the "+" and "-" come
        // out white, the "/" light grey and the brackets dark grey.
        if (code == ']') in_brackets = false;
        if (in_brackets) want.attr = code == '/' ? kLightGreyOnBlack : kWhiteOnBlack;
        if (code == '[') in_brackets = true;
        break;
      case Style::LightHeading:
        want.attr = code == kDot ? kWhiteOnBlack : kLightGreyOnBlack;
        break;
      case Style::KeyLine:
        want.attr = code == kDot ? kLightGreenOnBlack : kDarkGreyOnBlack;
        break;
      case Style::WhiteHeading:
        want.attr = code == kDot ? kDarkGreyOnBlack : kWhiteOnBlack;
        break;
    }
    // This overrides the colour chosen above for blanks, whatever the style, so the cases need not
    // treat spaces separately.
    want.blank_in_text = code == kBlank;
    expect_cell(image, t.col + static_cast<int>(i), t.row, want);
  }
}

struct Area {
  int left, top, right, bottom;
  // All four edges belong to the area, so {52, 2, 64, 2} is a single row of 13 cells.
  bool holds(int col, int row) const {
    return col >= left && col <= right && row >= top && row <= bottom;
  }
};

// Every cell outside the drawn areas is a blank in light grey on black.
void expect_blank_outside(const uint8_t* image, std::initializer_list<Area> drawn) {
  for (int row = 1; row <= 25; ++row)
    for (int col = 1; col <= 80; ++col) {
      bool inside = false;
      for (const Area& area : drawn) inside = inside || area.holds(col, row);
      if (!inside) expect_cell(image, col, row, Want{});
    }
}

// In code page 437, 176 to 178 are the three shades and 219 to 223 the full and half blocks. The
// blank counts too, so gaps in the art pass.
bool is_block_or_shade(uint8_t code) {
  return code == kBlank || (code >= 176 && code <= 178) || (code >= 219 && code <= 223);
}

// The emblems and the logo keep to their colours and to block and shade
// characters.
void expect_art(const uint8_t* image, const Area& area, std::initializer_list<int> foregrounds,
                std::initializer_list<int> backgrounds) {
  for (int row = area.top; row <= area.bottom; ++row)
    for (int col = area.left; col <= area.right; ++col) {
      const uint8_t code = code_at(image, col, row);
      const uint8_t attr = attr_at(image, col, row);
      EXPECT_TRUE(is_block_or_shade(code))
          << "col " << col << " row " << row << " code " << int(code);
      EXPECT_NE(std::find(backgrounds.begin(), backgrounds.end(), background(attr)),
                backgrounds.end())
          << "col " << col << " row " << row;
      // A blank on black shows nothing, so its foreground is free. A blank on a coloured ground
      // still has its foreground checked.
      if (code != kBlank || background(attr) != 0) {
        EXPECT_NE(std::find(foregrounds.begin(), foregrounds.end(), foreground(attr)),
                  foregrounds.end())
            << "col " << col << " row " << row;
      }
    }
}

// ---------------------------------------------------------------- HEADER

TEST(Header, ListBoxFooterAndDecorationCellByCell) {
  // Row 0 and column 0 go unused so that the indexes match screen coordinates. The empty braces
  // give each element the defaults of Want, not zeros, so a cell that is not assigned below must
  // be a light grey blank.
  Want want[26][81] = {};  // [row][col], 1-based; everything blank light grey to start with

  // The credit line: its place and colour; the words are the artwork's.
  for (int col = 23; col <= 56; ++col) want[9][col] = Want{0, kDarkGreyOnBlack, true};

  // Top edge.
  want[10][3] = want[10][78] = Want{219, kWhiteOnBlack};
  for (int col = 4; col <= 77; ++col) want[10][col] = Want{223, kWhiteOnBlack};

  // Sides, one cell per row.
  const struct {
    int row;
    Want left, right;
  } sides[] = {
      {11, {178, kWhiteOnLightGrey}, {219, kWhiteOnLightGrey}},
      {12, {177, kWhiteOnLightGrey}, {178, kWhiteOnLightGrey}},
      {13, {176, kWhiteOnLightGrey}, {177, kWhiteOnLightGrey}},
      {14, {kBlank, kDarkGreyOnLightGrey}, {176, kWhiteOnLightGrey}},
      {15, {176, kWhiteOnLightGrey}, {219, kLightGreyOnBlack}},
      {16, {kBlank, kDarkGreyOnLightGrey}, {176, kDarkGreyOnLightGrey}},
      {17, {kBlank, kDarkGreyOnLightGrey}, {219, kLightGreyOnBlack}},
      {18, {176, kDarkGreyOnLightGrey}, {176, kDarkGreyOnLightGrey}},
      {19, {177, kDarkGreyOnLightGrey}, {177, kDarkGreyOnLightGrey}},
      {20, {178, kDarkGreyOnLightGrey}, {178, kDarkGreyOnLightGrey}},
  };
  for (const auto& side : sides) {
    want[side.row][3] = side.left;
    want[side.row][78] = side.right;
  }

  // Bottom edge.
  want[21][3] = want[21][78] = Want{219, kDarkGreyOnLightGrey};
  for (int col = 4; col <= 77; ++col) want[21][col] = Want{220, kDarkGreyOnBlack};

  // Shade characters standing outside the box.
  want[14][1] = want[22][80] = want[23][1] = Want{176, kDarkGreyOnBlack};
  want[18][1] = want[18][80] = Want{177, kDarkGreyOnBlack};

  for (int row = 9; row <= 25; ++row)
    for (int col = 1; col <= 80; ++col) {
      // Text lines need the looser rule for blanks between words, which the table cannot express
      // for these rows, so comparing them here would pin down foregrounds that nobody sees.
      if (row >= 23) continue;  // the footer rows are checked with their labels below
      expect_cell(shell::HEADER, col, row, want[row][col]);
    }
  // The table accepts any character in the credit line, even a blank, so its two ends are checked
  // here to fix its extent at columns 23 to 56.
  EXPECT_NE(code_at(shell::HEADER, 23, 9), kBlank) << "the credit fills its place";
  EXPECT_NE(code_at(shell::HEADER, 56, 9), kBlank) << "the credit fills its place";

  const Text labels[] = {
      {23, 3, "[F1] Help", Style::Label},   {23, 41, "[ENTER] to view    :", Style::Label},
      {24, 3, "[F2] Res  :", Style::Label}, {24, 41, "[+/-] Change Speed :", Style::Label},
      {25, 3, "[F3] Mode :", Style::Label}, {25, 41, "[ESC] to exit", Style::Label},
  };
  for (const Text& label : labels) expect_text(shell::HEADER, label);
  // The shade in column 1 of row 23 is the one footer cell outside the labels that is not blank.
  // It is checked on its own here and exempted from the sweep below.
  expect_cell(shell::HEADER, 1, 23, want[23][1]);
  for (int row = 23; row <= 25; ++row)
    for (int col = 1; col <= 80; ++col) {
      bool in_label = col == 1 && row == 23;
      // A label covers its first column up to but not including col + size: "[F1] Help" has 9
      // cells from column 3, so columns 3 to 11 are left to expect_text and column 12 must be
      // blank.
      for (const Text& label : labels)
        in_label = in_label || (label.row == row && col >= label.col &&
                                col < label.col + static_cast<int>(cp437_codes(label.text).size()));
      if (!in_label) expect_cell(shell::HEADER, col, row, Want{});
    }
}

TEST(Header, LogoIsBlockArtInGreys) {
  expect_art(shell::HEADER, {1, 1, 80, 8}, {7, 8}, {0, 7});
  for (int row = 1; row <= 8; ++row)
    for (int col = 1; col <= 80; ++col) {
      const uint8_t attr = attr_at(shell::HEADER, col, row);
      // expect_art checks foreground and background separately, so it would accept light grey on
      // light grey. On a light grey ground this narrows the attribute to exactly 0x78.
      if (background(attr) == 7) {
        EXPECT_EQ(attr, kDarkGreyOnLightGrey) << "col " << col << " row " << row;
      }
    }
}

// ---------------------------------------------------------------- HELP

TEST(Help, HeadingsAndKeyLines) {
  const Text texts[] = {
      {2, 52, "H · E · L · P", Style::LightHeading},
      {4, 44, "UP/DOWN · Up or down one item", Style::KeyLine},
      {5, 43, "PGUP/PGDN · Up or down one page", Style::KeyLine},
      {6, 45, "ENTER · View ansi/ascii/lit", Style::KeyLine},
      {7, 48, "F1 · This Help Screen", Style::KeyLine},
      {8, 42, "F2 · change Resolution [ANSi/XGA]", Style::KeyLine},
      {9, 44, "F3 · Change Mode [READ/SHOW]", Style::KeyLine},
      {10, 44, "+/- · Chage speed of viewing", Style::KeyLine},
      {11, 42, "HOME/END · Top or bottom of list", Style::KeyLine},
      {12, 53, "ESC · Exit", Style::KeyLine},
      {16, 3, "W · H · I · L · E      V · I · E · W · I · N · G", Style::LightHeading},
      {18, 11, "UP/DOWN · Up or down one line", Style::KeyLine},
      {19, 10, "PGUP/PGDN · Up or down one page", Style::KeyLine},
      {20, 7, "HOME/END · Go to top or bottom of ansi", Style::KeyLine},
      {21, 16, "ESC · Stop viewing", Style::KeyLine},
      {22, 15, "ENTER · Stop viewing", Style::KeyLine},
  };
  for (const Text& text : texts) expect_text(shell::HELP, text);
}

TEST(Help, EmblemsAndSignatureKeepToTheirPlaces) {
  // The text areas are as wide as their longest line: "HOME/END · Go to top or bottom of ansi" has
  // 38 cells from column 7, which gives the right edge 44. Moving or lengthening a text in the
  // test above may mean changing its area here as well.
  expect_blank_outside(shell::HELP, {{1, 2, 33, 13},
                                     {52, 2, 64, 2},
                                     {42, 4, 74, 12},
                                     {3, 16, 50, 16},
                                     {54, 16, 79, 23},
                                     {7, 18, 44, 22}});
  // These two cells need only be filled. The art areas below are split in two so that they leave
  // out columns 1 and 2 of row 13, which are therefore not held to block characters.
  EXPECT_NE(code_at(shell::HELP, 1, 13), kBlank);
  EXPECT_NE(code_at(shell::HELP, 2, 13), kBlank);
  expect_art(shell::HELP, {3, 2, 33, 13}, {7, 8, 15}, {0, 7});
  expect_art(shell::HELP, {1, 2, 2, 12}, {7, 8, 15}, {0, 7});
  expect_art(shell::HELP, {54, 16, 79, 23}, {7, 8, 15}, {0});
}

// ---------------------------------------------------------------- HIDDEN

TEST(Hidden, Heading) {
  expect_text(shell::HIDDEN, {10, 5, "T · H · A · N · K · S", Style::WhiteHeading});
}

TEST(Hidden, ThanksAreFiveCentredLinesSeparatedByCommas) {
  int commas = 0;
  for (int row = 12; row <= 16; ++row) {
    // Columns start at 1, so 0 can stand for "nothing found yet".
    int first = 0, last = 0;
    for (int col = 3; col <= 28; ++col) {
      const uint8_t code = code_at(shell::HIDDEN, col, row);
      if (code == kBlank) continue;
      EXPECT_EQ(attr_at(shell::HIDDEN, col, row), kDarkGreyOnBlack)
          << "col " << col << " row " << row;
      if (first == 0) first = col;
      last = col;
      commas += code == ',';
    }
    // Stops the test at an empty row, because the margins would be meaningless: with first and
    // last both 0 they would come out as -3 and 28.
    ASSERT_NE(first, 0) << "row " << row << " is empty";
    const int left_margin = first - 3, right_margin = 28 - last;
    // The list is 26 columns wide, 3 to 28. A line of 21 cells leaves 5 blanks, which can only be
    // split 2 and 3, so a difference of one still counts as centred.
    EXPECT_LE(std::abs(left_margin - right_margin), 1) << "row " << row;
  }
  EXPECT_GE(commas, 4);
}

TEST(Hidden, NoteIsFourteenDarkGreyLinesWithFiveWhiteAndFourLightGreenCharacters) {
  int white = 0, light_green = 0;
  for (int row = 3; row <= 16; ++row) {
    int characters = 0;
    for (int col = 41; col <= 73; ++col) {
      const uint8_t code = code_at(shell::HIDDEN, col, row);
      const uint8_t attr = attr_at(shell::HIDDEN, col, row);
      if (code == kBlank) {
        EXPECT_EQ(background(attr), 0) << "col " << col << " row " << row;
        continue;
      }
      ++characters;
      // The whole attribute is compared, so a character on any ground but black fails. White and
      // light green are counted over all fourteen rows; where they stand is not checked.
      if (attr == kWhiteOnBlack)
        ++white;
      else if (attr == kLightGreenOnBlack)
        ++light_green;
      else
        EXPECT_EQ(attr, kDarkGreyOnBlack) << "col " << col << " row " << row;
    }
    EXPECT_GT(characters, 0) << "row " << row;
  }
  EXPECT_EQ(white, 5);
  EXPECT_EQ(light_green, 4);
}

TEST(Hidden, EmblemAndStrokesKeepToTheirPlacesAndRows19To25AreBlank) {
  expect_blank_outside(shell::HIDDEN,
                       {{1, 1, 31, 8}, {5, 10, 25, 10}, {1, 12, 31, 18}, {41, 3, 73, 16}});
  // None of the areas above reaches below row 18, so these rows are covered already; stated
  // separately, the rule still holds if an area is later extended downwards.
  for (int row = 19; row <= 25; ++row)
    for (int col = 1; col <= 80; ++col) expect_cell(shell::HIDDEN, col, row, Want{});
  expect_art(shell::HIDDEN, {1, 1, 31, 8}, {7, 8, 15}, {0, 7});
  // The strokes: every cell of rows 12 to 18 beside and below the list.
  for (int row = 12; row <= 18; ++row)
    for (int col = 1; col <= 31; ++col) {
      // Leaves out the window of the thanks list, whose letters are not block characters and have
      // a test of their own. What remains is columns 1-2 and 29-31 beside the list, and all 31
      // columns in rows 17 and 18.
      if (row <= 16 && col >= 3 && col <= 28) continue;
      const uint8_t code = code_at(shell::HIDDEN, col, row);
      EXPECT_TRUE(is_block_or_shade(code)) << "col " << col << " row " << row;
      if (code != kBlank) {
        EXPECT_EQ(attr_at(shell::HIDDEN, col, row), kDarkGreyOnBlack)
            << "col " << col << " row " << row;
      }
    }
}

// ---------------------------------------------------------------- the compiler

// A well-formed screen, to be spoilt one way per case.
struct ScreenFile {
  // Glyph rows hold UTF-8, so their width is counted in characters while indexing and replace work
  // on bytes. Colour rows are plain ASCII, where the two agree.
  std::vector<std::string> glyph_rows = std::vector<std::string>(25, std::string(80, ' '));
  std::vector<std::string> colour_rows = std::vector<std::string>(25, std::string(80, '.'));
  std::vector<std::string> legend = {". 7 on 0  # light grey on black", "x 15 on 1"};
  std::string unframed_glyph_line;  // written as it stands after the glyph rows
  bool with_legend_section = true;

  ScreenFile() {
    // One byte is replaced by the three of the block, so the row grows to 82 bytes but stays 80
    // cells wide. Bytes after this point no longer line up with columns.
    glyph_rows[2].replace(4, 1, "█");  // row 3, column 5
    colour_rows[2][4] = 'x';
  }

  std::string text() const {
    std::string out = "# a test screen\nglyphs\n";
    for (const std::string& row : glyph_rows) out += "|" + row + "|\n";
    if (!unframed_glyph_line.empty()) out += unframed_glyph_line + "\n";
    out += "\ncolours\n";
    for (const std::string& row : colour_rows) out += "|" + row + "|\n";
    if (with_legend_section) out += "legend\n";
    for (const std::string& line : legend) out += line + "\n";
    return out;
  }
};

struct CompilerRun {
  int exit_status;
  std::string output;
  bool wrote_source;
};

class ScreenCompiler : public ::testing::Test {
 protected:
  ScreenCompiler() {
    // The process id keeps test processes that run at the same time out of each other's folder.
    // Within one process the fixture is built and destroyed around each test, so the name can be
    // reused.
    folder = std::filesystem::temp_directory_path() /
             ("screen_compiler_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
  }
  ~ScreenCompiler() override { std::filesystem::remove_all(folder); }

  CompilerRun compile(const std::string& screen_text) {
    const std::filesystem::path screen = folder / "bad.screen";
    const std::filesystem::path source = folder / "screens.cpp";
    // The folder is shared by all cases of one test, so a source left by an earlier run has to go
    // first; otherwise wrote_source could report that one.
    std::filesystem::remove(source);
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before the compiler starts.
    std::ofstream(screen, std::ios::binary) << screen_text;
    // The arguments are the source to write and then NAME=path for the screen. popen captures
    // standard output alone, so 2>&1 is needed to bring the error messages into the output as
    // well.
    const std::string command = std::string("'") + DASK_BIN_DIR + "/screen_compiler' '" +
                                source.string() + "' 'TEST=" + screen.string() + "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    EXPECT_NE(pipe, nullptr);
    CompilerRun run{-1, "", false};
    // The check above does not end the function, and a null pipe must not reach fgets or pclose.
    // The status of -1 then fails the caller's test too.
    if (!pipe) return run;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) run.output += buffer;
    const int status = ::pclose(pipe);
    // Anything but a normal exit becomes -1, which matches neither the 0 nor the 1 that the tests
    // expect, so a crash is not taken for a rejected screen.
    run.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.wrote_source = std::filesystem::exists(source);
    return run;
  }

  std::filesystem::path folder;
};

TEST_F(ScreenCompiler, CompilesAWellFormedScreen) {
  const CompilerRun run = compile(ScreenFile().text());
  EXPECT_EQ(run.exit_status, 0) << run.output;
  EXPECT_TRUE(run.wrote_source);
  std::ifstream source(folder / "screens.cpp");
  const std::string text((std::istreambuf_iterator<char>(source)),
                         std::istreambuf_iterator<char>());
  // 4000 is 80 * 25 cells of two bytes each.
  EXPECT_NE(text.find("const uint8_t TEST[4000] = {"), std::string::npos);
  // The one marked cell of ScreenFile: the full block is code 0xDB, and its key "x" is 15 on 1,
  // which makes the attribute 0x1F.
  EXPECT_NE(text.find("0xDB, 0x1F"), std::string::npos) << "the full block in white on blue";
}

TEST_F(ScreenCompiler, RejectsMalformedScreensWithTheFileLineAndFault) {
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas in the table cannot capture anything; they change
    // just the ScreenFile handed to them.
    void (*spoil)(ScreenFile&);
    const char* message;
  } cases[] = {
      {"a glyph row missing", [](ScreenFile& f) { f.glyph_rows.pop_back(); },
       "has 24 glyph rows, expected 25"},
      {"a glyph row too many", [](ScreenFile& f) { f.glyph_rows.push_back(std::string(80, ' ')); },
       ":28: one glyph row too many"},
      {"a colour row missing", [](ScreenFile& f) { f.colour_rows.pop_back(); },
       "has 24 colour rows, expected 25"},
      {"a glyph row one short", [](ScreenFile& f) { f.glyph_rows[9].pop_back(); },
       ":12: glyph row 10 has 79 cells, expected 80"},
      {"a glyph row one long", [](ScreenFile& f) { f.glyph_rows[0] += "░"; },
       ":3: glyph row 1 has 81 cells, expected 80"},
      {"a colour row one short", [](ScreenFile& f) { f.colour_rows[24].pop_back(); },
       ":54: colour row 25 has 79 cells, expected 80"},
      {"a row without its frame",
       [](ScreenFile& f) {
         f.glyph_rows.pop_back();
         f.unframed_glyph_line = std::string(80, ' ') + "|";
       },
       ":27: glyph row must start and end with \"|\""},
      {"a colour key not in the legend", [](ScreenFile& f) { f.colour_rows[6][11] = 'q'; },
       ":36: row 7 column 12: colour key \"q\" is not in the legend"},
      {"a glyph the PC has not got", [](ScreenFile& f) { f.glyph_rows[1].replace(2, 1, "☃"); },
       ":4: row 2 column 3: glyph U+2603 is not in code page 437"},
      {"a row that is not UTF-8", [](ScreenFile& f) { f.glyph_rows[3][7] = '\xB0'; },
       ":6: not valid UTF-8"},
      {"a foreground past 15", [](ScreenFile& f) { f.legend.push_back("y 16 on 0"); },
       "foreground 16 is not a colour 0-15"},
      {"a background past 7", [](ScreenFile& f) { f.legend.push_back("y 7 on 8"); },
       "background 8 is not a colour 0-7"},
      {"a key defined twice", [](ScreenFile& f) { f.legend.push_back("x 8 on 0"); },
       "colour key \"x\" defined twice"},
      {"a legend line of another form", [](ScreenFile& f) { f.legend.push_back("y light grey"); },
       "legend line must read \"KEY FG on BG\""},
      {"no legend section", [](ScreenFile& f) { f.with_legend_section = false, f.legend.clear(); },
       "ends before its legend section"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh well-formed screen for each case, so that one case's fault does not carry over into
    // the next and hide its message.
    ScreenFile file;
    c.spoil(file);
    const CompilerRun run = compile(file.text());
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("bad.screen"), std::string::npos) << run.output;
    EXPECT_FALSE(run.wrote_source) << "a failed run leaves no source for the build to pick up";
  }
}

}  // namespace
