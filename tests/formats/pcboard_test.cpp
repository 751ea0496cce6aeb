// PCBoard files: text with @X colour codes, @CLS@ and @POS:n@.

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

ArtPicture decoded(const std::string& name, const sauce::Record& record = {}) {
  return StreamSamples::get().decoded(formats::decode_pcboard, name, record);
}

TEST(PcBoardFormat, ColourCodesGiveBackgroundThenForeground) {
  // @X1F "Hi", @X0a "X", @xC7 "!": digits and the X in either case; a
  // background of C sets the blink bit.
  expect_cells(decoded("pcboard_colours.pcb"), 1,
               joined({text_run(0, 0, "Hi", 0x1F), text_run(2, 0, "X", 0x0A), text_run(3, 0, "!", 0xC7)}),
               kBlank, "colours");
}

TEST(PcBoardFormat, TheBellIsItsGlyph) {
  expect_cells(decoded("pcboard_bell.pcb"), 1, text_run(0, 0, "A\x07" "B", 0x1F), kBlank, "bell");
}

TEST(PcBoardFormat, PositionCodesMoveAlongTheRow) {
  // "AB", column 10 "C", column 0 (taken as 1) "D", column 200 (taken as 80) "E".
  expect_cells(decoded("pcboard_position.pcb"), 1,
               joined({text_run(0, 0, "DB"), text_run(9, 0, "C"), text_run(79, 0, "E")}), kBlank, "position");
}

TEST(PcBoardFormat, ClearBlanksThePageInTheCurrentColoursAndGoesHome) {
  // Two rows of text, @X20, @CLS@, "G".
  expect_cells(decoded("pcboard_clear.pcb"), 2, text_run(0, 0, "G", 0x20), text_cell(' ', 0x20), "clear");
}

TEST(PcBoardFormat, AnAtThatStartsNoCodeIsText) {
  for (const char* name : {"pcboard_not_codes.pcb", "pcboard_lone_at_at_the_end.pcb"}) {
    const auto bytes = StreamSamples::get().bytes(name);
    const ArtPicture picture = decoded(name);
    expect_cells(picture, 1, text_run(0, 0, std::string(bytes.begin(), bytes.end())), kBlank, name);
    EXPECT_FALSE(picture.cut_short) << name;
  }
}

TEST(PcBoardFormat, EightyGlyphsThenALineEndMakeOneRow) {
  expect_cells(decoded("pcboard_eighty_then_crlf.pcb"), 2,
               joined({text_run(0, 0, std::string(80, 'A'), 0x1E), text_run(0, 1, "B", 0x1E)}), kBlank,
               "eighty");
}

TEST(PcBoardFormat, TheTextEndsAtByte26) {
  expect_cells(decoded("pcboard_end_of_text.pcb"), 1, text_run(0, 0, "AB"), kBlank, "end of text");
}

// PCBoard's codes are its own: ESC [ ? 33 h is six glyphs, and only the
// SAUCE record's flag asks for iCE colours.
TEST(PcBoardFormat, IceColoursComeFromTheSauceRecordOnly) {
  const ArtPicture plain = decoded("pcboard_ice_escape.pcb");
  expect_cells(plain, 1, joined({{{0, 0, text_cell(0x1B)}}, text_run(1, 0, "[?33h"), text_run(6, 0, "X", 0x80)}),
               kBlank, "escape");
  EXPECT_FALSE(plain.ice_colours);
  EXPECT_TRUE(decoded("pcboard_ice_escape.pcb", dask_test::ice_record()).ice_colours);
}

TEST(PcBoardFormat, AFileCutInsideACodeEndsBeforeIt) {
  const auto names = StreamSamples::get().names("pcboard_cut_");
  ASSERT_EQ(names.size(), 7u);
  for (const std::string& name : names) {  // "AB" and then "@X", "@X1", "@C", "@CLS", "@P", "@POS:", "@POS:12"
    const ArtPicture picture = decoded(name);
    expect_cells(picture, 1, text_run(0, 0, "AB"), kBlank, name);
    EXPECT_TRUE(picture.cut_short) << name;
    EXPECT_EQ(picture.problem, "the file ends inside a PCBoard @ code") << name;
  }
}

}  // namespace
