// TundraDraw files: glyphs and the codes for the cursor and 24-bit colours.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/stream_formats.h"
#include "tests/formats/stream_samples.h"

namespace {

using dask_test::expect_cells;
using dask_test::Placed;
using dask_test::rgb_cell;
using dask_test::StreamSamples;
using formats::ArtPicture;
using formats::Colour;

// Decodes TundraDraw samples, which a script writes once for the test program, and checks the
// pictures cell by cell. decoded() reads a named file and decodes it, then expect_cells compares
// the picture with a list of placed cells and wants kBlank everywhere else. Input that must be
// refused goes to decode_tundra directly, because decoded() counts a refusal as a failure.
constexpr Colour kLightGrey = {170, 170, 170}, kBlack = {0, 0, 0};
const formats::Cell kBlank = rgb_cell(' ', kLightGrey, kBlack);

ArtPicture decoded(const std::string& name) { return StreamSamples::get().decoded(formats::decode_tundra, name); }

// The row stays fixed while the column goes up, so a run does not wrap: a glyph past column 79 has
// to be placed by the caller.
std::vector<Placed> grey_run(int col0, int row0, const std::string& glyphs) {
  std::vector<Placed> run;
  for (const char c : glyphs) run.push_back({col0++, row0, rgb_cell(static_cast<uint8_t>(c), kLightGrey, kBlack)});
  return run;
}

TEST(TundraFormat, CodesPlaceTheCursorAndSetBothColours) {
  // C keeps the old background and D the old foreground: a code for one colour leaves the other
  // alone. The last two bytes are drawn as glyphs in columns 7 and 8 and end no line.
  constexpr Colour kFront = {0x11, 0x22, 0x33}, kBack = {0x44, 0x55, 0x66}, kRed = {0xFF, 0, 0},
                   kBlue = {0, 0, 0xFF}, kDim = {1, 2, 3};
  // Both colours "A", "B" in them, foreground red "C", background blue
  // "D", to row 2 column 5 "E", foreground 1 2 3 with glyph 1, CR and LF.
  expect_cells(decoded("tundra_codes.tnd"), 3,
               {{0, 0, rgb_cell('A', kFront, kBack)},
                {1, 0, rgb_cell('B', kFront, kBack)},
                {2, 0, rgb_cell('C', kRed, kBack)},
                {3, 0, rgb_cell('D', kRed, kBlue)},
                {5, 2, rgb_cell('E', kRed, kBlue)},
                {6, 2, rgb_cell(0x01, kDim, kBlue)},
                {7, 2, rgb_cell(0x0D, kDim, kBlue)},
                {8, 2, rgb_cell(0x0A, kDim, kBlue)}},
               kBlank, "codes");
}

TEST(TundraFormat, GlyphsBeforeAnyColourAreLightGreyOnBlack) {
  const ArtPicture picture = decoded("tundra_plain.tnd");
  expect_cells(picture, 1, grey_run(0, 0, "Hi"), kBlank, "plain");
  EXPECT_FALSE(picture.palette || picture.font || picture.cut_short);
}

TEST(TundraFormat, RowsAreEightyWideAndPositionsStayOnThePage) {
  expect_cells(decoded("tundra_eighty_one.tnd"), 2, [] {
    auto cells = grey_run(0, 0, std::string(80, 'A'));
    cells.push_back({0, 1, kBlank});
    cells.back().cell.glyph = 'B';
    return cells;
  }(), kBlank, "eighty one");
  // Column 500 is held to 79 while the row is kept, and filling the last column adds no third row.
  expect_cells(decoded("tundra_column_too_far.tnd"), 2, grey_run(79, 1, "X"), kBlank, "column 500");
  expect_cells(decoded("tundra_header_only.tnd"), 1, {}, kBlank, "header only");
}

TEST(TundraFormat, APositionPastTheRowLimitEndsThePicture) {
  const ArtPicture picture = decoded("tundra_row_too_far.tnd");
  expect_cells(picture, 1, grey_run(0, 0, "A"), kBlank, "row 200000");
  EXPECT_TRUE(picture.cut_short);
  // Said as it is: a picture of one row is not longer than the limit.
  EXPECT_EQ(picture.problem, "a position at row 200001, past the last of 100000: the rest is not shown");
  // The largest row a position code can give is said as it is too.
  const std::vector<uint8_t> farthest = {24, 'T', 'U', 'N', 'D', 'R', 'A', '2', '4', 1, 0x7F, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
  // Code 1 takes a row, then a column, four bytes each with the highest first. Row 0x7FFFFFFF is
  // 2147483647 counted from 0; the message counts from 1, so its number is one more than a signed
  // 32-bit int holds.
  ArtPicture far;
  ASSERT_TRUE(formats::decode_tundra(farthest, sauce::Record{}, far));
  EXPECT_EQ(far.problem, "a position at row 2147483648, past the last of 100000: the rest is not shown");
}

TEST(TundraFormat, AnotherHeaderIsNotTundraDraw) {
  for (const char* name : {"tundra_wrong_version.tnd", "tundra_wrong_name.tnd", "tundra_no_version.tnd"}) {
    ArtPicture picture;
    EXPECT_FALSE(formats::decode_tundra(StreamSamples::get().bytes(name), {}, picture)) << name;
  }
  ArtPicture picture;
  // Empty input is refused, while a file that ends inside the right header is taken and reported
  // as cut.
  EXPECT_FALSE(formats::decode_tundra({}, {}, picture)) << "no bytes at all";
}

TEST(TundraFormat, AFileCutShortEndsWhereItsCodeBegan) {
  struct Case {
    const char* name;
    std::vector<Placed> cells;
    const char* problem;
  };
  const Case cases[] = {
      {"tundra_cut_header_1.tnd", {}, "the file ends inside the TundraDraw header"},
      {"tundra_cut_header_5.tnd", {}, "the file ends inside the TundraDraw header"},
      {"tundra_cut_header_8.tnd", {}, "the file ends inside the TundraDraw header"},
      {"tundra_cut_position.tnd", grey_run(0, 0, "A"), "the file ends inside a TundraDraw position code"},
      {"tundra_cut_foreground.tnd", grey_run(0, 0, "A"), "the file ends inside a TundraDraw colour code"},
      {"tundra_cut_background.tnd", grey_run(0, 0, "A"), "the file ends inside a TundraDraw colour code"},
      {"tundra_cut_both.tnd", grey_run(0, 0, "A"), "the file ends inside a TundraDraw colour code"},
  };
  // Counts the samples in the folder, so a new tundra_cut_ file without a case here fails the
  // test.
  EXPECT_EQ(StreamSamples::get().names("tundra_cut_").size(), std::size(cases));
  for (const Case& c : cases) {
    const ArtPicture picture = decoded(c.name);
    expect_cells(picture, 1, c.cells, kBlank, c.name);
    EXPECT_TRUE(picture.cut_short) << c.name;
    EXPECT_EQ(picture.problem, c.problem) << c.name;
  }
}

}  // namespace
