// ArtWorx: its version byte, 64-entry palette of which the EGA's default
// registers pick the 16 text colours, 8 x 16 font, and cells 80 wide.

#include <gtest/gtest.h>

#include "formats/formats.h"
#include "tests/formats/format_bytes.h"
#include "tests/formats/picture_checks.h"

namespace {

using namespace dask_test;
using formats::decode_artworx;

// Builds ArtWorx files from generated patterns and checks what decode_artworx makes of them, whole
// and cut at each possible length. The helpers write the parts in file order and the tests compare
// with the same patterns, so a part read from the wrong place shows as wrong cells, colours or
// font lines. The cells start at 4289: one version byte, 64 palette entries of 3 bytes, then 256
// glyphs of 16 lines.
constexpr size_t kCellsAt = 1 + 192 + 4096;

Bytes ega_palette() {
  Bytes palette;
  for (int e = 0; e < 64; ++e)
    for (uint8_t value : pattern_ega_entry(e)) palette.push_back(value);
  return palette;
}

Bytes artworx(int cells, uint8_t version = 1) {
  Bytes file{version};
  append(file, ega_palette());
  append(file, pattern_font(256, 16));
  append(file, pattern_pairs(cells));
  return file;
}

TEST(ArtWorx, EveryCellIn80Columns) {
  const Decoded decoded = decode_with(decode_artworx, artworx(80 + 30));
  ASSERT_TRUE(decoded.recognised);
  const ArtPicture& picture = decoded.picture;
  expect_well_formed(picture, "adf");
  EXPECT_EQ(picture.width, 80);
  ASSERT_EQ(picture.rows, 2);
  // The 110 cells fill row 0 and 30 columns of row 1; cells 110 to 159 must be there and blank.
  for (int i = 0; i < 160; ++i) EXPECT_EQ(picture.cells[i], i < 110 ? pattern_cell(i) : blank()) << "cell " << i;
  EXPECT_TRUE(picture.ice_colours) << "ArtWorx drew with sixteen backgrounds";
  EXPECT_FALSE(picture.cut_short);
}

TEST(ArtWorx, TheTextColoursAreThePaletteEntriesOfTheEgasRegisters) {
  const ArtPicture picture = decode_with(decode_artworx, artworx(1)).picture;
  ASSERT_TRUE(picture.palette.has_value());
  // Colour 6 comes from entry 20 and colours 8 to 15 from entries 56 to 63, so a decoder that took
  // the first sixteen entries would fail here.
  const int registers[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
  for (int k = 0; k < 16; ++k)
    EXPECT_EQ((*picture.palette)[k], colour_of(pattern_ega_entry(registers[k]))) << "colour " << k;
}

TEST(ArtWorx, TheFontIsTheFilesOwn) {
  const ArtPicture picture = decode_with(decode_artworx, artworx(1)).picture;
  ASSERT_TRUE(picture.font.has_value());
  EXPECT_EQ(picture.font->height, 16);
  EXPECT_EQ(picture.font->glyphs, 256);
  EXPECT_EQ(picture.font->lines, pattern_font(256, 16));
}

TEST(ArtWorx, AnyVersionByteIsRead) {
  for (int version : {0, 1, 2, 255})
    EXPECT_EQ(decode_with(decode_artworx, artworx(1, static_cast<uint8_t>(version))).picture.cells[0], pattern_cell(0))
        << "version " << version;
}

TEST(ArtWorx, AFileCutAtAnyByteShowsWhatItHoldsAndSaysSo) {
  const Bytes whole = artworx(80 + 3);
  const ArtPicture full = decode_with(decode_artworx, whole).picture;
  for (size_t size = 0; size <= whole.size(); ++size) {
    const std::string note = "the first " + std::to_string(size) + " bytes";
    const Decoded cut = decode_with(decode_artworx, first_bytes(whole, size));
    ASSERT_TRUE(cut.recognised) << note;
    expect_well_formed(cut.picture, note.c_str());
    const bool inside_the_header = size < kCellsAt;
    // Past the header an odd remainder is half a cell: 4290 bytes are cut short, while 4289 hold
    // no cell and 4291 hold one, and neither counts as cut.
    EXPECT_EQ(cut.picture.cut_short, inside_the_header || (size - kCellsAt) % 2 == 1) << note;
    // Palette and font come together or not at all: at 193 bytes the palette is complete, yet the
    // picture gets neither until the font is too.
    EXPECT_EQ(cut.picture.palette.has_value(), !inside_the_header) << note;
    EXPECT_EQ(cut.picture.font.has_value(), !inside_the_header) << note;
    expect_beginning_of(cut.picture, full, note.c_str());
  }
}

TEST(ArtWorx, WhatIsMissingIsSaid) {
  // The sizes sit on the boundaries: 192 lacks the last palette byte, 193 has the palette but no
  // font byte, and kCellsAt + 1 holds a character without its attribute.
  struct Case {
    size_t size;
    const char* problem;
  } cases[] = {
      {0, "the file ends inside the ArtWorx palette"},
      {192, "the file ends inside the ArtWorx palette"},
      {193, "the file ends inside the ArtWorx font"},
      {kCellsAt - 1, "the file ends inside the ArtWorx font"},
      {kCellsAt + 1, "the file ends between a character and its attribute"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(decode_with(decode_artworx, first_bytes(artworx(2), c.size)).picture.problem, c.problem) << c.size;
}

}  // namespace
