// Pictures of text as PNG files, read back with libpng: any width (an odd
// one leaves half a byte at the end of each line), any height (a last band
// shorter than the rest), and pictures of many bands joined into one
// stream, each pixel's colour number and the palette as they were.

#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pictures/png_file.h"
#include "fonts/rom_fonts.h"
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

// The data of every IDAT chunk of the file, joined: the zlib stream.
std::vector<uint8_t> image_data(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::vector<uint8_t> stream;
  for (size_t at = 8; at + 12 <= file.size();) {  // past the signature; length, type, data, CRC
    const size_t length = size_t{file[at]} << 24 | size_t{file[at + 1]} << 16 | size_t{file[at + 2]} << 8 | file[at + 3];
    if (length > file.size() - at - 12) break;  // a chunk cut short: the stream then fails to inflate
    if (std::string(file.begin() + static_cast<long>(at) + 4, file.begin() + static_cast<long>(at) + 8) == "IDAT")
      stream.insert(stream.end(), file.begin() + static_cast<long>(at) + 8,
                    file.begin() + static_cast<long>(at + 8 + length));
    at += 12 + length;
  }
  return stream;
}

// libpng takes the pixels without looking at the stream's Adler-32 at its
// end; zlib's inflate checks it. The bands, each summed on a thread of its
// own, must add up to the sum of every stored line, a filter byte and half
// a byte a pixel.
TEST_P(TextPng, StreamEndsWithTheSumOfEveryLine) {
  const SizeCase& c = GetParam();
  dask_test::TempFolder folder;
  std::string reason;
  ASSERT_TRUE(platform::write_png("picture.png", pattern(c.width, c.height), reason)) << reason;
  const std::vector<uint8_t> stream = image_data("picture.png");
  const size_t stored_bytes = static_cast<size_t>(c.height) * (1 + (static_cast<size_t>(c.width) + 1) / 2);
  std::vector<uint8_t> lines(stored_bytes + 1);
  uLongf inflated = static_cast<uLongf>(lines.size());
  EXPECT_EQ(::uncompress(lines.data(), &inflated, stream.data(), static_cast<uLong>(stream.size())), Z_OK);
  EXPECT_EQ(inflated, stored_bytes);
}

INSTANTIATE_TEST_SUITE_P(Sizes, TextPng, ::testing::ValuesIn(kSizeCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(TextPng, RefusesFewerCellsThanThePictureNeeds) {
  dask_test::TempFolder folder;
  const std::vector<uint8_t> cells(2 * 80 * 3 - 1);
  std::string reason;
  EXPECT_FALSE(platform::write_text_png("cells.png", cells, 80, 3, platform::vga_font(), platform::TextLook{}, std::nullopt, reason));
  EXPECT_FALSE(reason.empty());
  EXPECT_FALSE(std::filesystem::exists("cells.png"));
}

// Text in fonts of 8, 14 and 16 lines, and in both cell widths, over more
// than one band: the writer's lines, asked for 16 at a time, cut the rows
// of a 14-line font anywhere, and must come out as draw_text draws the
// whole picture at once.
TEST(TextPng, TextInEveryFontAcrossBandsAsDrawTextDrawsIt) {
  dask_test::TempFolder folder;
  constexpr int kCols = 80, kRows = 43;
  std::vector<uint8_t> cells;
  for (int i = 0; i < kCols * kRows; ++i) {
    cells.push_back(static_cast<uint8_t>(i * 37 + 11));
    cells.push_back(static_cast<uint8_t>(i * 53 + 7));
  }
  for (const platform::RomFont font : {platform::RomFont::Vga, platform::RomFont::Ega, platform::RomFont::EightLine})
    for (const platform::CellWidth width : {platform::CellWidth::Eight, platform::CellWidth::Nine}) {
      const platform::TextFont text_font = platform::rom_font(font);
      SCOPED_TRACE(std::to_string(text_font.height) + " lines, " + std::to_string(static_cast<int>(width)) + " dots");
      platform::TextLook look;
      look.cell_width = width;
      look.cursor_shown = true;
      look.cursor_col0 = 5;
      look.cursor_row0 = 19;  // 14-line rows 18 and 19 straddle the band at line 256
      platform::TextPicture whole;
      platform::draw_text(cells, kCols, kRows, text_font, look, whole);
      std::string reason;
      ASSERT_TRUE(platform::write_text_png("text.png", cells, kCols, kRows, text_font, look, std::nullopt, reason))
          << reason;
      Png png;
      ASSERT_TRUE(dask_test::read_png("text.png", png));
      ASSERT_EQ(png.width, static_cast<png_uint_32>(whole.width));
      ASSERT_EQ(png.height, static_cast<png_uint_32>(kRows * text_font.height));
      EXPECT_EQ(png.pixels, whole.pixels);
    }
}

// A pHYs chunk of no unit with the numbers given, and none unless given.
TEST(TextPng, PixelAspectAsAPhysChunk) {
  dask_test::TempFolder folder;
  const std::vector<uint8_t> cells(2 * 80 * 2, 0x41);
  std::string reason;
  for (const std::optional<platform::PixelAspect> aspect :
       {std::optional<platform::PixelAspect>{}, std::optional(platform::PixelAspect{27, 20}),
        std::optional(platform::PixelAspect{48, 35})}) {
    ASSERT_TRUE(platform::write_text_png("text.png", cells, 80, 2, platform::vga_font(), platform::TextLook{}, aspect,
                                         reason))
        << reason;
    Png png;
    ASSERT_TRUE(dask_test::read_png("text.png", png));
    ASSERT_EQ(png.has_physical, aspect.has_value());
    if (!aspect) continue;
    EXPECT_EQ(png.per_unit_across, aspect->across);
    EXPECT_EQ(png.per_unit_down, aspect->down);
    EXPECT_EQ(png.unit, PNG_RESOLUTION_UNKNOWN);
    EXPECT_EQ(png.height, 32u);  // the pixels stay one a dot
  }
}

}  // namespace
