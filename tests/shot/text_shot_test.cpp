// daskview-shot --text and --screen, the real program on real files: the
// PNG read back with libpng and decoded into cells again, each 8 x 16 block
// looked up in the VGA font table, and compared with the cells the file
// asked for.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "fonts/vga_font.h"
#include "shell/screens/screens.h"
#include "tests/support/sauce.h"
#include "pc/ansi_colours.h"
#include "tests/support/temp_folder.h"
#include "tests/shot/shot_process.h"

namespace {

using dask_test::names_in;
using dask_test::Png;
using dask_test::read_png;
using dask_test::PngColour;
using dask_test::run_shot;
using dask_test::ShotRun;

// ---- Files of cells ------------------------------------------------------------

struct Cell {
  uint8_t code;
  int fg, bg;  // as the file sets them: fg 0-15, bg 0-7
  bool blink = false;
};
using Rows = std::vector<std::vector<Cell>>;

// The ANSI colour order that SGR 30-37 and 40-47 count in, for each of the
// PC's text colours 0-7: the one table, which is its own inverse.
constexpr auto& kAnsiOfPc = platform::kAnsiToTextColour;

// Every cell with its full rendition before it, rows ended by CR LF but
// for a row of all 80 cells, which goes on to the next by itself as on DOS.
std::string file_of(const Rows& rows) {
  std::string bytes;
  for (const auto& row : rows) {
    for (const Cell& c : row) {
      bytes += "\x1b[0;";
      if (c.fg >= 8) bytes += "1;";
      if (c.blink) bytes += "5;";
      bytes += "3" + std::to_string(kAnsiOfPc[c.fg % 8]) + ";4" + std::to_string(kAnsiOfPc[c.bg]) + "m";
      bytes += static_cast<char>(c.code);
    }
    if (row.size() < 80) bytes += "\r\n";
  }
  return bytes;
}

// What a cell shows in the picture: with iCE colours bit 7 brightens the
// background; without, a blinking cell is shown in its on phase.
struct Shown {
  uint8_t code;
  int fg, bg;
};

// The page as SB lays such a file out: the cells where the file put them,
// the rest of each row blank in light grey on black.
std::vector<std::vector<Shown>> page_of(const Rows& rows, bool ice) {
  std::vector<std::vector<Shown>> page;
  for (const auto& row : rows) {
    std::vector<Shown> shown(80, Shown{' ', 7, 0});
    for (size_t col0 = 0; col0 < row.size(); ++col0) {
      const Cell& c = row[col0];
      shown[col0] = {c.code, c.fg, c.bg + (ice && c.blink ? 8 : 0)};
    }
    page.push_back(shown);
  }
  return page;
}

// ---- Reading cells out of the picture -----------------------------------------

// The font table's glyphs by their dots, to name the codes a block shows.
std::vector<uint8_t> codes_with(const platform::Glyph& dots) {
  static const std::map<platform::Glyph, std::vector<uint8_t>> by_dots = [] {
    std::map<platform::Glyph, std::vector<uint8_t>> map;
    for (int code = 0; code < 256; ++code) map[platform::kVgaFont[static_cast<size_t>(code)]].push_back(static_cast<uint8_t>(code));
    return map;
  }();
  const auto found = by_dots.find(dots);
  return found == by_dots.end() ? std::vector<uint8_t>{} : found->second;
}

// "" when the block of cell (col0, row0) shows `expected`, else what is
// wrong with it. Its dots in the foreground are the glyph, which must be one
// of the expected code's in the font table; every other dot is background.
// In a nine-dot cell the ninth column follows the VGA's rule.
std::string block_fault(const Png& png, int col0, int row0, int cell_width, const Shown& expected) {
  platform::Glyph dots{};
  const int left = col0 * cell_width, top = row0 * 16;
  for (int line = 0; line < 16; ++line)
    for (int x = 0; x < 8; ++x) {
      const int colour = png.at(left + x, top + line);
      if (colour == expected.fg) dots[static_cast<size_t>(line)] |= static_cast<uint8_t>(0x80 >> x);
      else if (colour != expected.bg)
        return "colour " + std::to_string(colour) + " at dot " + std::to_string(x) + " of line " +
               std::to_string(line) + ", neither ink " + std::to_string(expected.fg) + " nor paper " +
               std::to_string(expected.bg);
    }
  if (expected.fg != expected.bg) {
    const std::vector<uint8_t> codes = codes_with(dots);
    bool found = false;
    for (const uint8_t code : codes) found = found || code == expected.code;
    if (!found) {
      std::string what = "not code " + std::to_string(expected.code) + " but";
      if (codes.empty()) what += " no glyph of the font";
      for (const uint8_t code : codes) what += " " + std::to_string(code);
      return what;
    }
  }
  if (cell_width == 9) {
    const bool repeats = expected.code >= 192 && expected.code <= 223;
    for (int line = 0; line < 16; ++line) {
      const int eighth = png.at(left + 7, top + line), ninth = png.at(left + 8, top + line);
      if (ninth != (repeats ? eighth : expected.bg)) return "ninth column, line " + std::to_string(line);
    }
  }
  return "";
}

// The picture's size, bit depth, palette, and every cell of `page`.
void expect_picture(const std::string& path, const std::vector<std::vector<Shown>>& page, int cell_width) {
  Png png;
  ASSERT_TRUE(read_png(path, png));
  ASSERT_EQ(png.width, static_cast<png_uint_32>(80 * cell_width));
  ASSERT_EQ(png.height, static_cast<png_uint_32>(16 * page.size()));
  EXPECT_EQ(png.bit_depth, 4);
  ASSERT_EQ(png.colour_type, PNG_COLOR_TYPE_PALETTE);
  // The VGA's sixteen text colours.
  const std::vector<PngColour> vga = {{0, 0, 0},      {0, 0, 170},    {0, 170, 0},    {0, 170, 170},
                                {170, 0, 0},    {170, 0, 170},  {170, 85, 0},   {170, 170, 170},
                                {85, 85, 85},   {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
                                {255, 85, 85},  {255, 85, 255}, {255, 255, 85}, {255, 255, 255}};
  EXPECT_EQ(png.palette, vga);
  ASSERT_EQ(png.pixels.size(), static_cast<size_t>(png.width) * png.height);
  int wrong = 0;
  for (size_t row0 = 0; row0 < page.size(); ++row0)
    for (int col0 = 0; col0 < 80; ++col0) {
      const std::string fault = block_fault(png, col0, static_cast<int>(row0), cell_width, page[row0][static_cast<size_t>(col0)]);
      if (!fault.empty() && ++wrong <= 5)
        ADD_FAILURE() << "cell at column " << col0 + 1 << ", row " << row0 + 1 << ": " << fault;
    }
  EXPECT_EQ(wrong, 0) << "cells that differ";
}

// ---- The files ---------------------------------------------------------------------

// Codes 32 to 255, each in colours of its own, then the 128 colour pairs.
Rows every_glyph_and_colour() {
  Rows rows(1);
  for (int code = 32; code < 256; ++code) {
    if (rows.back().size() == 80) rows.emplace_back();
    const int bg = (code / 16 + 3) % 8;
    const int fg = code % 16 == bg ? bg + 8 : code % 16;  // never ink on the same paper
    rows.back().push_back({static_cast<uint8_t>(code), fg, bg});
  }
  rows.emplace_back();
  for (int pair = 0; pair < 128; ++pair) {
    if (rows.back().size() == 80) rows.emplace_back();
    rows.back().push_back({static_cast<uint8_t>(pair % 2 ? 0xDD : 'k'), pair % 16, pair / 16});
  }
  return rows;
}

// 383 rows of different lengths (none, short, all 80 cells), each telling
// its number.
Rows long_file() {
  Rows rows;
  for (int row = 1; row <= 383; ++row) {
    std::vector<Cell> cells;
    const std::string text = "row " + std::to_string(row) + " ";
    const size_t length = row % 7 == 0 ? 0 : row % 5 == 0 ? 80 : text.size() + static_cast<size_t>(row % 40);
    for (size_t i = 0; i < length; ++i)
      cells.push_back({static_cast<uint8_t>(i < text.size() ? text[i] : 0xB0 + i % 3), 1 + row % 15, row % 8});
    rows.push_back(cells);
  }
  return rows;
}

// Blinking cells over every background.
Rows blinking_cells() {
  Rows rows(2);
  for (int bg = 0; bg < 8; ++bg)
    for (int fg : {0, 7, 12, 15}) {
      rows[0].push_back({'B', fg, bg, true});
      rows[1].push_back({0xDF, fg, bg, bg % 2 == 0});
    }
  return rows;
}

std::string sauce_with(uint8_t flags, uint8_t comment_lines) {
  std::string record = dask_test::sauce_record("SAUCE TITLE SHOWN NOWHERE", "AUTHOR");
  record[104] = static_cast<char>(comment_lines);
  record[105] = static_cast<char>(flags);
  return record;
}

struct TextCase {
  const char* name;
  const char* real_name;  // of the art file, in the folder
  const char* argument;   // what the program is given
  Rows rows;
  std::string after_text;  // byte 26, comments, SAUCE record
  bool ice;                // what the record or the text asks for
};

const TextCase kTextCases[] = {
    {"EveryGlyphAndColour", "art.ans", "ART.ANS", every_glyph_and_colour(), "", false},
    {"LongFile", "long file.ans", "long file.ans", long_file(), "", false},
    {"BlinkWithoutRecord", "blink.ans", "blink.ans", blinking_cells(), "", false},
    {"BlinkWithARecordWithoutIce", "blink.ans", "blink.ans", blinking_cells(), "\x1a" + sauce_with(0, 0), false},
    {"IceColours", "ice.ans", "ICE.ANS", blinking_cells(), "\x1a" + sauce_with(1, 0), true},
    {"IceColoursTurnedOnByTheText", "asked.ans", "asked.ans", blinking_cells(), "\x1b[?33h", true},
    {"RecordAndCommentsNeverDrawn", "sauce.ans", "sauce.ans", blinking_cells(),
     "\x1a" "COMNT" + dask_test::padded("a comment \xdb\xdb\xdb drawn nowhere", 64) + sauce_with(1, 1), true},
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class TextShot : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextShot, EveryCellAtItsPlaceInBothCellWidths) {
  const TextCase& c = GetParam();
  dask_test::TempFolder folder;
  folder.write(c.real_name, file_of(c.rows) + c.after_text);
  const std::set<std::string> before = names_in(folder.path());
  const auto page = page_of(c.rows, c.ice);

  for (const int cell_width : {8, 9}) {
    SCOPED_TRACE(cell_width);
    std::vector<std::string> args = {"--text", c.argument, "shot.png"};
    if (cell_width == 9) args.insert(args.begin() + 1, "--nine");
    const ShotRun run = run_shot(args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out + run.err, "");
    expect_picture("shot.png", page, cell_width);
  }
  std::set<std::string> after = names_in(folder.path());
  after.erase("shot.png");
  EXPECT_EQ(after, before);  // no temporary file left, the art untouched
}

INSTANTIATE_TEST_SUITE_P(Files, TextShot, ::testing::ValuesIn(kTextCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(TextShot, A383RowFileIs6128PixelsHigh) {
  dask_test::TempFolder folder;
  folder.write("long.ans", file_of(long_file()));
  ASSERT_EQ(run_shot({"--text", "long.ans", "long.png"}).status, 0);
  Png png;
  ASSERT_TRUE(read_png("long.png", png));
  EXPECT_EQ(png.width, 640u);
  EXPECT_EQ(png.height, 6128u);
}

TEST(TextShot, AFileOfTheRecordsWidthIsDrawnThatWide) {
  dask_test::TempFolder folder;
  std::string record = dask_test::sauce_record("Wide", "Mira");
  record[96] = static_cast<char>(132);  // TInfo1: the width
  folder.write("wide.ans", std::string(132 * 3, 'w') + "\x1a" + record);
  ASSERT_EQ(run_shot({"--text", "wide.ans", "wide.png"}).status, 0);
  Png png;
  ASSERT_TRUE(read_png("wide.png", png));
  EXPECT_EQ(png.width, 132u * 8);
  EXPECT_EQ(png.height, 3u * 16) << "three full rows, each going on into the next";
}

// A record that claims more columns than the widest picture (TInfo1 of 80
// and a blank after it: 8,272) is drawn 4,096 wide, an ANSI file and a
// text alike, and standard error says so.
TEST(TextShot, ARecordWiderThanTheWidestPictureIsDrawnThatWideAndSaysSo) {
  dask_test::TempFolder folder;
  std::string record = dask_test::sauce_record("Wide", "Mira");
  record[96] = 0x50;
  record[97] = ' ';
  for (const auto& [name, file_type] : {std::pair{"wide.ans", '\x01'}, std::pair{"wide.asc", '\0'}}) {
    SCOPED_TRACE(name);
    record[95] = file_type;
    folder.write(name, "Hi\r\n\x1a" + record);
    const ShotRun run = run_shot({"--text", name, "wide.png"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, std::string("daskview-shot: ") + name +
                           ": wider than 4096 columns (its record says 8272): laid out 4096 wide\n");
    Png png;
    ASSERT_TRUE(read_png("wide.png", png));
    EXPECT_EQ(png.width, 4096u * 8);
    EXPECT_EQ(png.height, 16u);
  }
}

// Files named as text that hold ANSI colours, as release groups wrote
// them: laid out as ANSI, red and yellow letters and no sequence shown.
TEST(TextShot, ATextFileWithEscapeSequencesIsDrawnAsAnsi) {
  dask_test::TempFolder folder;
  const Rows rows = {{{'G', 4, 0}, {'I', 4, 0}, {'R', 4, 0}, {' ', 7, 0}, {'z', 7, 0}, {'i', 7, 0}, {'m', 7, 0}},
                     {{'D', 14, 0}, {'I', 14, 0}, {'B', 14, 0}}};
  for (const char* name : {"GIR.NFO", "file_id.diz", "README.TXT", "LOGO.ASC"}) {
    SCOPED_TRACE(name);
    folder.write(name, "\x1b[31mGIR\x1b[0m zim\r\n\x1b[1;33mDIB\r\n");
    const ShotRun run = run_shot({"--text", name, "shot.png"});
    ASSERT_EQ(run.status, 0) << run.err;
    expect_picture("shot.png", page_of(rows, false), 8);
  }
}

// An ANSI file of colours of its own: drawn in them, in a PNG of as many
// colours as it has (8-bit indexed), the others in the text colours.
TEST(TextShot, AnAnsiFilesOwnColoursAreDrawnExactly) {
  dask_test::TempFolder folder;
  folder.write("own.ans", "\x1b[38;2;200;100;50m\xdb\x1b[0;48;5;21m \x1b[0;1;31m\xdb");
  ASSERT_EQ(run_shot({"--text", "own.ans", "own.png"}).status, 0);
  Png png;
  ASSERT_TRUE(read_png("own.png", png));
  ASSERT_EQ(png.bit_depth, 8);
  const auto colour_at = [&](int x, int y) { return png.palette.at(static_cast<size_t>(png.at(x, y))); };
  EXPECT_EQ(colour_at(3, 8), (PngColour{200, 100, 50})) << "24-bit ink";
  EXPECT_EQ(colour_at(8 + 3, 8), (PngColour{0, 0, 255})) << "the cube's blue behind a blank";
  EXPECT_EQ(colour_at(16 + 3, 8), (PngColour{255, 85, 85})) << "light red, a text colour";
  EXPECT_EQ(colour_at(24 + 3, 8), (PngColour{0, 0, 0})) << "the rest of the row blank";
}

// ---- The program's own screens --------------------------------------------------

struct ScreenCase {
  const char* name;
  const uint8_t* image;
};

const ScreenCase kScreenCases[] = {{"header", shell::HEADER}, {"help", shell::HELP}, {"note", shell::HIDDEN}};

void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

class ScreenShot : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(ScreenShot, DrawsTheScreenCellByCell) {
  const ScreenCase& c = GetParam();
  dask_test::TempFolder folder;
  std::vector<std::vector<Shown>> page(25);
  for (int row0 = 0; row0 < 25; ++row0)
    for (int col0 = 0; col0 < 80; ++col0) {
      const uint8_t* cell = c.image + (row0 * 80 + col0) * 2;
      page[static_cast<size_t>(row0)].push_back({cell[0], cell[1] & 0x0F, (cell[1] >> 4) & 0x07});
    }
  for (const int cell_width : {8, 9}) {
    SCOPED_TRACE(cell_width);
    std::vector<std::string> args = {"--screen", c.name, "screen.png"};
    if (cell_width == 9) args.push_back("--nine");  // options stand anywhere
    const ShotRun run = run_shot(args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out + run.err, "");
    expect_picture("screen.png", page, cell_width);
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenShot, ::testing::ValuesIn(kScreenCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// The README's picture of the menu is the title screen as it is drawn now:
// an edit of header.screen that forgets the picture fails here.
TEST(ScreenShot, TheReadmesPictureOfTheMenuIsUpToDate) {
  dask_test::TempFolder folder;
  ASSERT_EQ(run_shot({"--screen", "header", "menu.png"}).status, 0);
  Png now, committed;
  ASSERT_TRUE(read_png("menu.png", now));
  ASSERT_TRUE(read_png(std::string(DASK_SOURCE_DIR) + "/docs/menu.png", committed));
  EXPECT_TRUE(now.width == committed.width && now.height == committed.height && now.palette == committed.palette &&
              now.pixels == committed.pixels)
      << "docs/menu.png is out of date: build/bin/daskview-shot --screen header docs/menu.png";
}

// An input whose name begins with "--" is given after "--".
TEST(TextShot, NamesAfterTheDoubleDash) {
  dask_test::TempFolder folder;
  const Rows rows = {{{'x', 14, 1}}};
  folder.write("--odd.ans", file_of(rows));
  const ShotRun run = run_shot({"--text", "--", "--odd.ans", "odd.png"});
  ASSERT_EQ(run.status, 0) << run.err;
  expect_picture("odd.png", page_of(rows, false), 8);
}

}  // namespace
