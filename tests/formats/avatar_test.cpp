// Avatar/0 files: ^V commands, ^Y repeats and ^L clears in text.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/stream_formats.h"
#include "tests/formats/stream_samples.h"

namespace {

using dask_test::expect_cells;
using dask_test::joined;
using dask_test::StreamSamples;
using dask_test::text_cell;
using dask_test::text_run;
using formats::ArtPicture;

const formats::Cell kBlank = text_cell(' ');
const std::string kEighty(80, 'A');

ArtPicture decoded(const std::string& name, const sauce::Record& record = {}) {
  return StreamSamples::get().decoded(formats::decode_avatar, name, record);
}

TEST(AvatarFormat, ColourCommandsSetTheAttributeAndBlinkOnlyByItsOwnCommand) {
  // ^V^A 1F "AB", ^V^B "C", ^V^A 9E "D": the set colours drop bit 7.
  expect_cells(decoded("avatar_colours.avt"), 1,
               joined({text_run(0, 0, "AB", 0x1F), text_run(2, 0, "C", 0x9F), text_run(3, 0, "D", 0x1E)}),
               kBlank, "colours");
}

TEST(AvatarFormat, RepeatsDrawTheirGlyphAsItIs) {
  // Five full blocks, two glyphs of byte 10 (not line ends), no X, then Y.
  expect_cells(decoded("avatar_repeat.avt"), 1,
               joined({text_run(0, 0, "\xdb\xdb\xdb\xdb\xdb"), text_run(5, 0, "\n\n"), text_run(7, 0, "Y")}), kBlank,
               "repeat");
}

TEST(AvatarFormat, CursorCommandsMoveAndStopAtThePageEdges) {
  // "ABC", left twice, "X", up (already at the top), down, "Y", right,
  // "Z", to row 3 column 5 "W", to row 0 column 0 (taken as 1, 1) "V", to
  // row 1 column 200 (taken as 80) "U".
  expect_cells(decoded("avatar_moves.avt"), 3,
               joined({text_run(0, 0, "VXC"), text_run(79, 0, "U"), text_run(2, 1, "Y"), text_run(4, 1, "Z"),
                       text_run(4, 2, "W")}),
               kBlank, "moves");
}

TEST(AvatarFormat, ClearToEndOfRowUsesTheCurrentColours) {
  // "ABCDEF" in 1F, back to the start, right twice, colours 40, clear.
  std::vector<dask_test::Placed> cells = text_run(0, 0, "AB", 0x1F);
  for (int col0 = 2; col0 < 80; ++col0) cells.push_back({col0, 0, text_cell(' ', 0x40)});
  expect_cells(decoded("avatar_clear_to_end.avt"), 1, cells, kBlank, "clear to end");
}

TEST(AvatarFormat, ABellOfItsOwnIsItsGlyph) {
  expect_cells(decoded("avatar_bell.avt"), 1, text_run(0, 0, "A\x07" "B", 0x1E), kBlank, "bell");
}

TEST(AvatarFormat, ClearBlanksThePageInAvatarsDefaultColours) {
  // Two rows in 1F, ^L, "E": cyan on black everywhere, the cursor home.
  expect_cells(decoded("avatar_clear.avt"), 2, text_run(0, 0, "E", 0x03), text_cell(' ', 0x03), "clear");
}

TEST(AvatarFormat, ALaterLevelsCommandIsDroppedWithItsCommandByte) {
  expect_cells(decoded("avatar_unknown_command.avt"), 1, text_run(0, 0, "AB"), kBlank, "unknown command");
}

// After 80 glyphs the wrap waits for the next glyph: a line end then makes
// no empty row, a colour change keeps the wrap, a cursor move cancels it.
TEST(AvatarFormat, TheWrapAfterColumnEightyWaitsAsInSbsAnsiLayout) {
  const auto row_of_a = text_run(0, 0, kEighty);
  expect_cells(decoded("avatar_eighty_then_crlf.avt"), 2, joined({row_of_a, text_run(0, 1, "B")}), kBlank,
               "line end");
  expect_cells(decoded("avatar_eighty_then_colours.avt"), 2, joined({row_of_a, text_run(0, 1, "B", 0x1F)}),
               kBlank, "colours");
  expect_cells(decoded("avatar_eighty_then_left.avt"), 1,
               joined({text_run(0, 0, std::string(78, 'A')), text_run(78, 0, "BA")}), kBlank, "left");
}

TEST(AvatarFormat, Byte26EndsTheTextButNotAsAnOperand) {
  // Colours 1A "A", ^Y of glyph 26 twice, "B", 26, "C".
  expect_cells(decoded("avatar_end_of_text.avt"), 1, text_run(0, 0, "A\x1a\x1a" "B", 0x1A), kBlank,
               "end of text");
}

TEST(AvatarFormat, IceColoursComeFromTheSauceRecordOnly) {
  const ArtPicture plain = decoded("avatar_ice_escape.avt");
  expect_cells(plain, 1, joined({{{0, 0, text_cell(0x1B)}}, text_run(1, 0, "[?33hX")}), kBlank, "escape");
  EXPECT_FALSE(plain.ice_colours);
  EXPECT_TRUE(decoded("avatar_ice_escape.avt", dask_test::ice_record()).ice_colours);
}

TEST(AvatarFormat, ACommandCutByTheFilesEndEndsThePictureThere) {
  const auto names = StreamSamples::get().names("avatar_cut_");
  ASSERT_EQ(names.size(), 6u);
  for (const std::string& name : names) {  // "AB" and then ^V, ^V^A, ^V^H, ^V^H r, ^Y, ^Y c
    const ArtPicture picture = decoded(name);
    expect_cells(picture, 1, text_run(0, 0, "AB"), kBlank, name);
    EXPECT_TRUE(picture.cut_short) << name;
    EXPECT_EQ(picture.problem, "the file ends inside an Avatar command") << name;
  }
}

}  // namespace
