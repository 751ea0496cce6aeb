// Pictures of text as PNG files, read back with libpng: any width (an odd
// one leaves half a byte at the end of each line), any height (a last band
// shorter than the rest), and pictures of many bands joined into one
// stream, each pixel's colour number and the palette as they were.

#include <gtest/gtest.h>

#include <string>

#include "platform/png_file.h"
#include "tests/support/png_reader.h"
#include "tests/support/temp_folder.h"

namespace {

using dask_test::Png;

// A pattern that differs along both axes, so a line or a nibble out of
// place shows.
platform::TextPicture pattern(int width, int height) {
  platform::TextPicture picture;
  picture.width = width;
  picture.height = height;
  picture.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      picture.pixels[static_cast<size_t>(y * width + x)] = static_cast<uint8_t>((x * 7 + y * 3 + x * y / 5) % 16);
  return picture;
}

struct SizeCase {
  const char* name;
  int width, height;
};

const SizeCase kSizeCases[] = {
    {"OnePixel", 1, 1},
    {"OneNineDotCell", 9, 16},
    {"OddWidthOddHeight", 721, 37},
    {"OneBand", 640, 256},
    {"ManyBandsTheLastShort", 640, 256 * 23 + 17},
    {"ManyBandsOfNineDotCells", 720, 6128},
};

void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }

class TextPng : public ::testing::TestWithParam<SizeCase> {};

TEST_P(TextPng, ReadsBackPixelForPixel) {
  const SizeCase& c = GetParam();
  dask_test::TempFolder folder;
  const platform::TextPicture picture = pattern(c.width, c.height);
  std::string reason;
  ASSERT_TRUE(platform::write_png("picture.png", picture, reason)) << reason;

  Png png;
  ASSERT_TRUE(dask_test::read_png("picture.png", png));
  EXPECT_EQ(png.bit_depth, 4);
  EXPECT_EQ(png.colour_type, PNG_COLOR_TYPE_PALETTE);
  ASSERT_EQ(png.width, static_cast<png_uint_32>(c.width));
  ASSERT_EQ(png.height, static_cast<png_uint_32>(c.height));
  ASSERT_EQ(png.palette.size(), 16u);
  for (size_t i = 0; i < 16; ++i) {
    const platform::Rgb8 colour = platform::text_palette()[i];
    EXPECT_EQ(png.palette[i], (dask_test::PngColour{colour.red, colour.green, colour.blue})) << i;
  }
  ASSERT_EQ(png.pixels.size(), picture.pixels.size());
  int wrong = 0;
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x)
      if (png.at(x, y) != picture.at(x, y) && ++wrong <= 5)
        ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << png.at(x, y) << ", not " << int(picture.at(x, y));
  EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, TextPng, ::testing::ValuesIn(kSizeCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(TextPng, RefusesFewerCellsThanThePictureNeeds) {
  dask_test::TempFolder folder;
  const std::vector<uint8_t> cells(2 * 80 * 3 - 1);
  std::string reason;
  EXPECT_FALSE(platform::write_text_png("cells.png", cells, 80, 3, platform::TextLook{}, reason));
  EXPECT_FALSE(reason.empty());
  EXPECT_FALSE(std::filesystem::exists("cells.png"));
}

}  // namespace
