// daskview-shot --text against ansilove on the same sample files, for the
// formats ansilove reads (it tells them by the extension): both pictures
// read back with libpng as RGB, and the colours of every cell compared,
// cell for cell over the rows and columns both pictures hold (ansilove
// leaves out a last row that a file does not fill, and draws some files
// with fewer or more rows). The fonts differ (ansilove has its own VGA
// font), so a cell is compared by the colours it shows, not by its dots.
// Every cell that disagrees must be one of the kinds README.md's "Art
// formats" names, told here from the decoded cell.
//
// Not compared: Avatar (ansilove has no reader for it), and PCBoard files
// with an @X not followed by two upper-case hex digits (ansilove refuses
// them: "File format error"). ASCII is compared on its own below: ansilove
// reads a text file as ANSI, which is SB's layout, not a decoder's, so
// only text whose lines end before the last column is laid out alike.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "tests/support/sauce.h"
#include "tests/support/temp_folder.h"
#include "tests/shot/against_ansilove.h"
#include "tests/shot/decoded_file.h"
#include "tests/shot/shot_process.h"

namespace {

using dask_test::Colours;
using dask_test::colours_in;
using dask_test::describe;
using dask_test::RgbPng;
using dask_test::run_ansilove;

// The same colours, or for a file's own palette the same within one step
// of 8 bits a channel: its 6-bit values are (v * 255 + 31) / 63 here and
// v * 4 + v / 16 in ansilove, which differ by one for some values.
bool agree(const Colours& mine, const Colours& theirs, bool own_palette) {
  if (!own_palette || mine.size() != theirs.size()) return mine == theirs;
  const auto close = [](const std::tuple<int, int, int>& a, const std::tuple<int, int, int>& b) {
    return std::abs(std::get<0>(a) - std::get<0>(b)) <= 1 && std::abs(std::get<1>(a) - std::get<1>(b)) <= 1 &&
           std::abs(std::get<2>(a) - std::get<2>(b)) <= 1;
  };
  return std::all_of(mine.begin(), mine.end(), [&](const auto& a) {
    return std::any_of(theirs.begin(), theirs.end(), [&](const auto& b) { return close(a, b); });
  });
}

using formats::ArtPicture;
using formats::Cell;

// The disagreements the README names, each told from the decoded cell.
struct Reason {
  const char* readme;
  bool (*applies)(const ArtPicture&, const Cell&);
};

const Reason kBlinkNotIce = {
    "bit 7 blinks unless the file asks for iCE colours: ansilove brightens the background of BIN and XBin",
    [](const ArtPicture& picture, const Cell& cell) { return !picture.ice_colours && (cell.attribute & 0x80) != 0; }};
const Reason kEightForegrounds = {
    "with 512 glyphs bit 3 picks the second half and the foreground has eight colours: ansilove brightens it",
    [](const ArtPicture&, const Cell& cell) { return cell.glyph >= 256; }};
const Reason kGreyBeforeColours = {
    "TundraDraw glyphs before the first colour code are light grey on black: ansilove draws them black",
    [](const ArtPicture&, const Cell& cell) {
      return cell.true_colour && cell.foreground == formats::Colour{170, 170, 170} &&
             cell.background == formats::Colour{0, 0, 0};
    }};

const Reason kClearedInColours = {
    "PCBoard's @CLS@ clears the page in the current colours: ansilove leaves it black",
    [](const ArtPicture&, const Cell& cell) { return cell.glyph == ' ' && (cell.attribute & 0x70) != 0; }};
const Reason kPositionCode = {
    "PCBoard's @POS:n@ moves to column n, a column past 80 to the last: ansilove draws the code as text",
    [](const ArtPicture& picture, const Cell& cell) {
      return cell.glyph == ' ' || &cell == &picture.at(picture.width - 1, 0);
    }};

TEST(AgainstAnsilove, EveryCellShowsTheSameColoursButWhereTheReadmeSaysWhy) {
  if (std::system("command -v ansilove >/dev/null 2>&1") != 0) GTEST_SKIP() << "ansilove is not installed";
  dask_test::TempFolder folder;
  for (const char* script : {"make_format_samples.py", "make_stream_samples.py"}) {
    const std::string command = std::string("python3 " DASK_SOURCE_DIR "/tools/") + script + " .";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  struct Case {
    const char* name;
    std::vector<std::string> options;  // ansilove's: -c columns (it reads no SAUCE width), -i iCE colours
    std::vector<Reason> reasons;       // the README's reasons that may apply
  };
  const std::vector<Case> cases = {
      {"BIN_160.BIN", {}, {kBlinkNotIce}},
      {"BIN_40.BIN", {"-c", "40", "-i"}, {}},
      {"XBIN_RAW.XB", {}, {}},
      {"XBIN_RLE.XB", {}, {kEightForegrounds, kBlinkNotIce}},
      {"ARTWORX.ADF", {}, {}},
      {"ICEDRAW.IDF", {}, {}},
      {"tundra_codes.tnd", {}, {}},
      {"tundra_plain.tnd", {}, {kGreyBeforeColours}},
      {"tundra_eighty_one.tnd", {}, {kGreyBeforeColours}},
      {"PICTURE.TND", {}, {}},
      {"SHOW.PCB", {"-i"}, {}},
      {"pcboard_clear.pcb", {}, {kClearedInColours}},
      {"pcboard_position.pcb", {}, {kPositionCode}},
  };
  for (const Case& c : cases) {
    const std::string ours_file = std::string(c.name) + ".ours.png";
    const std::string theirs_file = std::string(c.name) + ".ansilove.png";
    const dask_test::ShotRun run = dask_test::run_shot({"--text", c.name, ours_file});
    ASSERT_EQ(run.status, 0) << c.name << ": " << run.err;
    ASSERT_TRUE(run_ansilove(c.options, c.name, theirs_file)) << c.name;
    RgbPng ours, theirs;
    ASSERT_TRUE(dask_test::read_png_rgb(ours_file, ours)) << c.name;
    ASSERT_TRUE(dask_test::read_png_rgb(theirs_file, theirs)) << c.name;
    const ArtPicture picture = dask_test::decoded(c.name);
    const int cell_height = picture.font ? picture.font->height : 16;
    const int cols = std::min(ours.width, theirs.width) / 8;
    const int rows = std::min(ours.height, theirs.height) / cell_height;
    ASSERT_GT(cols * rows, 0) << c.name << ": nothing in common";
    int agreed = 0, explained = 0;
    for (int row0 = 0; row0 < rows; ++row0)
      for (int col0 = 0; col0 < cols; ++col0) {
        const Colours mine = colours_in(ours, col0, row0, 8, cell_height);
        const Colours other = colours_in(theirs, col0, row0, 8, cell_height);
        if (agree(mine, other, picture.palette.has_value())) {
          ++agreed;
          continue;
        }
        const Cell& cell = picture.at(col0, row0);
        const bool named = std::any_of(c.reasons.begin(), c.reasons.end(),
                                       [&](const Reason& reason) { return reason.applies(picture, cell); });
        explained += named ? 1 : 0;
        EXPECT_TRUE(named) << c.name << " cell (" << col0 << ", " << row0 << "): ours " << describe(mine)
                           << ", ansilove's " << describe(other) << ", which the README does not explain";
      }
    // A reason given shows in the file, so none stands here without a cell for it.
    if (!c.reasons.empty()) {
      EXPECT_GT(explained, 0) << c.name << ": " << c.reasons.front().readme;
    }
    EXPECT_GT(agreed, 0) << c.name;
  }
}

// A text file whose record is of ASCII (data type 1, file type 0) with
// its width in TInfo1, made here: `rows` joined by CR LF.
std::string ascii_file(const std::vector<std::string>& rows, int width) {
  std::string text;
  for (const std::string& row : rows) text += (text.empty() ? "" : "\r\n") + row;
  std::string record = dask_test::sauce_record("Text", "Mira");
  record[95] = '\0';  // ASCII
  record[96] = static_cast<char>(width & 0xFF);
  record[97] = static_cast<char>(width >> 8);
  return text + "\x1a" + record;
}

// `count` glyphs, no two neighbours alike.
std::string glyphs(size_t count) {
  std::string run;
  for (size_t at = 0; at < count; ++at) run += static_cast<char>(33 + at % 90);
  return run;
}

// Text drawn by `daskview-shot --text` and by `ansilove -S`, which takes
// the width from the record as we do: the same size, and every cell the
// same colours. The bell is the PC font's bullet in ANSI and in a text
// file, as ansilove and the editors draw it; a record of ASCII gives the
// text its width, as one of ANSi does, and lines shorter than it are not
// wrapped (a line as long as the width, then its line end, is one row
// here and two in ansilove, as the README says: only the last line here
// is that long, and it has no line end).
TEST(AgainstAnsilove, TextIsLaidOutAsAnsiloveLaysItOut) {
  if (std::system("command -v ansilove >/dev/null 2>&1") != 0) GTEST_SKIP() << "ansilove is not installed";
  dask_test::TempFolder folder;
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"bells.ans", "\x1b[1;33ma\x07" "b\x1b[0;44m\x07\x07 c\x1b[0m\r\n\x07x\x1b[31m\x07"},
      {"bells.asc", "ding\x07\x07\r\n\x07" "dong"},
      {"WIDE.ASC", ascii_file({glyphs(90), glyphs(102), "short", glyphs(103)}, 103)},
      {"NARROW.ASC", ascii_file({glyphs(30), glyphs(50) + "\x07", "end"}, 40)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    folder.write(c.name, c.bytes);
    const std::string ours_file = std::string(c.name) + ".ours.png";
    const std::string theirs_file = std::string(c.name) + ".ansilove.png";
    const dask_test::ShotRun run = dask_test::run_shot({"--text", c.name, ours_file});
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_TRUE(run_ansilove({"-S"}, c.name, theirs_file));
    RgbPng ours, theirs;
    ASSERT_TRUE(dask_test::read_png_rgb(ours_file, ours));
    ASSERT_TRUE(dask_test::read_png_rgb(theirs_file, theirs));
    ASSERT_EQ(ours.width, theirs.width);
    ASSERT_EQ(ours.height, theirs.height);
    for (int row0 = 0; row0 < ours.height / 16; ++row0)
      for (int col0 = 0; col0 < ours.width / 8; ++col0) {
        const Colours mine = colours_in(ours, col0, row0, 8, 16);
        const Colours other = colours_in(theirs, col0, row0, 8, 16);
        EXPECT_EQ(mine, other) << "cell (" << col0 << ", " << row0 << "): ours " << describe(mine)
                               << ", ansilove's " << describe(other);
      }
  }
}

}  // namespace
