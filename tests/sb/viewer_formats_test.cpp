// SB viewing the art formats besides ANSI on the headless presenter: the
// decoded picture as the page, a page wider than the screen moved sideways,
// TundraDraw's 24-bit colours as the nearest text colours, a file cut short
// told on the status line, and SHOW of a decoded file.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "pc/key.h"
#include "pc/machine.h"
#include "pc/text_colours.h"
#include "render/vga_frame.h"
#include "formats/formats.h"
#include "sb/picture_page.h"
#include "sb/viewer.h"
#include "tests/formats/format_bytes.h"
#include "tests/sb/viewing.h"
#include "tests/support/sauce.h"

namespace {

using dask_test::Bytes;
using dask_test::cell_attribute;
using dask_test::cell_char;
using dask_test::ScreenAtEachKey;
using dask_test::TempFolder;
using platform::extended_key;
using Screen = std::array<uint8_t, platform::kTextScreenBytes>;
namespace scan = platform::scan;

std::string row_text(const Screen& screen, int row) {
  std::string text;
  for (int col = 1; col <= platform::kTextCols; ++col) text += static_cast<char>(cell_char(screen, col, row));
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string as_text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The cells of the wide BIN below: each glyph and attribute tells its
// column and row, so a window shifted by any number of columns shows.
uint8_t wide_glyph(int col0, int row0) { return static_cast<uint8_t>(33 + (col0 + 3 * row0) % 90); }
uint8_t wide_attribute(int col0, int row0) { return static_cast<uint8_t>((col0 % 15 + 1) | (row0 % 8) << 4); }

constexpr int kWideCols = 160, kWideRows = 30;

Bytes wide_bin() {
  Bytes file;
  for (int row0 = 0; row0 < kWideRows; ++row0) {
    for (int col0 = 0; col0 < kWideCols; ++col0) {
      file.push_back(wide_glyph(col0, row0));
      file.push_back(wide_attribute(col0, row0));
    }
  }
  return file;
}

std::array<formats::Colour, 16> text_colours() {
  std::array<formats::Colour, 16> colours{};
  for (size_t k = 0; k < 16; ++k) {
    const platform::Rgb8 c = platform::to_rgb8(platform::kTextColours[k]);
    colours[k] = {c.red, c.green, c.blue};
  }
  return colours;
}

platform::Rgb8 rgb(formats::Colour c) { return {c.red, c.green, c.blue}; }

int distance(formats::Colour a, platform::Rgb8 b) {
  const int red = a.red - b.red, green = a.green - b.green, blue = a.blue - b.blue;
  return red * red + green * green + blue * blue;
}

// Whether text colour `shown` is as near to `colour` as any of the eight a
// blinking background can be.
bool nearest_of_eight(int shown, formats::Colour colour) {
  for (size_t k = 0; k < 8; ++k)
    if (distance(colour, platform::to_rgb8(platform::kTextColours[k])) <
        distance(colour, platform::to_rgb8(platform::kTextColours[static_cast<size_t>(shown)])))
      return false;
  return true;
}

// The screen's exact look at the first key, the top left 80 x 25 cells;
// empty when no cell had one.
class ExactAtFirstKey : public ScreenAtEachKey {
 public:
  std::optional<platform::Key> next_key(int timeout_ms) override {
    const platform::Machine& m = platform::machine();
    if (timeout_ms != 0 && !looked && m.any_exact) {
      for (int row0 = 0; row0 < platform::kTextRows; ++row0)
        for (int col0 = 0; col0 < platform::kTextCols; ++col0)
          exact.push_back(m.exact[static_cast<size_t>(platform::text_cell(col0, row0))]);
    }
    if (timeout_ms != 0) looked = true;
    return ScreenAtEachKey::next_key(timeout_ms);
  }
  std::vector<platform::ExactCell> exact;
  bool looked = false;
};

class ViewerFormats : public ::testing::Test {
 protected:
  TempFolder folder;
};

TEST_F(ViewerFormats, RightAndLeftMoveTheWindowAcrossAPictureWiderThanTheScreen) {
  folder.write("WIDE.BIN", as_text(wide_bin()));  // no record: 160 columns
  ScreenAtEachKey presenter;
  const platform::Key right = extended_key(scan::kRight), left = extended_key(scan::kLeft);
  dask_test::view_named(presenter, "WIDE.BIN",
                        {right, right, left, left, left, right, right, right, right, right, right, right, right,
                         right, right, right, extended_key(scan::kEnd), left});
  struct Step {
    const char* after;
    int left_col0, top_row0;
  } steps[] = {
      {"start", 0, 0},         {"Right", 8, 0},         {"Right", 16, 0},         {"Left", 8, 0},
      {"Left", 0, 0},          {"Left at the left", 0, 0}, {"Right", 8, 0},       {"Right", 16, 0},
      {"Right", 24, 0},        {"Right", 32, 0},        {"Right", 40, 0},         {"Right", 48, 0},
      {"Right", 56, 0},        {"Right", 64, 0},        {"Right", 72, 0},         {"Right", 80, 0},
      {"Right at the right", 80, 0}, {"End", 80, 6},    {"Left", 72, 6},
  };
  ASSERT_EQ(presenter.screens.size(), std::size(steps));
  for (size_t i = 0; i < std::size(steps); ++i) {
    const Step& step = steps[i];
    const Screen& screen = presenter.screens[i];
    for (int row = 1; row <= sb::kWindowRows; ++row) {
      for (int col = 1; col <= platform::kTextCols; ++col) {
        const int col0 = step.left_col0 + col - 1, row0 = step.top_row0 + row - 1;
        ASSERT_EQ(cell_char(screen, col, row), wide_glyph(col0, row0)) << step.after << " " << i << ", col " << col;
        ASSERT_EQ(cell_attribute(screen, col, row), wide_attribute(col0, row0)) << step.after << ", col " << col;
      }
    }
    const std::string status = " WIDE.BIN   rows " + std::to_string(step.top_row0 + 1) + "-" +
                               std::to_string(step.top_row0 + 24) + " of 30, cols " +
                               std::to_string(step.left_col0 + 1) + "-" + std::to_string(step.left_col0 + 80) +
                               " of 160";
    EXPECT_EQ(row_text(screen, 25).substr(0, status.size()), status) << step.after << " " << i;
  }
}

TEST_F(ViewerFormats, APageOfEightyColumnsTellsNoColumns) {
  // A BIN of 40 columns is laid out on the screen's 80, the rest blank, and
  // Right has nowhere to go.
  Bytes file;
  for (int i = 0; i < 40 * 3; ++i) {
    file.push_back('a');
    file.push_back(0x1E);
  }
  dask_test::append(file, dask_test::sauce_tail(5, 20));
  folder.write("NARROW.BIN", as_text(file));
  ScreenAtEachKey presenter;
  dask_test::view_named(presenter, "NARROW.BIN", {extended_key(scan::kRight)});
  ASSERT_EQ(presenter.screens.size(), 2u);
  for (const Screen& screen : presenter.screens) {
    EXPECT_EQ(row_text(screen, 25).substr(0, 40), " NARROW.BIN   rows 1-3 of 3             ");
    EXPECT_EQ(cell_char(screen, 40, 3), 'a');
    EXPECT_EQ(cell_attribute(screen, 40, 3), 0x1E);
    EXPECT_EQ(cell_char(screen, 41, 1), ' ');
    EXPECT_EQ(cell_attribute(screen, 41, 1), 0x07);
    EXPECT_EQ(cell_char(screen, 1, 4), ' ');
  }
}

// Every sample file of every format but ANSI: SB's screen holds the cells
// the decoder gives, glyph by glyph and colour by colour, the machine's
// blink set from the picture, and a cut file's problem on the status line.
TEST_F(ViewerFormats, EverySampleShowsItsDecodedCells) {
  for (const char* script : {"make_format_samples.py", "make_stream_samples.py"}) {
    const std::string command =
        std::string("python3 " DASK_SOURCE_DIR "/tools/") + script + " '" + folder.path().string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
    if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());

  std::set<formats::Format> decoded;
  for (const std::string& name : names) {
    const std::string text = folder.read(name);
    const Bytes file(text.begin(), text.end());
    const sauce::Record record = dask_test::record_in(file);
    const formats::Format format = formats::detect_format(file, record, name);
    formats::ArtPicture picture;
    if (format == formats::Format::Ansi ||
        !formats::decode(format, formats::art_data(file, record), record, picture))
      continue;  // laid out as ANSI, as the interpreter's tests show
    decoded.insert(format);

    ExactAtFirstKey presenter;
    dask_test::view_named(presenter, name);
    ASSERT_EQ(presenter.screens.size(), 1u) << name;
    const Screen& screen = presenter.screens[0];
    const bool true_colour = std::any_of(picture.cells.begin(), picture.cells.end(),
                                         [](const formats::Cell& c) { return c.true_colour; });
    EXPECT_EQ(picture.true_colour_cells, true_colour) << name;
    const bool ice = picture.ice_colours || true_colour;
    const std::array<formats::Colour, 16> palette = picture.palette.value_or(text_colours());
    // Whether the screen shows cells beyond its text colours and code page.
    const bool exact = (picture.palette && *picture.palette != text_colours()) || true_colour ||
                       (picture.font && picture.font->glyphs == 512);
    EXPECT_EQ(!presenter.exact.empty(), exact) << name;
    for (int row = 1; row <= sb::kWindowRows; ++row) {
      for (int col = 1; col <= platform::kTextCols; ++col) {
        const int col0 = col - 1, row0 = row - 1;
        SCOPED_TRACE(name + " col " + std::to_string(col) + " row " + std::to_string(row));
        // Beyond the picture: a blank in the text colours' light grey.
        const bool inside = col0 < picture.width && row0 < picture.rows;
        const formats::Cell cell = inside ? picture.at(col0, row0) : formats::Cell{};
        const auto& colours = inside ? palette : text_colours();
        const formats::Colour ink = cell.true_colour ? cell.foreground : colours[cell.attribute & 0x0F];
        const formats::Colour paper =
            cell.true_colour ? cell.background : colours[(cell.attribute >> 4) & (ice ? 0x0F : 0x07)];
        ASSERT_EQ(cell_char(screen, col, row), cell.glyph & 0xFF);
        // The page's attribute: the text colours nearest to the cell's.
        const uint8_t attribute = cell_attribute(screen, col, row);
        ASSERT_EQ(attribute & 0x0F, sb::nearest_text_colour(ink));
        if (ice) {
          ASSERT_EQ(attribute >> 4, sb::nearest_text_colour(paper));
        } else {
          ASSERT_EQ(attribute & 0x80, cell.attribute & 0x80);
          ASSERT_TRUE(nearest_of_eight((attribute >> 4) & 0x07, paper));
        }
        if (!exact) continue;
        const platform::ExactCell& shown = presenter.exact[static_cast<size_t>(row0 * platform::kTextCols + col0)];
        ASSERT_TRUE(shown.set);
        ASSERT_EQ(shown.glyph, cell.glyph);
        ASSERT_EQ(shown.ink, rgb(ink));
        ASSERT_EQ(shown.paper, rgb(paper));
      }
    }
    EXPECT_EQ(platform::machine().attribute_blinks, !ice) << name;
    const std::string status = row_text(screen, 25);
    if (picture.cut_short)
      EXPECT_EQ(status, (" " + name + "   " + picture.problem).substr(0, 80)) << name;
    else
      EXPECT_NE(status.find("   rows 1-"), std::string::npos) << name << ": " << status;
  }
  EXPECT_EQ(decoded.size(), 8u) << "a sample of every format but ANSI was shown";
}

TEST(NearestTextColour, EachTextColourIsItselfAndOthersGoToTheClosest) {
  for (uint8_t k = 0; k < 16; ++k) {
    const platform::DacColour c = platform::kTextColours[k];
    const formats::Colour colour{platform::dac_to_8bit(c.red), platform::dac_to_8bit(c.green),
                                 platform::dac_to_8bit(c.blue)};
    EXPECT_EQ(sb::nearest_text_colour(colour), k);
  }
  struct Case {
    formats::Colour colour;
    uint8_t nearest;
    const char* note;
  } cases[] = {
      {{250, 80, 80}, 12, "a light red"},
      {{10, 10, 160}, 1, "a dark blue"},
      {{170, 90, 10}, 6, "brown, not dark yellow"},
      {{128, 128, 128}, 7, "mid grey is nearer light grey (170) than dark grey (85)"},
      {{127, 127, 127}, 8, "one step darker goes to dark grey"},
      {{255, 255, 0}, 14, "pure yellow"},
      {{255, 0, 255}, 13, "pure magenta: light magenta"},
      {{0, 0, 255}, 1, "pure blue: blue (85 away) rather than light blue (85 in red and green)"},
  };
  for (const Case& c : cases) EXPECT_EQ(sb::nearest_text_colour(c.colour), c.nearest) << c.note;
}

Bytes colour_bytes(int red, int green, int blue) {
  return {0, static_cast<uint8_t>(red), static_cast<uint8_t>(green), static_cast<uint8_t>(blue)};
}

TEST_F(ViewerFormats, TundraDrawCellsShowTheNearestTextColoursWithIceColours) {
  Bytes file = dask_test::bytes_of("\x18TUNDRA24");
  file.push_back(6);  // both colours; the background one of the bright eight
  file.push_back('X');
  dask_test::append(file, colour_bytes(250, 80, 80));
  dask_test::append(file, colour_bytes(255, 255, 85));
  file.push_back(4);  // a background only: the foreground stays
  file.push_back('Y');
  dask_test::append(file, colour_bytes(90, 90, 90));
  file.push_back(2);  // a foreground only: the background stays
  file.push_back('Z');
  dask_test::append(file, colour_bytes(0, 0, 160));
  folder.write("TRUE.TND", as_text(file));
  ScreenAtEachKey presenter;
  dask_test::view_named(presenter, "TRUE.TND");
  ASSERT_EQ(presenter.screens.size(), 1u);
  const Screen& screen = presenter.screens[0];
  struct Expected {
    uint8_t glyph, attribute;
  } cells[] = {{'X', 0xEC}, {'Y', 0x8C}, {'Z', 0x81}, {' ', 0x07}};
  for (int col = 1; col <= 4; ++col) {
    EXPECT_EQ(cell_char(screen, col, 1), cells[col - 1].glyph) << "col " << col;
    EXPECT_EQ(cell_attribute(screen, col, 1), cells[col - 1].attribute) << "col " << col;
  }
  EXPECT_FALSE(platform::machine().attribute_blinks) << "backgrounds 8 to 15 need iCE colours";
}

TEST_F(ViewerFormats, AFileCutShortSaysSoOnTheStatusLineUntilAKey) {
  Bytes file = dask_test::xbin_header(80, 25, 16, 0);
  dask_test::append(file, dask_test::pattern_pairs(3 * 80));
  folder.write("CUT.XB", as_text(file));
  ScreenAtEachKey presenter;
  dask_test::view_named(presenter, "CUT.XB", {extended_key(scan::kDown)});
  ASSERT_EQ(presenter.screens.size(), 2u);
  EXPECT_EQ(row_text(presenter.screens[0], 25), " CUT.XB   the XBin header promises 25 rows; the data holds 3");
  EXPECT_TRUE(row_text(presenter.screens[1], 25).starts_with(" CUT.XB   rows 1-3 of 3 ")) << row_text(presenter.screens[1], 25);
  EXPECT_EQ(cell_char(presenter.screens[0], 1, 1), dask_test::pattern_glyph(0));
}

// A record that claims more columns than the widest page (TInfo1 of 80
// and a blank after it: 8,272) is laid out 4,096 wide, an ANSI file's and
// a text's alike, and the status line says so until the first key.
TEST_F(ViewerFormats, ARecordWiderThanTheWidestPageSaysSoOnTheStatusLineUntilAKey) {
  std::string record = dask_test::sauce_record("Wide", "Mira");
  record[96] = 0x50;
  record[97] = ' ';
  for (const auto& [name, file_type] : {std::pair{"WIDE.ANS", '\x01'}, std::pair{"WIDE.ASC", '\0'}}) {
    SCOPED_TRACE(name);
    record[95] = file_type;
    folder.write(name, "Hi\r\n\x1a" + record);
    ScreenAtEachKey presenter;
    dask_test::view_named(presenter, name, {extended_key(scan::kDown)});
    ASSERT_EQ(presenter.screens.size(), 2u);
    EXPECT_EQ(row_text(presenter.screens[0], 25),
              std::string(" ") + name + "   wider than 4096 columns (its record says 8272): laid out 4096 wide");
    const std::string rows = row_text(presenter.screens[1], 25);
    EXPECT_TRUE(rows.starts_with(std::string(" ") + name + "   rows 1-1 of 1, cols 1-80 of 4096")) << rows;
  }
}

TEST_F(ViewerFormats, AFileLongerThanSbReadsIsShownAsFarAsItReadsAndSaysSo) {
  // 4 MB of a 160-column BIN and a row more: the page stops at the 4 MB,
  // whose last row of 160 cells is a part one.
  constexpr int kRowsRead = ((4 << 20) + 160 * 2 - 1) / (160 * 2);
  std::string bin((4 << 20) + 160 * 2, '\x1F');
  folder.write("LONG.BIN", bin);
  ScreenAtEachKey presenter;
  dask_test::view_named(presenter, "LONG.BIN", {extended_key(scan::kEnd)});
  ASSERT_EQ(presenter.screens.size(), 2u);
  EXPECT_EQ(row_text(presenter.screens[0], 25), " LONG.BIN   longer than SB reads: its first 4 MB are shown");
  const std::string status = " LONG.BIN   rows " + std::to_string(kRowsRead - 23) + "-" + std::to_string(kRowsRead) +
                             " of " + std::to_string(kRowsRead) + ", cols 1-80 of 160";
  EXPECT_TRUE(row_text(presenter.screens[1], 25).starts_with(status)) << row_text(presenter.screens[1], 25);
}

TEST_F(ViewerFormats, ShowPutsADecodedPictureOnThePageAtOnce) {
  folder.write("WIDE.BIN", as_text(wide_bin()));
  ScreenAtEachKey presenter;
  dask_test::view_named(presenter, "WIDE.BIN", {}, sb::Mode::Show, 0);
  ASSERT_EQ(presenter.screens.size(), 1u) << "no tick of a modem stream waited for";
  EXPECT_EQ(cell_char(presenter.screens[0], 80, 24), wide_glyph(79, 23));
  EXPECT_EQ(row_text(presenter.screens[0], 25).substr(0, 28), " WIDE.BIN   rows 1-24 of 30,");
}

}  // namespace

// What SB sets the screen to for a file: a wide text mode as far as the
// screen shows it, the file's font, and the cell width and shape its record
// names.
class ViewerScreen : public ViewerFormats {
 protected:
  // The machine as SB left it at the first key, with the screen `shown`
  // text columns wide.
  struct Seen {
    int text_cols = 0;
    bool font_loaded = false, nine_dot_cells = true, monitor_aspect = false;
    int font_height = 0, font_glyphs = 0;
    std::string status;
    uint8_t last_shown_glyph = 0;  // the window's last column, row 1
  };
  Seen view(const std::string& name, int shown, std::initializer_list<platform::Key> keys = {},
            const std::string& font = "") {
    ScreenAtEachKey presenter;
    presenter.show_text_cols(shown);
    Seen seen;
    bool first = true;
    presenter.set_key_wait_action([&] {
      const platform::Machine& m = platform::machine();
      if (!first) return;
      first = false;
      seen = {m.text_cols, m.font.loaded, m.nine_dot_cells, m.monitor_aspect, m.font.height, m.font.glyphs, {}, 0};
      for (int col0 = 0; col0 < m.text_cols; ++col0)
        seen.status += static_cast<char>(m.text[static_cast<size_t>(platform::text_offset(col0, 24))]);
      while (!seen.status.empty() && seen.status.back() == ' ') seen.status.pop_back();
      seen.last_shown_glyph = m.text[static_cast<size_t>(platform::text_offset(m.text_cols - 1, 0))];
    });
    dask_test::view_named(presenter, name, keys, sb::Mode::Read, 50, font);
    return seen;
  }
};

TEST_F(ViewerScreen, AWidePictureTakesAsManyColumnsAsTheScreenShows) {
  folder.write("WIDE.BIN", as_text(wide_bin()));  // 160 columns
  struct Case {
    int shown, text_cols;
    const char* status_end;
  } cases[] = {
      {80, 80, "rows 1-24 of 30, cols 1-80 of 160"},
      {120, 120, "rows 1-24 of 30, cols 1-120 of 160"},
      {160, 160, "rows 1-24 of 30"},
      {300, 160, "rows 1-24 of 30"},  // never wider than the picture
  };
  for (const Case& c : cases) {
    const Seen seen = view("WIDE.BIN", c.shown);
    EXPECT_EQ(seen.text_cols, c.text_cols) << c.shown;
    EXPECT_EQ(seen.last_shown_glyph, wide_glyph(c.text_cols - 1, 0)) << c.shown;
    EXPECT_NE(seen.status.find(std::string(c.status_end) + "  "), std::string::npos) << c.shown << ": " << seen.status;
    EXPECT_TRUE(seen.status.ends_with("Tab SAUCE  Esc stop")) << seen.status;
  }
  // An ANSI file's page is 80 wide, whatever the screen shows.
  folder.write("ART.ANS", "hello");
  EXPECT_EQ(view("ART.ANS", 200).text_cols, 80);
}

TEST_F(ViewerScreen, RightStopsWhereTheWideScreenShowsTheLastColumn) {
  folder.write("WIDE.BIN", as_text(wide_bin()));
  ScreenAtEachKey presenter;
  presenter.show_text_cols(120);
  std::vector<uint8_t> first_glyphs;
  presenter.set_key_wait_action([&] { first_glyphs.push_back(platform::machine().text[0]); });
  const platform::Key right = extended_key(scan::kRight);
  dask_test::view_named(presenter, "WIDE.BIN", {right, right, right, right, right, right});
  // 160 - 120 = 40 columns to go, 8 a key.
  const std::vector<uint8_t> expected = {wide_glyph(0, 0),  wide_glyph(8, 0),  wide_glyph(16, 0), wide_glyph(24, 0),
                                         wide_glyph(32, 0), wide_glyph(40, 0), wide_glyph(40, 0)};
  EXPECT_EQ(first_glyphs, expected);
}

TEST_F(ViewerScreen, AScreenThatShowsOtherColumnsGetsItsWidthAtTheNextKey) {
  // An XBin of 160 columns with a font of its own, on a screen of 160
  // columns that shrinks to 100, then grows to 200, between keys.
  Bytes xbin = dask_test::xbin_header(160, 30, 8, 0x02);
  xbin.resize(xbin.size() + 256 * 8, 0x18);
  dask_test::append(xbin, dask_test::pattern_pairs(160 * 30));
  folder.write("WIDE.XB", as_text(xbin));
  ScreenAtEachKey presenter;
  presenter.show_text_cols(160);
  struct Look {
    int text_cols;
    bool font_loaded, cursor_visible;
    uint8_t first_glyph;
    bool operator==(const Look&) const = default;
  };
  std::vector<Look> seen;
  const int shown_before_key[] = {160, 100, 100, 200};
  presenter.set_key_wait_action([&] {
    const platform::Machine& m = platform::machine();
    seen.push_back({m.text_cols, m.font.loaded, m.cursor_visible, m.text[0]});
    presenter.show_text_cols(shown_before_key[std::min(seen.size(), std::size(shown_before_key) - 1)]);
  });
  const platform::Key right = extended_key(scan::kRight);
  dask_test::view_named(presenter, "WIDE.XB", {right, right, right});
  // Each key acts on the width the screen has when it comes: Right moves 8
  // columns at 100, and at 200 the whole picture shows again from column 1.
  // The font, the hidden cursor and the rest come back with each new mode.
  const std::vector<Look> expected = {
      {160, true, false, dask_test::pattern_glyph(0)},
      {100, true, false, dask_test::pattern_glyph(8)},
      {100, true, false, dask_test::pattern_glyph(16)},
      {160, true, false, dask_test::pattern_glyph(0)},
  };
  EXPECT_EQ(seen, expected);
}

// A picture of fewer rows than the window and wider than 80 columns: the
// rows below it are blank in every column the screen shows, read from the
// page's blank row, never from past its end.
TEST_F(ViewerScreen, RowsBelowAWidePictureAreBlankInEveryColumnShown) {
  const auto pairs_file = [](int cols, int rows) {
    Bytes file;
    for (int row0 = 0; row0 < rows; ++row0)
      for (int col0 = 0; col0 < cols; ++col0) {
        file.push_back(wide_glyph(col0, row0));
        file.push_back(wide_attribute(col0, row0));
      }
    return file;
  };
  Bytes bin510 = pairs_file(510, 1);
  dask_test::append(bin510, dask_test::sauce_tail(5, 255));  // binary text of 2 x 255 columns
  Bytes xbin = dask_test::xbin_header(4096, 1, 16, 0);
  dask_test::append(xbin, pairs_file(4096, 1));
  struct Case {
    const char* name;
    Bytes file;
    int cols, rows;  // the picture's
    int shown;       // the screen's columns
  } cases[] = {
      {"WIDE.BIN", pairs_file(160, 2), 160, 2, 200},
      {"ONE.BIN", pairs_file(160, 1), 160, 1, 300},
      {"LONG.BIN", bin510, 510, 1, 655},
      {"WIDEST.XB", xbin, 4096, 1, 655},
  };
  for (const Case& c : cases) {
    folder.write(c.name, as_text(c.file));
    ScreenAtEachKey presenter;
    presenter.show_text_cols(c.shown);
    std::string faults;
    presenter.set_key_wait_action([&] {
      const platform::Machine& m = platform::machine();
      for (int row0 = 0; row0 < 24; ++row0)
        for (int col0 = 0; col0 < m.text_cols; ++col0) {
          const size_t at = static_cast<size_t>(platform::text_offset(col0, row0));
          const bool in_picture = row0 < c.rows && col0 < c.cols;
          const uint8_t glyph = in_picture ? wide_glyph(col0, row0) : ' ';
          const uint8_t attribute = in_picture ? wide_attribute(col0, row0) : 0x07;
          if (m.text[at] != glyph || m.text[at + 1] != attribute)
            faults += " " + std::to_string(col0 + 1) + "," + std::to_string(row0 + 1);
        }
    });
    dask_test::view_named(presenter, c.name);
    EXPECT_EQ(faults, "") << c.name << " on " << c.shown << " columns: cells wrong at";
  }
}

TEST_F(ViewerScreen, AFileWithoutAFontOfItsOwnGetsTheOneItsRecordNames) {
  struct Case {
    const char* name;
    bool loaded;
    int height;
  } cases[] = {
      {"IBM VGA50", true, 8},
      {"IBM EGA", true, 14},
      {"IBM VGA 850", true, 16},  // the VGA's height in another code page
      {"IBM VGA", false, 16},     // the VGA's own: nothing to load
      {"Amiga Topaz 1", true, 16},  // Topaz, drawn from fonts-amiga
      {"C64 PETSCII shifted", false, 16},  // not carried: the VGA's stands in
      {"", false, 16},
  };
  for (const Case& c : cases) {
    dask_test::Bytes file = dask_test::bytes_of("\x1b[1;33mhello");
    dask_test::append(file, dask_test::sauce_tail(1, 1));
    const std::string name = c.name;
    std::copy(name.begin(), name.end(), file.end() - sauce::kRecordBytes + 106);
    folder.write("NAMED.ANS", as_text(file));
    const Seen seen = view("NAMED.ANS", 80);
    EXPECT_EQ(seen.font_loaded, c.loaded) << c.name;
    EXPECT_EQ(seen.font_loaded ? seen.font_height : 16, c.height) << c.name;
  }
}

// --font (the window's) over the record's font: the font it names is
// loaded, an Amiga one in 8-dot cells; the VGA's own loads nothing.
TEST_F(ViewerScreen, TheFontOptionWinsOverTheRecordsFont) {
  struct Case {
    const char* font;
    bool loaded;
    int height;
    bool nine_dots;
  } cases[] = {
      {"cp866", true, 16, true},
      {"IBM EGA43 850", true, 8, true},
      {"topaz500", true, 16, false},
      {"80x25", false, 16, true},
  };
  for (const Case& c : cases) {
    dask_test::Bytes file = dask_test::bytes_of("\x1b[1;33mhello");
    dask_test::append(file, dask_test::sauce_tail(1, 1));
    const std::string name = "IBM EGA";
    std::copy(name.begin(), name.end(), file.end() - sauce::kRecordBytes + 106);
    folder.write("NAMED.ANS", as_text(file));
    const Seen seen = view("NAMED.ANS", 80, {}, c.font);
    EXPECT_EQ(seen.font_loaded, c.loaded) << c.font;
    EXPECT_EQ(seen.font_loaded ? seen.font_height : 16, c.height) << c.font;
    EXPECT_EQ(seen.nine_dot_cells, c.nine_dots) << c.font;
  }
}

TEST_F(ViewerScreen, TheFilesFontCellWidthAndShapeGoToTheScreen) {
  // An XBin of 8-line glyphs, 512 of them, its record asking for 8-dot
  // cells and the monitor's shape.
  constexpr uint8_t kFont = 0x02, k512 = 0x10;
  Bytes xbin = dask_test::xbin_header(80, 1, 8, kFont | k512);
  xbin.resize(xbin.size() + 512 * 8, 0x3C);
  dask_test::append(xbin, dask_test::pattern_pairs(80));
  dask_test::append(xbin, dask_test::sauce_tail(6, 0, 0x02 | 0x08));
  folder.write("FONT.XB", as_text(xbin));
  const Seen xb = view("FONT.XB", 80);
  EXPECT_TRUE(xb.font_loaded);
  EXPECT_EQ(xb.font_height, 8);
  EXPECT_EQ(xb.font_glyphs, 512);
  EXPECT_FALSE(xb.nine_dot_cells);
  EXPECT_TRUE(xb.monitor_aspect);

  // The record's font name does not replace the file's own font.
  dask_test::Bytes named = xbin;
  const std::string ega = "IBM EGA";
  std::copy(ega.begin(), ega.end(), named.end() - sauce::kRecordBytes + 106);
  folder.write("NAMED.XB", as_text(named));
  EXPECT_EQ(view("NAMED.XB", 80).font_height, 8);

  // A BIN says nothing of its own: the VGA's font, 9-dot cells, square.
  folder.write("PLAIN.BIN", as_text(wide_bin()));
  const Seen bin = view("PLAIN.BIN", 80);
  EXPECT_FALSE(bin.font_loaded);
  EXPECT_TRUE(bin.nine_dot_cells);
  EXPECT_FALSE(bin.monitor_aspect);
}
