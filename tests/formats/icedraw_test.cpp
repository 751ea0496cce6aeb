// iCE Draw: the header with the picture's corners, the cells with their
// runs, and the font and palette at the end of the file.

#include <gtest/gtest.h>

#include "formats/formats.h"
#include "tests/formats/format_bytes.h"
#include "tests/formats/picture_checks.h"

namespace {

using namespace dask_test;
using formats::decode_icedraw;
using formats::kMaxRows;
using formats::kMaxWidth;

// The font, 256 glyphs of 16 lines, and the palette, 16 colours of 3 values: 4144 bytes that
// follow the cells.
constexpr size_t kTailBytes = 4096 + 48;

// Builds a whole file in the order header, cells, font, palette. The right column counts from 0,
// so 7 means a width of 8. The bottom row is always given as 24, yet the tests expect only as many
// rows as the cells fill.
Bytes icedraw(int right_col0, const Bytes& cells, std::string_view version = "1.4") {
  Bytes file = icedraw_header(right_col0, 24, version);
  append(file, cells);
  append(file, pattern_font(256, 16));
  append(file, pattern_palette());
  return file;
}

// A run takes six bytes: the pair 1, 0 that marks it, the length in two bytes, low one first, then
// the character and attribute to repeat. The length is cut to one byte, so keep it within 0 to
// 255.
Bytes run(int length, uint8_t character, uint8_t attribute, int length_high_byte = 0) {
  return Bytes{1, 0, static_cast<uint8_t>(length), static_cast<uint8_t>(length_high_byte), character, attribute};
}

TEST(IceDraw, EveryCellTheFontAndThePalette) {
  Bytes cells = pattern_pairs(10);
  append(cells, run(5, 0xDB, 0x4E));
  // Starts at pattern cell 15 because the run fills cells 10 to 14; each later cell then still
  // matches the pattern of its own index.
  append(cells, pattern_pairs(3, 15));
  const Decoded decoded = decode_with(decode_icedraw, icedraw(7, cells));
  ASSERT_TRUE(decoded.recognised);
  const ArtPicture& picture = decoded.picture;
  expect_well_formed(picture, "idf");
  EXPECT_EQ(picture.width, 8) << "the right column is 7";
  // 18 cells at a width of 8 need three rows, the last ending in 6 blanks. The loop below reads
  // all 24 cells, so a wrong count must stop the test first.
  ASSERT_EQ(picture.rows, 3);
  for (int i = 0; i < 24; ++i) {
    const Cell expected = i < 10 ? pattern_cell(i) : i < 15 ? cell(0xDB, 0x4E) : i < 18 ? pattern_cell(i) : blank();
    EXPECT_EQ(picture.cells[i], expected) << "cell " << i;
  }
  ASSERT_TRUE(picture.font.has_value());
  EXPECT_EQ(picture.font->height, 16);
  EXPECT_EQ(picture.font->lines, pattern_font(256, 16));
  ASSERT_TRUE(picture.palette.has_value());
  for (int k = 0; k < 16; ++k) EXPECT_EQ((*picture.palette)[k], colour_of(pattern_colour(k))) << "colour " << k;
  // Set although no SAUCE record is passed, so the format itself brings iCE colours.
  EXPECT_TRUE(picture.ice_colours);
  EXPECT_FALSE(picture.cut_short);
}

TEST(IceDraw, Runs) {
  struct Case {
    const char* note;
    Bytes cells;
    std::vector<Cell> expected;
  } cases[] = {
      {"a run of 3", run(3, 'r', 2), {cell('r', 2), cell('r', 2), cell('r', 2)}},
      {"a run of 0 places nothing", run(0, 'r', 2), {}},
      {"the length's high byte is not part of it", run(2, 'h', 1, 0x7F), {cell('h', 1), cell('h', 1)}},
      {"a run across the row's end", run(5, 'w', 3),
       {cell('w', 3), cell('w', 3), cell('w', 3), cell('w', 3), cell('w', 3)}},
      {"a 1 with another attribute is a cell", Bytes{1, 7}, {cell(1, 7)}},
      {"a 0 and a 1 are a cell", Bytes{0, 1}, {cell(0, 1)}},
  };
  for (const Case& c : cases) {
    // Right column 3 gives rows of four cells, so the run of 5 has to go on into a second row.
    const ArtPicture picture = decode_with(decode_icedraw, icedraw(3, c.cells)).picture;
    expect_well_formed(picture, c.note);
    EXPECT_FALSE(picture.cut_short) << c.note << ": " << picture.problem;
    std::vector<Cell> expected = c.expected;
    // Pads the expected cells with blanks to whole rows: the run of 5 fills two rows, 8 cells, of
    // which 3 are blank.
    expected.resize(static_cast<size_t>(picture.rows) * 4);
    EXPECT_EQ(picture.cells, expected) << c.note;
  }
}

TEST(IceDraw, VersionOnePointThreeIsReadToo) {
  const Decoded decoded = decode_with(decode_icedraw, icedraw(1, pattern_pairs(2), "1.3"));
  ASSERT_TRUE(decoded.recognised);
  EXPECT_EQ(decoded.picture.cells, (std::vector<Cell>{pattern_cell(0), pattern_cell(1)}));
}

TEST(IceDraw, BytesWithoutTheIdentifierAreNoIceDraw) {
  // The literals are split after the hex escape because it would otherwise take the digit 1 as
  // part of itself.
  for (const std::string_view start : {std::string_view(""), std::string_view("\x04" "1."),
                                       std::string_view("\x04" "1.5"), std::string_view("\x05" "1.4")}) {
    Bytes file = bytes_of(start);
    // Enough zeros for a header and the whole tail, so that a file is refused for its identifier
    // and not for being too short.
    append(file, Bytes(kTailBytes + 20, 0));
    EXPECT_FALSE(decode_with(decode_icedraw, file).recognised) << start;
  }
}

TEST(IceDraw, WhatIsMissingIsSaid) {
  const Bytes header = icedraw_header(79, 0);
  Bytes short_tail = header;
  // One byte less than the font and palette need, with no cells at all.
  short_tail.resize(header.size() + kTailBytes - 1, 0);
  Bytes cut_run = header;
  append(cut_run, pattern_pairs(2));
  // Five of a run's six bytes. The attribute is missing and must not be taken from the font that
  // follows.
  append(cut_run, Bytes{1, 0, 4, 0, 'x'});
  append(cut_run, Bytes(kTailBytes, 0));
  Bytes odd = header;
  append(odd, pattern_pairs(2));
  // A character whose attribute would be the font's first byte if the decoder read past the end of
  // the cells.
  odd.push_back('o');
  append(odd, Bytes(kTailBytes, 0));
  struct Case {
    const char* note;
    Bytes file;
    int rows;
    const char* problem;
  } cases[] = {
      {"the identifier alone", first_bytes(header, 4), 0, "the file ends inside the iCE Draw header"},
      {"the header cut", first_bytes(header, 11), 0, "the file ends inside the iCE Draw header"},
      {"no room for the font and palette", short_tail, 0, "the file ends before the iCE Draw font and palette"},
      {"a run cut off", cut_run, 1, "the file ends inside a run of cells"},
      {"half a pair", odd, 1, "the file ends between a character and its attribute"},
  };
  for (const Case& c : cases) {
    const Decoded decoded = decode_with(decode_icedraw, c.file);
    // The identifier alone makes a file iCE Draw; what is missing after it is told in `problem`,
    // not by refusing the file.
    ASSERT_TRUE(decoded.recognised) << c.note;
    expect_well_formed(decoded.picture, c.note);
    EXPECT_EQ(decoded.picture.rows, c.rows) << c.note;
    EXPECT_EQ(decoded.picture.problem, c.problem) << c.note;
    // Only the cases with no rows are held to this; the others carry a full tail.
    EXPECT_FALSE(decoded.picture.font.has_value() && c.rows == 0) << c.note << ": no font from a file without one";
  }
  // What comes before the cut is shown.
  const ArtPicture picture = decode_with(decode_icedraw, cut_run).picture;
  EXPECT_EQ(picture.cells[1], pattern_cell(1));
}

TEST(IceDraw, APictureWiderOrLongerThanTheLimitsIsCutThere) {
  // 65535 is the most the 16-bit field holds. The ten cells past the limit are dropped and do not
  // wrap into a second row, so the last cell is still number kMaxWidth - 1.
  const ArtPicture wide = decode_with(decode_icedraw, icedraw(65535, pattern_pairs(kMaxWidth + 10))).picture;
  expect_well_formed(wide, "wide");
  EXPECT_EQ(wide.width, kMaxWidth);
  EXPECT_EQ(wide.cells.back(), pattern_cell(kMaxWidth - 1));
  EXPECT_TRUE(wide.cut_short);

  Bytes runs;
  // At a width of one each cell is a row. Runs of 255, the longest one byte can tell, are added
  // until they hold at least kMaxRows + 1 cells, which puts the picture over the limit.
  for (int rows = 0; rows < kMaxRows + 1; rows += 255) append(runs, run(255, 'T', 2));
  const ArtPicture tall = decode_with(decode_icedraw, icedraw(0, runs)).picture;
  expect_well_formed(tall, "tall");
  EXPECT_EQ(tall.rows, kMaxRows);
  EXPECT_TRUE(tall.cut_short);
}

}  // namespace
