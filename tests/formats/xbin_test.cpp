// XBin: the header, its palette of 6-bit values, its font, raw and
// compressed cells, and every way a file can end before its header's
// promise or claim more than the picture takes.

#include <gtest/gtest.h>

#include "formats/formats.h"
#include "tests/formats/format_bytes.h"
#include "tests/formats/picture_checks.h"

namespace {

using namespace dask_test;
using formats::decode_xbin;
using formats::kMaxRows;
using formats::kMaxWidth;

// Builds XBin files in memory, runs them through decode_xbin and compares the pictures with the
// patterns the files were built from. A file is an 11-byte header, then the palette and the font
// if their flags are set, then the cells, raw or in compressed runs. Because the same pattern
// functions supply both the bytes and the expected values, a part read from the wrong offset shows
// up as wrong cells, colours or font lines. Later tests cut, overfill or misdescribe such files
// and check what is still shown and whether cut_short is set.
constexpr uint8_t kPalette = 0x01, kFont = 0x02, kCompressed = 0x04, kNonBlink = 0x08, k512 = 0x10;

// The parts have to be appended in this order, since the decoder finds each one by the size of
// those before it. The number of cells is separate from width and height so that a test can supply
// fewer or more than the header promises.
Bytes raw_xbin(int width, int height, int font_height, uint8_t flags, int cells) {
  Bytes file = xbin_header(width, height, font_height, flags);
  if ((flags & kPalette) != 0) append(file, pattern_palette());
  if ((flags & kFont) != 0) append(file, pattern_font((flags & k512) != 0 ? 512 : 256, font_height));
  append(file, pattern_pairs(cells));
  return file;
}

TEST(XBin, EveryCellThePaletteAndTheFontOfARawFile) {
  const Decoded decoded = decode_with(decode_xbin, raw_xbin(7, 3, 8, kPalette | kFont | kNonBlink, 21));
  ASSERT_TRUE(decoded.recognised);
  const ArtPicture& picture = decoded.picture;
  expect_well_formed(picture, "xbin");
  EXPECT_EQ(picture.width, 7);
  ASSERT_EQ(picture.rows, 3);
  for (int i = 0; i < 21; ++i) EXPECT_EQ(picture.cells[i], pattern_cell(i)) << "cell " << i;
  ASSERT_TRUE(picture.palette.has_value());
  for (int k = 0; k < 16; ++k) EXPECT_EQ((*picture.palette)[k], colour_of(pattern_colour(k))) << "colour " << k;
  ASSERT_TRUE(picture.font.has_value());
  EXPECT_EQ(picture.font->height, 8);
  EXPECT_EQ(picture.font->glyphs, 256);
  EXPECT_EQ(picture.font->lines, pattern_font(256, 8));
  EXPECT_TRUE(picture.ice_colours);
  EXPECT_FALSE(picture.cut_short);
}

TEST(XBin, WithoutTheFlagsTheVgasPaletteFontAndBlinkStay) {
  const ArtPicture picture = decode_with(decode_xbin, raw_xbin(4, 2, 16, 0, 8)).picture;
  EXPECT_FALSE(picture.palette.has_value());
  EXPECT_FALSE(picture.font.has_value());
  EXPECT_FALSE(picture.ice_colours);
  // Column 3 of row 1 is cell 1 * 4 + 3 = 7, the last one, so skipping bytes for an absent palette
  // or font would shift it.
  EXPECT_EQ(picture.at(3, 1), pattern_cell(7)) << "the cells follow the header at once";
}

TEST(XBin, PaletteValuesAreSixBitsScaledToEight) {
  struct Case {
    uint8_t value;
    uint8_t scaled;
    const char* note;
  } cases[] = {
      {0, 0, "black"},       {1, 4, "the first step"}, {21, 85, "a third"},
      {42, 170, "two thirds"}, {63, 255, "full, not 252"}, {64, 0, "the DAC ignores the top two bits"},
      {0xFF, 255, "63 under the top bits"},
  };
  // The expected values equal v * 4 + v / 16 on the low six bits: 21 gives 84 + 1 = 85 and 63
  // gives 252 + 3 = 255. For 64 and 0xFF the top two bits must be dropped before scaling.
  for (const Case& c : cases) {
    Bytes file = xbin_header(1, 1, 16, kPalette);
    // Sixteen colours of three bytes each, so colour 5 starts at byte 15. Green stays 0, which
    // exposes channels read in the wrong order.
    Bytes palette(48, 0);
    palette[3 * 5] = c.value;       // colour 5, red
    palette[3 * 5 + 2] = c.value;   // and blue
    append(file, palette);
    append(file, pattern_pairs(1));
    const ArtPicture picture = decode_with(decode_xbin, file).picture;
    ASSERT_TRUE(picture.palette.has_value()) << c.note;
    EXPECT_EQ((*picture.palette)[5], (Colour{c.scaled, 0, c.scaled})) << c.note;
  }
}

TEST(XBin, CompressedRunsOfEachKind) {
  struct Case {
    const char* note;
    int width, height;
    Bytes data;
    std::vector<Cell> cells;
  } cases[] = {
      {"kind 0: pairs as they stand", 2, 1, {0x01, 'A', 1, 'B', 2}, {cell('A', 1), cell('B', 2)}},
      {"kind 1: one character, many attributes", 3, 1, {0x42, 'C', 1, 2, 3}, {cell('C', 1), cell('C', 2), cell('C', 3)}},
      {"kind 2: one attribute (first), many characters", 3, 1, {0x82, 7, 'x', 'y', 'z'},
       {cell('x', 7), cell('y', 7), cell('z', 7)}},
      {"kind 3: one pair repeated", 4, 1, {0xC3, 'Q', 9}, {cell('Q', 9), cell('Q', 9), cell('Q', 9), cell('Q', 9)}},
      {"the kinds one after another", 5, 1, {0x00, 'a', 1, 0x41, 'b', 2, 3, 0xC1, 'c', 4},
       {cell('a', 1), cell('b', 2), cell('b', 3), cell('c', 4), cell('c', 4)}},
      {"a run goes on into the next row", 2, 2, {0xC2, 'R', 4, 0x00, 'r', 5},
       {cell('R', 4), cell('R', 4), cell('R', 4), cell('r', 5)}},
      {"a run past the last row ends with the picture", 2, 1, {0xC3, 'S', 1}, {cell('S', 1), cell('S', 1)}},
  };
  // The top two bits of a run's first byte are its kind and the low six its length less one: 0x42
  // is kind 1 with 2 + 1 = 3 cells, 0xC3 is kind 3 with 4.
  for (const Case& c : cases) {
    Bytes file = xbin_header(c.width, c.height, 16, kCompressed);
    append(file, c.data);
    const Decoded decoded = decode_with(decode_xbin, file);
    ASSERT_TRUE(decoded.recognised) << c.note;
    expect_well_formed(decoded.picture, c.note);
    EXPECT_EQ(decoded.picture.cells, c.cells) << c.note;
    // This holds for the overlong run too: it claims four cells where the picture has two, but no
    // promised cell is lacking.
    EXPECT_FALSE(decoded.picture.cut_short) << c.note << ": " << decoded.picture.problem;
  }
  // The longest run, 64 cells.
  Bytes file = xbin_header(64, 1, 16, kCompressed);
  append(file, Bytes{0xFF, 'L', 3});
  EXPECT_EQ(decode_with(decode_xbin, file).picture.cells, std::vector<Cell>(64, cell('L', 3)));
}

// A file cut at every byte shows the beginning of the whole picture and
// says it is cut; before the identifier is complete it is no XBin at all.
void expect_each_cut_is_the_beginning(const Bytes& whole, const char* what) {
  // The uncut picture is the yardstick, so it must itself be complete. The file must also end with
  // the last byte its picture needs; with a spare byte at the end, the longest cut would lose
  // nothing and not be reported as cut.
  const ArtPicture full = decode_with(decode_xbin, whole).picture;
  ASSERT_FALSE(full.cut_short) << what << ": " << full.problem;
  for (size_t size = 0; size < whole.size(); ++size) {
    const std::string note = std::string(what) + ", the first " + std::to_string(size) + " bytes";
    const Decoded cut = decode_with(decode_xbin, first_bytes(whole, size));
    ASSERT_EQ(cut.recognised, size >= 5) << note;
    if (!cut.recognised) continue;
    expect_well_formed(cut.picture, note.c_str());
    EXPECT_TRUE(cut.picture.cut_short) << note;
    if (size < 11) continue;  // no width known yet
    expect_beginning_of(cut.picture, full, note.c_str());
  }
}

TEST(XBin, AFileCutAtAnyByteShowsWhatItHoldsAndSaysSo) {
  expect_each_cut_is_the_beginning(raw_xbin(5, 3, 2, kPalette | kFont, 15), "raw, palette and font");
  Bytes compressed = xbin_header(4, 3, 16, kCompressed);
  // The runs hold 2 + 2 + 3 + 5 = 12 cells, exactly 4 by 3, and the last one crosses from row 1
  // into row 2.
  append(compressed, Bytes{0x01, 'a', 1, 'b', 2, 0x41, 'c', 3, 4, 0x82, 5, 'd', 'e', 'f', 0xC4, 'g', 6});
  expect_each_cut_is_the_beginning(compressed, "compressed");
}

TEST(XBin, WhatIsMissingIsSaid) {
  struct Case {
    const char* note;
    Bytes file;
    int rows;
    const char* problem;
  } cases[] = {
      {"the header", first_bytes(xbin_header(80, 25, 16, 0), 9), 0, "the file ends inside the XBin header"},
      {"the palette", first_bytes(raw_xbin(4, 1, 16, kPalette, 4), 11 + 47), 0,
       "the file ends inside the XBin palette"},
      {"the font", first_bytes(raw_xbin(4, 1, 4, kFont, 4), 11 + 1023), 0, "the file ends inside the XBin font"},
      {"rows", raw_xbin(10, 25, 16, 0, 25), 3, "the XBin header promises 25 rows; the data holds 3"},
  };
  // The palette case stops one byte short of 48, and the font case one short of 256 * 4 = 1024;
  // neither reaches a cell, so no rows are shown. In the last case 25 cells at width 10 fill two
  // rows and half of a third, which counts as a row.
  for (const Case& c : cases) {
    const ArtPicture picture = decode_with(decode_xbin, c.file).picture;
    expect_well_formed(picture, c.note);
    EXPECT_EQ(picture.rows, c.rows) << c.note;
    EXPECT_EQ(picture.problem, c.problem) << c.note;
  }
}

TEST(XBin, DataBeyondTheHeadersRowsIsNotShown) {
  const ArtPicture picture = decode_with(decode_xbin, raw_xbin(4, 2, 16, 0, 12)).picture;
  EXPECT_EQ(picture.rows, 2);
  EXPECT_FALSE(picture.cut_short);
}

TEST(XBin, With512GlyphsAttributeBit3ChoosesTheFontsSecondHalf) {
  struct Case {
    const char* note;
    uint8_t flags;
    uint8_t attribute;
    Cell cell;
  } cases[] = {
      {"bit 3 set: the second half, eight foregrounds", kFont | k512, 0x1F, cell('A' + 256, 0x17)},
      {"bit 3 clear: the first half", kFont | k512, 0x17, cell('A', 0x17)},
      {"without a font of its own the flag is ignored", k512, 0x1F, cell('A', 0x1F)},
      {"256 glyphs: bit 3 is the bright foreground", kFont, 0x1F, cell('A', 0x1F)},
  };
  // With 512 glyphs, 0x1F gives up bit 3 to the glyph number: the attribute becomes 0x17 and the
  // glyph 65 + 256 = 321. In the other cases the attribute stays whole.
  for (const Case& c : cases) {
    Bytes file = xbin_header(1, 1, 16, c.flags);
    if ((c.flags & kFont) != 0) append(file, pattern_font((c.flags & k512) != 0 ? 512 : 256, 16));
    append(file, Bytes{'A', c.attribute});
    const ArtPicture picture = decode_with(decode_xbin, file).picture;
    ASSERT_EQ(picture.cells.size(), 1u) << c.note;
    EXPECT_EQ(picture.cells[0], c.cell) << c.note;
    if ((c.flags & kFont) != 0) {
      ASSERT_TRUE(picture.font.has_value()) << c.note;
      EXPECT_EQ(picture.font->glyphs, (c.flags & k512) != 0 ? 512 : 256) << c.note;
      EXPECT_EQ(picture.font->lines, pattern_font(picture.font->glyphs, 16)) << c.note;
    }
  }
}

TEST(XBin, AFontHeightTheVgaCouldNotLoadIsSkippedOver) {
  // The font's bytes are in the file even when its height is refused, 256 * 33 = 8448 of them for
  // height 33, so the decoder must step over them to find the cells.
  for (int height : {0, 33, 255}) {
    const ArtPicture picture = decode_with(decode_xbin, raw_xbin(2, 1, height, kFont, 2)).picture;
    EXPECT_FALSE(picture.font.has_value()) << "height " << height;
    EXPECT_EQ(picture.cells, (std::vector<Cell>{pattern_cell(0), pattern_cell(1)})) << "height " << height;
    EXPECT_FALSE(picture.cut_short) << "height " << height;
  }
  for (int height : {1, 32}) {
    const ArtPicture picture = decode_with(decode_xbin, raw_xbin(2, 1, height, kFont, 2)).picture;
    ASSERT_TRUE(picture.font.has_value()) << "height " << height;
    EXPECT_EQ(picture.font->height, height);
  }
}

TEST(XBin, APictureWiderThanTheLimitIsCutThere) {
  const ArtPicture wide = decode_with(decode_xbin, raw_xbin(kMaxWidth + 904, 1, 16, 0, kMaxWidth + 904)).picture;
  expect_well_formed(wide, "wide");
  EXPECT_EQ(wide.width, kMaxWidth);
  EXPECT_EQ(wide.cells.back(), pattern_cell(kMaxWidth - 1));
  EXPECT_TRUE(wide.cut_short);

  // The header's 16-bit height stays below kMaxRows: no XBin is too long.
}

TEST(XBin, AnEmptyPictureIsWhole) {
  // The four cells in the file lie beyond a picture of no cells, so leaving them out is not a cut.
  // Width 0 also rules out dividing by the width to count rows.
  for (auto [width, height] : {std::pair{0, 25}, std::pair{80, 0}}) {
    const ArtPicture picture = decode_with(decode_xbin, raw_xbin(width, height, 16, 0, 4)).picture;
    expect_well_formed(picture, "empty");
    EXPECT_EQ(picture.rows, 0);
    EXPECT_FALSE(picture.cut_short);
  }
}

TEST(XBin, BytesWithoutTheIdentifierAreNoXBin) {
  for (const std::string_view start : {std::string_view(""), std::string_view("XBIN"), std::string_view("XBIN "),
                                       std::string_view("xbin\x1a", 5), std::string_view("\x1b[0mXBIN\x1a")}) {
    Bytes file = bytes_of(start);
    // The padding makes each file longer than a header, so it is refused for its first five bytes
    // and not for its length.
    append(file, Bytes(20, 0));
    EXPECT_FALSE(decode_with(decode_xbin, file).recognised) << start;
  }
}

// A small compressed file may claim the widest picture and fill it: it
// unfolds to no more than kMaxCells cells, and says where it stopped.
TEST(XBin, AFileThatUnfoldsPastTheMostCellsStopsThere) {
  Bytes file = xbin_header(kMaxWidth, 65535, 16, kCompressed);
  const int runs = 2 * formats::kMaxCells / 64;  // twice the most cells, 64 to a run
  for (int i = 0; i < runs; ++i) append(file, Bytes{0xFF, 'W', 7});
  const ArtPicture picture = decode_with(decode_xbin, file).picture;
  expect_well_formed(picture, "widest");
  EXPECT_EQ(picture.width, kMaxWidth);
  // The division rounds down to whole rows, so the cells may come to fewer than kMaxCells, which
  // is why the next check is an upper bound.
  EXPECT_EQ(picture.rows, formats::kMaxCells / kMaxWidth);
  EXPECT_LE(picture.cells.size(), static_cast<size_t>(formats::kMaxCells));
  EXPECT_TRUE(picture.cut_short);
  EXPECT_NE(picture.problem.find("the rest is not shown"), std::string::npos) << picture.problem;
}

}  // namespace
