// ASCII files: every byte a glyph in light grey on black, lines as SB's
// ANSI layout makes them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/stream_formats.h"
#include "tests/formats/stream_samples.h"

namespace {

using dask_test::expect_cells;
using dask_test::joined;
using dask_test::Placed;
using dask_test::StreamSamples;
using dask_test::text_cell;
using dask_test::text_run;
using formats::ArtPicture;

const formats::Cell kBlank = text_cell(' ');

ArtPicture decoded(const std::string& name, const sauce::Record& record = {}) {
  return StreamSamples::get().decoded(formats::decode_ascii, name, record);
}

TEST(AsciiFormat, LinesTabsAndBackspaceLayTheTextOut) {
  // "Dask" CR LF TAB "View" LF, then 1, ESC and a full block, BS, "Z".
  const ArtPicture picture = decoded("ascii_text.asc");
  expect_cells(picture, 3,
               joined({text_run(0, 0, "Dask"), text_run(8, 1, "View"),
                       {{0, 2, text_cell(0x01)}, {1, 2, text_cell(0x1B)}, {2, 2, text_cell('Z')}}}),
               kBlank, "ascii_text");
  EXPECT_FALSE(picture.cut_short);
  EXPECT_FALSE(picture.palette.has_value());
  EXPECT_FALSE(picture.font.has_value());
}

// The bell (7) included: the PC's font has a bullet for it, and the art
// of the time used it so.
TEST(AsciiFormat, EveryByteButTheLineControlsIsItsOwnGlyph) {
  const ArtPicture picture = decoded("ascii_every_glyph.asc");
  std::vector<Placed> cells;
  int at = 0;
  for (int byte = 0; byte < 256; ++byte) {
    if (byte == 8 || byte == 9 || byte == 10 || byte == 13 || byte == 26) continue;
    cells.push_back({at % 80, at / 80, text_cell(static_cast<uint16_t>(byte))});
    ++at;
  }
  expect_cells(picture, 4, cells, kBlank, "every glyph");
}

// A line of exactly 80 glyphs and then its line end is one row: the wrap
// after column 80 waits for the next glyph, as in SB's ANSI layout, so the
// line end finds the cursor still on the row and the next line starts right
// below it. Without a line end the 81st glyph starts the next row.
TEST(AsciiFormat, EightyGlyphsThenALineEndMakeOneRow) {
  const auto row_of_a = text_run(0, 0, std::string(80, 'A'));
  for (const char* name : {"ascii_eighty_then_crlf.asc", "ascii_eighty_then_lf.asc", "ascii_eighty_one.asc"})
    expect_cells(decoded(name), 2, joined({row_of_a, text_run(0, 1, "B")}), kBlank, name);
}

TEST(AsciiFormat, TabsStopAtTheLastColumnAndCancelAWrap) {
  // 78 blanks, TAB to column 80, X there; the next TAB stays on the row, so
  // Y takes X's place.
  expect_cells(decoded("ascii_tab_at_the_end.asc"), 1, text_run(79, 0, "Y"), kBlank, "tab at the end");
}

TEST(AsciiFormat, TheTextEndsAtByte26AndLineEndsAfterTheLastGlyphAddNoRows) {
  expect_cells(decoded("ascii_end_of_text.asc"), 1, text_run(0, 0, "AB"), kBlank, "end of text");
  expect_cells(decoded("ascii_trailing_line_ends.asc"), 1, text_run(0, 0, "AB"), kBlank, "trailing line ends");
  expect_cells(decoded("ascii_empty.asc"), 1, {}, kBlank, "an empty file is an empty page");
}

// A text file reads no escape sequence: ESC [ ? 33 h is six glyphs and
// turns nothing on. The SAUCE record's flag alone asks for iCE colours.
TEST(AsciiFormat, IceColoursComeFromTheSauceRecordOnly) {
  const ArtPicture plain = decoded("ascii_ice_escape.asc");
  expect_cells(plain, 1, joined({{{0, 0, text_cell(0x1B)}}, text_run(1, 0, "[?33hX")}), kBlank, "escape");
  EXPECT_FALSE(plain.ice_colours);
  EXPECT_TRUE(decoded("ascii_ice_escape.asc", dask_test::ice_record()).ice_colours);
}

TEST(AsciiFormat, TheRowLimitEndsThePictureAndSaysSo) {
  // Y is on row 100,000, the last laid out; Z would be one further.
  const ArtPicture picture = decoded("ascii_row_limit.asc");
  ASSERT_EQ(picture.rows, formats::kMaxRows);
  EXPECT_EQ(picture.at(0, formats::kMaxRows - 1), text_cell('Y'));
  EXPECT_EQ(picture.at(1, formats::kMaxRows - 1), kBlank);
  EXPECT_TRUE(picture.cut_short);
  EXPECT_NE(picture.problem.find("100000 rows"), std::string::npos) << picture.problem;
}

TEST(AsciiFormat, APictureIsFilledFromScratch) {
  ArtPicture picture;
  picture.width = 160;
  picture.rows = 3;
  picture.cells.assign(480, text_cell('x', 0x1F));
  picture.palette.emplace();
  picture.font.emplace();
  picture.ice_colours = true;
  picture.cut_short = true;
  picture.problem = "from before";
  ASSERT_TRUE(formats::decode_ascii(StreamSamples::get().bytes("ascii_end_of_text.asc"), {}, picture));
  expect_cells(picture, 1, text_run(0, 0, "AB"), kBlank, "reused picture");
  EXPECT_FALSE(picture.palette || picture.font || picture.ice_colours || picture.cut_short);
  EXPECT_EQ(picture.problem, "");
}

}  // namespace
