// The sample files tools/make_format_samples.py writes, read as SB will
// read them: the format told from the file, the SAUCE record taken off,
// the picture decoded; every cell, the font and the palette checked
// against the patterns of format_bytes.h.
//
// The other tests build their files in C++, a table of cases each; this
// one keeps the script honest, since other viewers are compared with
// Dask View over the files it writes.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "formats/formats.h"
#include "tests/formats/format_bytes.h"
#include "tests/formats/picture_checks.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace dask_test;
using formats::Format;

class FormatSamples : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string command =
        "python3 " DASK_SOURCE_DIR "/tools/make_format_samples.py '" + folder.path().string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }

  // The file named `name` read, told and decoded.
  ArtPicture read(const std::string& name, Format expected_format) {
    const std::string text = folder.read(name);
    const Bytes file(text.begin(), text.end());
    EXPECT_FALSE(file.empty()) << name;
    const sauce::Record record = record_in(file);
    EXPECT_EQ(formats::detect_format(file, record, name), expected_format) << name;
    ArtPicture picture;
    EXPECT_TRUE(formats::decode(expected_format, formats::art_data(file, record), record, picture)) << name;
    expect_well_formed(picture, name.c_str());
    EXPECT_FALSE(picture.cut_short) << name << ": " << picture.problem;
    return picture;
  }

  TempFolder folder;
};

void expect_pattern_cells(const ArtPicture& picture, int cells, const std::string& name) {
  for (int i = 0; i < picture.rows * picture.width; ++i)
    EXPECT_EQ(picture.cells[i], i < cells ? pattern_cell(i) : blank()) << name << ", cell " << i;
}

void expect_pattern_palette(const ArtPicture& picture, const std::string& name) {
  ASSERT_TRUE(picture.palette.has_value()) << name;
  for (int k = 0; k < 16; ++k) EXPECT_EQ((*picture.palette)[k], colour_of(pattern_colour(k))) << name << ", colour " << k;
}

TEST_F(FormatSamples, Bin) {
  const ArtPicture plain = read("BIN_160.BIN", Format::Bin);
  EXPECT_EQ(plain.width, 160);
  EXPECT_EQ(plain.rows, 3);
  expect_pattern_cells(plain, 2 * 160 + 10, "BIN_160.BIN");
  EXPECT_FALSE(plain.ice_colours);

  const ArtPicture narrow = read("BIN_40.BIN", Format::Bin);
  EXPECT_EQ(narrow.width, 40);
  EXPECT_EQ(narrow.rows, 3);
  expect_pattern_cells(narrow, 3 * 40, "BIN_40.BIN");
  EXPECT_EQ(narrow.cells[35].glyph, 26) << "a 26 inside the art is a glyph";
  EXPECT_TRUE(narrow.ice_colours);
}

TEST_F(FormatSamples, XBin) {
  const ArtPicture raw = read("XBIN_RAW.XB", Format::XBin);
  EXPECT_EQ(raw.width, 7);
  EXPECT_EQ(raw.rows, 3);
  expect_pattern_cells(raw, 21, "XBIN_RAW.XB");
  expect_pattern_palette(raw, "XBIN_RAW.XB");
  ASSERT_TRUE(raw.font.has_value());
  EXPECT_EQ(raw.font->height, 8);
  EXPECT_EQ(raw.font->lines, pattern_font(256, 8));
  EXPECT_TRUE(raw.ice_colours);

  // Stretches of six cells: one pair, one character, one attribute, neither.
  const ArtPicture runs = read("XBIN_RLE.XB", Format::XBin);
  EXPECT_EQ(runs.width, 20);
  ASSERT_EQ(runs.rows, 3);
  for (int i = 0; i < 60; ++i) {
    const int at = i % 6;
    uint8_t glyph = 0, attribute = 0;
    switch (i / 6 % 4) {
      case 0: glyph = 0xDB, attribute = 0x1E; break;
      case 1: glyph = 0xB1, attribute = static_cast<uint8_t>((at * 16 + 7) % 256); break;
      case 2: glyph = static_cast<uint8_t>('a' + at), attribute = 0x4F; break;
      default: glyph = pattern_glyph(i), attribute = pattern_attribute(i); break;
    }
    // 512 glyphs: attribute bit 3 picks the font's second half.
    const Cell expected = (attribute & 0x08) != 0 ? cell(glyph + 256, attribute & ~0x08) : cell(glyph, attribute);
    EXPECT_EQ(runs.cells[i], expected) << "cell " << i;
  }
  ASSERT_TRUE(runs.font.has_value());
  EXPECT_EQ(runs.font->glyphs, 512);
  EXPECT_EQ(runs.font->lines, pattern_font(512, 16));
  EXPECT_FALSE(runs.palette.has_value());
}

TEST_F(FormatSamples, ArtWorx) {
  const ArtPicture picture = read("ARTWORX.ADF", Format::ArtWorx);
  EXPECT_EQ(picture.width, 80);
  EXPECT_EQ(picture.rows, 2);
  expect_pattern_cells(picture, 110, "ARTWORX.ADF");
  ASSERT_TRUE(picture.palette.has_value());
  EXPECT_EQ((*picture.palette)[6], colour_of(pattern_ega_entry(20)));
  EXPECT_EQ((*picture.palette)[15], colour_of(pattern_ega_entry(63)));
  ASSERT_TRUE(picture.font.has_value());
  EXPECT_EQ(picture.font->lines, pattern_font(256, 16));
}

TEST_F(FormatSamples, IceDraw) {
  const ArtPicture picture = read("ICEDRAW.IDF", Format::IceDraw);
  EXPECT_EQ(picture.width, 40);
  ASSERT_EQ(picture.rows, 3);
  for (int i = 0; i < 120; ++i)
    EXPECT_EQ(picture.cells[i], i >= 30 && i < 40 ? cell(0xDB, 0x4E) : pattern_cell(i)) << "cell " << i;
  expect_pattern_palette(picture, "ICEDRAW.IDF");
  ASSERT_TRUE(picture.font.has_value());
  EXPECT_EQ(picture.font->lines, pattern_font(256, 16));
}

TEST(FormatDispatch, AnsiStaysWithSbsOwnLayout) {
  ArtPicture picture;
  const Bytes data = bytes_of("\x1b[0mHello");
  EXPECT_FALSE(formats::decode(Format::Ansi, data, no_record(), picture));
}

}  // namespace
