// daskview-shot --text on the art formats besides ANSI, the real program on
// real files: the sample files of tools/make_format_samples.py and
// tools/make_stream_samples.py, and files built here, drawn and read back
// with libpng, every pixel of every cell against the cell drawn here from
// the glyph's lines in the file's font (or the VGA's) and its two colours.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fonts/vga_font.h"
#include "tests/formats/format_bytes.h"
#include "tests/support/temp_folder.h"
#include "tests/shot/decoded_file.h"
#include "tests/shot/shot_process.h"

namespace {

using dask_test::ArtPicture;
using dask_test::Bytes;
using dask_test::Cell;
using dask_test::decoded;
using dask_test::Png;
using dask_test::PngColour;
using dask_test::RgbPng;
using dask_test::run_shot;
using dask_test::ShotRun;

// The sixteen text colours of the VGA, on the 8-bit scale.
constexpr PngColour kText[16] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

PngColour png_colour(formats::Colour c) { return {c.red, c.green, c.blue}; }
PngColour png_colour(std::array<uint8_t, 3> six_bits) { return png_colour(dask_test::colour_of(six_bits)); }

// A font as the test draws with it: the file's, or the VGA's.
struct TestFont {
  int height = platform::kGlyphHeight;
  int glyphs = platform::kGlyphCount;
  const std::vector<uint8_t>* lines = nullptr;  // null: the VGA's
  uint8_t line(int glyph, int line0) const {
    if (lines == nullptr) return platform::kVgaFont[static_cast<size_t>(glyph)][static_cast<size_t>(line0)];
    return (*lines)[static_cast<size_t>(glyph * height + line0)];
  }
};

TestFont font_of(const ArtPicture& picture) {
  if (!picture.font) return {};
  return {picture.font->height, picture.font->glyphs, &picture.font->lines};
}

TestFont vga() { return {}; }

// What a cell shows: its glyph in its two colours.
struct CellLook {
  int glyph;
  PngColour foreground, background;
};

// A cell of the decoded picture as the PC showed it: through the file's
// palette or the text colours, bit 7 a bright background with iCE colours,
// else a blink shown in its visible phase.
CellLook look_of(const ArtPicture& picture, const Cell& cell) {
  if (cell.true_colour) return {cell.glyph, png_colour(cell.foreground), png_colour(cell.background)};
  const auto colour = [&](int number) {
    return picture.palette ? png_colour((*picture.palette)[static_cast<size_t>(number)]) : kText[number];
  };
  const int background = picture.ice_colours ? cell.attribute >> 4 : (cell.attribute >> 4) & 0x07;
  return {cell.glyph, colour(cell.attribute & 0x0F), colour(background)};
}

// What differs between the cell at (col0, row0) of `png` and `look` drawn
// in `font`, or "" when every pixel agrees. In 9-dot cells the ninth column
// repeats the eighth for the line codes 192 to 223 of a 256-glyph font.
std::string cell_difference(const RgbPng& png, const TestFont& font, int cell_width, int col0, int row0,
                            const CellLook& look) {
  const bool repeats = font.glyphs == 256 && look.glyph >= 192 && look.glyph <= 223;
  for (int line = 0; line < font.height; ++line) {
    const uint8_t dots = font.line(look.glyph, line);
    for (int x = 0; x < cell_width; ++x) {
      const bool ink = x < 8 ? (dots & (0x80 >> x)) != 0 : repeats && (dots & 0x01) != 0;
      const PngColour want = ink ? look.foreground : look.background;
      const PngColour got = png.at(col0 * cell_width + x, row0 * font.height + line);
      if (got != want)
        return "cell (" + std::to_string(col0) + ", " + std::to_string(row0) + ") glyph " +
               std::to_string(look.glyph) + ", dot (" + std::to_string(x) + ", " + std::to_string(line) + "): " +
               std::to_string(got.red) + "," + std::to_string(got.green) + "," + std::to_string(got.blue) +
               " instead of " + std::to_string(want.red) + "," + std::to_string(want.green) + "," +
               std::to_string(want.blue);
    }
  }
  return "";
}

// The whole picture: as wide as the file, as high as its rows in its font,
// every cell drawn as the decoder read it.
void expect_picture(const RgbPng& png, const ArtPicture& picture, int cell_width, const std::string& what) {
  const TestFont font = font_of(picture);
  ASSERT_EQ(png.width, picture.width * cell_width) << what;
  ASSERT_EQ(png.height, picture.rows * font.height) << what;
  int wrong = 0;
  std::string first;
  for (int row0 = 0; row0 < picture.rows; ++row0)
    for (int col0 = 0; col0 < picture.width; ++col0) {
      const std::string difference =
          cell_difference(png, font, cell_width, col0, row0, look_of(picture, picture.at(col0, row0)));
      if (difference.empty()) continue;
      if (wrong++ == 0) first = difference;
    }
  EXPECT_EQ(wrong, 0) << what << ": first " << first;
}

void write_file(const std::string& name, const Bytes& bytes) {
  std::ofstream out(name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// daskview-shot --text on `name`, its picture read back whole.
RgbPng shot_of(const std::string& name, bool nine = false) {
  std::vector<std::string> args{"--text"};
  if (nine) args.push_back("--nine");
  args.insert(args.end(), {"--", name, name + ".png"});
  const ShotRun run = run_shot(args);
  EXPECT_EQ(run.status, 0) << name << ": " << run.err;
  RgbPng png;
  EXPECT_TRUE(dask_test::read_png_rgb(name + ".png", png)) << name;
  return png;
}

// Both sample scripts' files, in a fresh folder that is the current one.
class SampleFolder {
 public:
  SampleFolder() {
    for (const char* script : {"make_format_samples.py", "make_stream_samples.py"}) {
      const std::string command = std::string("python3 " DASK_SOURCE_DIR "/tools/") + script + " .";
      EXPECT_EQ(std::system(command.c_str()), 0) << command;
    }
  }

 private:
  dask_test::TempFolder folder_;
};

TEST(FormatShot, EveryFormatsFilesAreDrawnCellForCellAsTheirDecodersReadThem) {
  SampleFolder samples;
  struct Case {
    const char* name;
    bool nine;
  };
  const Case cases[] = {
      {"BIN_160.BIN", false},       // 160 columns, no record: blinking
      {"BIN_40.BIN", false},        // 40 columns from the record, iCE colours
      {"BIN_40.BIN", true},         // the line codes' ninth column
      {"XBIN_RAW.XB", false},       // its palette and a font of 8 lines
      {"XBIN_RAW.XB", true},        // the ninth column from the file's font
      {"XBIN_RLE.XB", false},       // 512 glyphs
      {"XBIN_RLE.XB", true},        // 512 glyphs repeat no ninth column
      {"ARTWORX.ADF", false},       // the EGA's 64 colours, its font
      {"ICEDRAW.IDF", false},       // font and palette after the cells
      {"tundra_codes.tnd", false},  // 24-bit colours
      {"tundra_eighty_one.tnd", false},
      {"PICTURE.TND", false},
      {"SHOW.PCB", false},
      {"pcboard_colours.pcb", false},
      {"pcboard_clear.pcb", false},
      {"pcboard_position.pcb", false},
      {"MENU.AVT", false},
      {"avatar_colours.avt", false},
      {"avatar_clear.avt", false},
      {"avatar_moves.avt", false},
      {"RELEASE.NFO", false},
      {"ascii_every_glyph.asc", false},
      {"ascii_text.asc", false},
  };
  for (const Case& c : cases) {
    const std::string what = std::string(c.name) + (c.nine ? " --nine" : "");
    expect_picture(shot_of(c.name, c.nine), decoded(c.name), c.nine ? 9 : 8, what);
  }
}

// What the samples hold by the scripts' own patterns, without the decoder:
// the glyph of a cell through the file's font or the VGA's, and its colours
// through the file's palette or the text colours.
TEST(FormatShot, TheFilesOwnFontPaletteAndColoursShow) {
  SampleFolder samples;
  using dask_test::pattern_attribute;
  using dask_test::pattern_colour;
  using dask_test::pattern_ega_entry;
  using dask_test::pattern_glyph;
  const std::vector<uint8_t> font8 = dask_test::pattern_font(256, 8);
  const std::vector<uint8_t> font16 = dask_test::pattern_font(256, 16);
  const std::vector<uint8_t> font512 = dask_test::pattern_font(512, 16);
  const TestFont xbin_font{8, 256, &font8}, file_font{16, 256, &font16}, font_512{16, 512, &font512};
  // Cell 3 of the patterns: glyph 122, attribute 0xA6, whose bit 7 is set.
  ASSERT_EQ(pattern_attribute(3), 0xA6);
  struct Case {
    const char* what;
    const char* name;
    int width, height;  // of the picture, in pixels
    TestFont font;
    int col0, row0;
    CellLook look;
  };
  const Case cases[] = {
      {"a BIN without a record: 160 columns, blinking", "BIN_160.BIN", 1280, 48, vga(), 3, 0,
       {pattern_glyph(3), kText[6], kText[2]}},
      {"a BIN of 40 with iCE colours", "BIN_40.BIN", 320, 48, vga(), 3, 0, {pattern_glyph(3), kText[6], kText[10]}},
      {"an XBin's font of 8 lines and its palette", "XBIN_RAW.XB", 56, 24, xbin_font, 3, 0,
       {pattern_glyph(3), png_colour(pattern_colour(6)), png_colour(pattern_colour(10))}},
      {"an XBin of 512 glyphs: bit 3 picks the second half", "XBIN_RLE.XB", 160, 48, font_512, 0, 0,
       {0xDB + 256, kText[6], kText[1]}},
      {"ArtWorx: its font, text colours 6 and 10 from EGA registers 20 and 58", "ARTWORX.ADF", 640, 32, file_font, 3,
       0, {pattern_glyph(3), png_colour(pattern_ega_entry(20)), png_colour(pattern_ega_entry(58))}},
      {"iCE Draw: its font and palette", "ICEDRAW.IDF", 320, 48, file_font, 30, 0,
       {0xDB, png_colour(pattern_colour(14)), png_colour(pattern_colour(4))}},
      {"TundraDraw: both 24-bit colours", "tundra_codes.tnd", 640, 48, vga(), 0, 0,
       {'A', {0x11, 0x22, 0x33}, {0x44, 0x55, 0x66}}},
      {"TundraDraw: a foreground and a background code", "tundra_codes.tnd", 640, 48, vga(), 3, 0,
       {'D', {0xFF, 0, 0}, {0, 0, 0xFF}}},
      {"PCBoard @X1F", "SHOW.PCB", 640, 16, vga(), 0, 0, {'H', kText[15], kText[1]}},
      {"Avatar ^V ^A 0x1E", "MENU.AVT", 640, 16, vga(), 1, 0, {'i', kText[14], kText[1]}},
      {"ASCII in light grey", "RELEASE.NFO", 640, 16, vga(), 0, 0, {'H', kText[7], kText[0]}},
  };
  for (const Case& c : cases) {
    const RgbPng png = shot_of(c.name);
    EXPECT_EQ(png.width, c.width) << c.what;
    EXPECT_EQ(png.height, c.height) << c.what;
    if (png.width != c.width || png.height != c.height) continue;
    EXPECT_EQ(cell_difference(png, c.font, 8, c.col0, c.row0, c.look), "") << c.what;
    // The file's own font and palette make a difference to the cell: the
    // VGA's font, or the text colours, would not have drawn it so.
    if (c.font.lines != nullptr && c.look.glyph < 256) {
      EXPECT_NE(cell_difference(png, vga(), 8, c.col0, c.row0, c.look), "") << c.what << ": the VGA's glyph";
    }
  }
  EXPECT_NE(png_colour(pattern_colour(6)), kText[6]);
  EXPECT_NE(png_colour(pattern_ega_entry(20)), kText[6]);
}

// A BIN of one row, 40 wide: a line code whose ninth column shows, and a
// cell of attribute 0x9C, whose background is 9 with iCE colours and 1
// when bit 7 blinks. The letter spacing is the record's flags bits 1-2.
TEST(FormatShot, SauceFlagsChooseICEColoursAndTheCellWidthUnlessNineIsGiven) {
  dask_test::TempFolder folder;
  struct Case {
    const char* what;
    uint8_t flags;
    bool nine;
    int cell_width;
    PngColour background;
  };
  const Case cases[] = {
      {"no flags: 8 dots, blinking", 0x00, false, 8, kText[1]},
      {"iCE colours", 0x01, false, 8, kText[9]},
      {"8-dot letter spacing", 0x03, false, 8, kText[9]},
      {"9-dot letter spacing", 0x04, false, 9, kText[1]},
      {"both bits: nothing said", 0x07, false, 8, kText[9]},
      {"--nine over 8-dot letter spacing", 0x02, true, 9, kText[1]},
  };
  for (const Case& c : cases) {
    Bytes bin;
    for (int col0 = 0; col0 < 40; ++col0) bin.insert(bin.end(), {static_cast<uint8_t>(col0 == 1 ? 0xC4 : 'X'), 0x9C});
    dask_test::append(bin, dask_test::sauce_tail(5, 20, c.flags));
    write_file("FLAGS.BIN", bin);
    const RgbPng png = shot_of("FLAGS.BIN", c.nine);
    const ArtPicture picture = decoded("FLAGS.BIN");
    ASSERT_EQ(png.width, 40 * c.cell_width) << c.what;
    expect_picture(png, picture, c.cell_width, c.what);
    EXPECT_EQ(cell_difference(png, vga(), c.cell_width, 1, 0, {0xC4, kText[12], c.background}), "") << c.what;
  }
  // ANSI keeps SB's layout and takes the record's letter spacing too.
  Bytes ansi = dask_test::bytes_of("Hi");
  dask_test::append(ansi, dask_test::sauce_tail(1, 1, 0x04));
  write_file("NINE.ANS", ansi);
  EXPECT_EQ(shot_of("NINE.ANS").width, 720);
}

// Picture kinds: a palette of its own or the text colours in 4 bits;
// 24-bit colours 8-bit indexed while 256 entries hold them, else RGB. The
// TundraDraw files here write `colours` colours of their own in their first
// row, whose rest is light grey on black: two colours more.
TEST(FormatShot, TrueColourPicturesAreIndexedUpTo256ColoursAndRgbBeyond) {
  dask_test::TempFolder folder;
  const auto tundra = [](int colours) {
    Bytes file{24};
    dask_test::append(file, dask_test::bytes_of("TUNDRA24"));
    // Each code a glyph in two colours of its own.
    for (int i = 0; i < colours / 2; ++i) {
      const auto a = static_cast<uint8_t>(i), b = static_cast<uint8_t>(i >> 8);
      file.insert(file.end(), {6, static_cast<uint8_t>('A' + i % 26), 0, a, b, 1, 0, a, b, 2});
    }
    return file;
  };
  struct Case {
    const char* what;
    int colours;
    int bit_depth, colour_type;
  };
  const Case cases[] = {
      {"128 colours", 126, 8, PNG_COLOR_TYPE_PALETTE},
      {"256 colours", 254, 8, PNG_COLOR_TYPE_PALETTE},
      {"258 colours", 256, 8, PNG_COLOR_TYPE_RGB},
      {"600 colours", 598, 8, PNG_COLOR_TYPE_RGB},
  };
  for (const Case& c : cases) {
    write_file("MANY.TND", tundra(c.colours));
    const RgbPng png = shot_of("MANY.TND");
    Png header;
    ASSERT_TRUE(dask_test::read_png("MANY.TND.png", header)) << c.what;
    EXPECT_EQ(header.bit_depth, c.bit_depth) << c.what;
    EXPECT_EQ(header.colour_type, c.colour_type) << c.what;
    if (c.colour_type == PNG_COLOR_TYPE_PALETTE) {
      EXPECT_EQ(header.palette.size(), static_cast<size_t>(c.colours + 2)) << c.what;
    }
    expect_picture(png, decoded("MANY.TND"), 8, c.what);
  }
  SampleFolder samples;
  for (const char* name : {"XBIN_RAW.XB", "ICEDRAW.IDF", "SHOW.PCB"}) {
    shot_of(name);
    Png header;
    ASSERT_TRUE(dask_test::read_png(std::string(name) + ".png", header)) << name;
    EXPECT_EQ(header.bit_depth, 4) << name;
    EXPECT_EQ(header.palette.size(), 16u) << name;
  }
}

// A file that ends early shows what was there and says what was missing;
// one that holds no cell at all gives no picture.
TEST(FormatShot, AFileCutShortIsDrawnAsFarAsItGoesAndSaysSo) {
  SampleFolder samples;
  Bytes xbin = dask_test::xbin_header(4, 3, 16, 0);
  dask_test::append(xbin, dask_test::pattern_pairs(6));
  write_file("SHORT.XB", xbin);
  const ShotRun cut = run_shot({"--text", "SHORT.XB", "short.png"});
  EXPECT_EQ(cut.status, 0);
  EXPECT_EQ(cut.err, "daskview-shot: SHORT.XB: the XBin header promises 3 rows; the data holds 2\n");
  RgbPng png;
  ASSERT_TRUE(dask_test::read_png_rgb("short.png", png));
  expect_picture(png, decoded("SHORT.XB"), 8, "SHORT.XB");

  write_file("HEADER.XB", dask_test::Bytes{'X', 'B', 'I', 'N', 26, 4, 0});
  const ShotRun empty = run_shot({"--text", "HEADER.XB", "empty.png"});
  EXPECT_EQ(empty.status, 1);
  EXPECT_EQ(empty.err, "daskview-shot: HEADER.XB holds no picture: the file ends inside the XBin header\n");
  EXPECT_FALSE(std::filesystem::exists("empty.png"));
}

}  // namespace
