// daskview-shot --text on files whose SAUCE record names a font or asks for
// a legacy monitor's aspect, the real program on real files read back with
// libpng: an ANSI file and a BIN drawn in the font named, a row as many
// lines high as its glyphs and each cell's dots those of the font's table;
// an XBin's own font over any name; and a pHYs chunk of the monitor's
// pixel shape only where the flags ask for it.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "render/pixel_shape.h"
#include "fonts/rom_fonts.h"
#include "tests/formats/format_bytes.h"
#include "tests/support/temp_folder.h"
#include "tests/shot/against_ansilove.h"
#include "tests/shot/shot_process.h"

namespace {

using dask_test::Bytes;
using dask_test::Png;
using platform::RomFont;

constexpr uint8_t kCharacter = 1, kAnsi = 1, kBinaryText = 5, kXBin = 6;
constexpr uint8_t kLegacyAspect = 0x08, kSquarePixels = 0x10, kNineDots = 0x04;
constexpr int kTypeNameAt = 106, kTypeNameBytes = 22;

// `art` with the tail a drawing program appends, its record naming `font`.
Bytes with_record(Bytes art, uint8_t data_type, uint8_t file_type, const std::string& font, uint8_t flags) {
  Bytes tail = dask_test::sauce_tail(data_type, file_type, flags);
  const size_t record_at = tail.size() - sauce::kRecordBytes;
  for (size_t i = 0; i < font.size() && i < kTypeNameBytes; ++i)
    tail[record_at + kTypeNameAt + i] = static_cast<uint8_t>(font[i]);
  dask_test::append(art, tail);
  return art;
}

void write_file(const std::string& name, const Bytes& bytes) {
  std::ofstream out(name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Png shot_of(const std::string& name, bool nine = false) {
  std::vector<std::string> args{"--text"};
  if (nine) args.push_back("--nine");
  args.insert(args.end(), {name, name + ".png"});
  const dask_test::ShotRun run = dask_test::run_shot(args);
  EXPECT_EQ(run.status, 0) << name << ": " << run.err;
  Png png;
  EXPECT_TRUE(dask_test::read_png(name + ".png", png)) << name;
  return png;
}

// A font's lines, glyph after glyph, and its height.
struct FontLines {
  int height;
  std::vector<uint8_t> lines;
  uint8_t line(int glyph, int line0) const { return lines[static_cast<size_t>(glyph * height + line0)]; }
};

FontLines rom_lines(RomFont font, platform::GlyphPage page) {
  const platform::TextFont text_font = platform::rom_font(font, page);
  return {text_font.height, {text_font.lines.begin(), text_font.lines.end()}};
}

// "" when cell (col0, row0) of an 8-dot picture shows `glyph` of `font` in
// colour numbers `ink` on `paper`, else the first dot that does not.
std::string cell_fault(const Png& png, const FontLines& font, int col0, int row0, int glyph, int ink, int paper) {
  for (int line = 0; line < font.height; ++line)
    for (int x = 0; x < 8; ++x) {
      const int want = (font.line(glyph, line) & (0x80 >> x)) != 0 ? ink : paper;
      const int got = png.at(col0 * 8 + x, row0 * font.height + line);
      if (got != want)
        return "cell (" + std::to_string(col0) + ", " + std::to_string(row0) + "), glyph " + std::to_string(glyph) +
               ", dot (" + std::to_string(x) + ", " + std::to_string(line) + "): " + std::to_string(got);
    }
  return "";
}

// The glyphs the files below show: symbols, letters, the three codes the
// 14- and 8-line fonts take from page 850 (ø, Ø and ¤ in page 865), blocks
// and lines, and codes that are letters in page 850.
const std::vector<uint8_t> kCodes = {0x01, 0x03, 'A',  'g',  0x9B, 0x9D, 0xAF, 0x82,
                                     0xB1, 0xB5, 0xC4, 0xC5, 0xD2, 0xDB, 0xDC, 0xFE};

struct NamedCase {
  const char* type_name;
  RomFont drawn;
  platform::GlyphPage page = platform::GlyphPage::Cp437;
};

const NamedCase kNamedCases[] = {
    {"IBM VGA50", RomFont::EightLine},
    {"IBM EGA", RomFont::Ega},
    {"ibm ega43 850", RomFont::EightLine, platform::GlyphPage::Cp850},
    {"IBM VGA", RomFont::Vga},
    {"IBM VGA25G", RomFont::Vga},      // no 19-line font: the VGA's
    {"Amiga Topaz 2+", RomFont::Vga, platform::GlyphPage::Topaz},  // Topaz 1 stands in
    {"Amiga Topaz 1", RomFont::Vga, platform::GlyphPage::Topaz},
    {"C64 PETSCII unshifted", RomFont::Vga},  // not carried: the VGA's
    {"Nothing we know", RomFont::Vga},
    {"IBM EGA 850", RomFont::Ega, platform::GlyphPage::Cp850},
    {"IBM VGA 865", RomFont::Vga, platform::GlyphPage::Cp865},
    {"IBM VGA50 850", RomFont::EightLine, platform::GlyphPage::Cp850},
    {"IBM VGA 866", RomFont::Vga, platform::GlyphPage::Cp866},
    {"IBM EGA 866", RomFont::Vga, platform::GlyphPage::Cp866},  // carried in 16 lines only
    {"IBM EGA43 737", RomFont::EightLine, platform::GlyphPage::Cp737},
    {"IBM EGA 857", RomFont::Ega, platform::GlyphPage::Cp857},
    {"IBM VGA MIK", RomFont::Vga, platform::GlyphPage::Mik},
    {"IBM VGA 852", RomFont::Vga},  // a page not carried: 437's glyphs
};

// Two rows of the codes above (in the code page named, where carried): the
// ANSI file in SB's light grey on black,
// rows ended by CR LF; the BIN 40 cells wide in yellow on blue.
TEST(FontShot, AnsiAndBinFilesAreDrawnInTheFontTheirRecordNames) {
  dask_test::TempFolder folder;
  for (const NamedCase& c : kNamedCases) {
    SCOPED_TRACE(c.type_name);
    const FontLines font = rom_lines(c.drawn, c.page);

    Bytes ansi;
    for (int row = 0; row < 2; ++row) {
      ansi.insert(ansi.end(), kCodes.begin(), kCodes.end());
      dask_test::append(ansi, dask_test::bytes_of("\r\n"));
    }
    write_file("NAMED.ANS", with_record(ansi, kCharacter, kAnsi, c.type_name, 0));
    const Png ansi_png = shot_of("NAMED.ANS");
    EXPECT_EQ(ansi_png.width, 640u);
    ASSERT_EQ(ansi_png.height, static_cast<png_uint_32>(2 * font.height));
    for (int row0 = 0; row0 < 2; ++row0)
      for (size_t col0 = 0; col0 < kCodes.size(); ++col0)
        EXPECT_EQ(cell_fault(ansi_png, font, static_cast<int>(col0), row0, kCodes[col0], 7, 0), "");

    Bytes bin;
    for (int i = 0; i < 80; ++i) bin.insert(bin.end(), {kCodes[static_cast<size_t>(i) % kCodes.size()], 0x1E});
    write_file("NAMED.BIN", with_record(bin, kBinaryText, 20, c.type_name, 0));  // 2 * 20 columns
    const Png bin_png = shot_of("NAMED.BIN");
    EXPECT_EQ(bin_png.width, 320u);
    ASSERT_EQ(bin_png.height, static_cast<png_uint_32>(2 * font.height));
    for (int i = 0; i < 80; ++i)
      EXPECT_EQ(cell_fault(bin_png, font, i % 40, i / 40, kCodes[static_cast<size_t>(i) % kCodes.size()], 14, 1), "");
  }
}

// An XBin's own font of 6 lines, whatever font its record names.
TEST(FontShot, AnXBinsOwnFontWinsOverTheNamedOne) {
  dask_test::TempFolder folder;
  constexpr int kWidth = 4, kRows = 2, kHeight = 6;
  Bytes xbin = dask_test::xbin_header(kWidth, kRows, kHeight, 0x02);  // a font, no palette
  dask_test::append(xbin, dask_test::pattern_font(256, kHeight));
  dask_test::append(xbin, dask_test::pattern_pairs(kWidth * kRows));
  for (const char* type_name : {"IBM EGA", "IBM VGA50", ""}) {
    SCOPED_TRACE(type_name);
    write_file("OWN.XB", with_record(xbin, kXBin, 0, type_name, 0));
    const Png png = shot_of("OWN.XB");
    ASSERT_EQ(png.height, static_cast<png_uint_32>(kRows * kHeight));
    FontLines own{kHeight, {}};
    for (int glyph = 0; glyph < 256; ++glyph)
      for (int line = 0; line < kHeight; ++line) own.lines.push_back(dask_test::pattern_font_line(glyph, line));
    for (int i = 0; i < kWidth * kRows; ++i) {
      const uint8_t attribute = dask_test::pattern_attribute(i);
      const int ink = attribute & 0x0F, paper = (attribute >> 4) & 0x07;  // bit 7 blinks
      if (ink == paper) continue;
      EXPECT_EQ(cell_fault(png, own, i % kWidth, i / kWidth, dask_test::pattern_glyph(i), ink, paper), "");
    }
  }
}

// The pHYs chunk: only with the legacy-aspect bits, and then the shape of
// the dots of the text mode the picture was drawn for: 80 columns of its
// cell width across the named font's scan lines, on a 4:3 monitor.
TEST(FontShot, TheLegacyAspectFlagGivesThePixelsTheMonitorsShape) {
  dask_test::TempFolder folder;
  Bytes xbin = dask_test::xbin_header(2, 1, 8, 0x02);
  dask_test::append(xbin, dask_test::pattern_font(256, 8));
  dask_test::append(xbin, dask_test::pattern_pairs(2));
  const Bytes ansi = dask_test::bytes_of("Hi\r\n");
  const Bytes bin = {'H', 7, 'i', 7};
  struct Case {
    const char* what;
    Bytes file;
    const char* name;  // of the file, which tells its format
    bool nine;
    std::optional<platform::PixelAspect> aspect;
    png_uint_32 height;  // one row: the pixels stay one a dot
  };
  const Case cases[] = {
      {"no record", ansi, "A.ANS", false, std::nullopt, 16},
      {"no flags", with_record(ansi, kCharacter, kAnsi, "IBM EGA", 0), "A.ANS", false, std::nullopt, 14},
      {"square pixels", with_record(ansi, kCharacter, kAnsi, "", kSquarePixels), "A.ANS", false, std::nullopt, 16},
      {"both bits: nothing said", with_record(ansi, kCharacter, kAnsi, "", kLegacyAspect | kSquarePixels), "A.ANS",
       false, std::nullopt, 16},
      {"VGA, 8 dots: 640 x 400", with_record(ansi, kCharacter, kAnsi, "", kLegacyAspect), "A.ANS", false,
       platform::PixelAspect{6, 5}, 16},
      {"VGA, 9 dots from the record: 720 x 400",
       with_record(ansi, kCharacter, kAnsi, "IBM VGA", kLegacyAspect | kNineDots), "A.ANS", false,
       platform::PixelAspect{27, 20}, 16},
      {"VGA, --nine", with_record(ansi, kCharacter, kAnsi, "", kLegacyAspect), "A.ANS", true,
       platform::PixelAspect{27, 20}, 16},
      {"EGA: 640 x 350", with_record(ansi, kCharacter, kAnsi, "IBM EGA", kLegacyAspect), "A.ANS", false,
       platform::PixelAspect{48, 35}, 14},
      {"EGA43 in 9 dots: 720 x 350", with_record(ansi, kCharacter, kAnsi, "IBM EGA43", kLegacyAspect), "A.ANS", true,
       platform::PixelAspect{54, 35}, 8},
      {"VGA50: 640 x 400", with_record(ansi, kCharacter, kAnsi, "IBM VGA50", kLegacyAspect), "A.ANS", false,
       platform::PixelAspect{6, 5}, 8},
      {"a BIN named EGA", with_record(bin, kBinaryText, 1, "IBM EGA", kLegacyAspect), "A.BIN", false,
       platform::PixelAspect{48, 35}, 14},
      {"a BIN without the flag", with_record(bin, kBinaryText, 1, "IBM EGA", 0), "A.BIN", false, std::nullopt, 14},
      {"an XBin's own font: the VGA's 400 lines", with_record(xbin, kXBin, 0, "IBM EGA", kLegacyAspect), "A.XB",
       false, platform::PixelAspect{6, 5}, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_file(c.name, c.file);
    const Png png = shot_of(c.name, c.nine);
    EXPECT_EQ(png.height, c.height);
    ASSERT_EQ(png.has_physical, c.aspect.has_value());
    if (!c.aspect) continue;
    EXPECT_EQ(png.per_unit_across, c.aspect->across);
    EXPECT_EQ(png.per_unit_down, c.aspect->down);
    EXPECT_EQ(png.unit, PNG_RESOLUTION_UNKNOWN);
  }
}

}  // namespace

namespace {

// Every glyph of each font that ansilove draws for the name its record
// names (-S): the sample of tools/make_font_samples.py, all 256 codes 16 to
// a row, drawn by both, the same picture size and each glyph's pixels the
// same. The names are those ansilove knows: the VGA's 80 x 25 and 80 x 50
// of 437 and the VGA's code pages; for every other name it draws 437's
// 80 x 25. A glyph listed here differs, for the reason README.md gives.
TEST(FontShot, EveryGlyphOfEachCodePageIsAnsilovesDotForDot) {
  if (std::system("command -v ansilove >/dev/null 2>&1") != 0) GTEST_SKIP() << "ansilove is not installed";
  dask_test::TempFolder folder;
  struct Case {
    const char* type_name;
    std::vector<int> differing;  // codes README.md lists
    std::vector<std::string> ansilove = {"-S"};
    bool glyph_for_glyph = true;  // else the picture's size alone
  };
  // Codes from `first` to `last`, and those of `more`.
  const auto codes = [](std::vector<int> more, int first = 0, int last = -1) {
    for (int code = first; code <= last; ++code) more.push_back(code);
    std::sort(more.begin(), more.end());
    return more;
  };
  // The VGA's own font is console-data's default8x16, drawn in another
  // hand than IBM's at these codes; console-data's cp865-8x8, which the
  // 8-line 437 is gathered from, draws æ so too.
  const std::vector<int> vga437 = {29,  45,  48,  64,  77,  84,  86,  87,  88,  89,  90,  96,  102, 109, 118,
                                   119, 120, 124, 126, 128, 135, 143, 144, 145, 155, 157, 158, 159, 166, 167,
                                   171, 172, 227, 228, 230, 232, 233, 241, 244, 245, 246, 250, 252, 253, 254};
  const Case cases[] = {
      {"IBM VGA", vga437},    {"IBM VGA 437", vga437}, {"IBM VGA50", {145}}, {"IBM VGA50 437", {145}},
      {"IBM VGA 737", {}},    {"IBM VGA 850", {}},     {"IBM VGA 857", {}}, {"IBM VGA 865", {}},
      {"IBM VGA 866", {}},
      // ansilove draws no Topaz for "Amiga Topaz 1" (its 80 x 25 instead):
      // its Kickstart 1 Topaz is -f topaz500.
      // fonts-amiga's outlines draw these glyphs otherwise than ansilove's
      // Topaz, and have none for Latin-1's controls, 127 to 159.
      {"Amiga Topaz 1", codes({38, 64, 96, 113, 123, 180, 184, 209, 228}, 127, 159), {"-f", "topaz500", "-c", "16"}},
      {"Amiga Topaz 1+",
       codes({37, 38, 40, 41, 45, 47, 60, 61, 62, 64, 91, 92, 93, 94, 95, 96, 113, 123, 124, 125, 172, 175, 180, 183,
              184, 209, 228, 254},
             127, 159)},
      // Kickstart 2's Topaz, drawn anew, is in no Debian package: Topaz 1
      // stands in, the same size.
      {"Amiga Topaz 2", {}, {"-S"}, false},
      {"Amiga Topaz 2+", {}, {"-S"}, false},
  };
  std::string command = "python3 " DASK_SOURCE_DIR "/tools/make_font_samples.py .";
  for (const Case& c : cases) command += std::string(" '") + c.type_name + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type_name);
    std::string file = c.type_name;
    for (char& ch : file) ch = ch == ' ' ? '_' : ch == '+' ? 'P' : ch;
    file += ".BIN";
    const dask_test::ShotRun run = dask_test::run_shot({"--text", file, file + ".ours.png"});
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_TRUE(dask_test::run_ansilove(c.ansilove, file, file + ".ansilove.png"));
    dask_test::RgbPng ours, theirs;
    ASSERT_TRUE(dask_test::read_png_rgb(file + ".ours.png", ours));
    ASSERT_TRUE(dask_test::read_png_rgb(file + ".ansilove.png", theirs));
    ASSERT_EQ(ours.width, theirs.width);
    ASSERT_EQ(ours.height, theirs.height);
    if (!c.glyph_for_glyph) continue;
    const int height = ours.height / 16;
    std::vector<int> differing;
    for (int code = 0; code < 256; ++code) {
      bool same = true;
      for (int y = 0; y < height && same; ++y)
        for (int x = 0; x < 8 && same; ++x) {
          const int px = code % 16 * 8 + x, py = code / 16 * height + y;
          const dask_test::PngColour a = ours.at(px, py), b = theirs.at(px, py);
          same = a.red == b.red && a.green == b.green && a.blue == b.blue;
        }
      if (!same) differing.push_back(code);
    }
    std::string listed;
    for (const int code : differing) listed += " " + std::to_string(code);
    EXPECT_EQ(differing, c.differing) << "the glyphs that differ:" << listed;
  }
}

}  // namespace

namespace {

// A font we do not carry is said in one line on standard error, and drawn
// in the one it names; a name of blanks or control bytes is no name: the
// VGA's, unsaid.
TEST(FontShot, AFallbackIsSaidInOneLineAndDrawnInTheFallback) {
  dask_test::TempFolder folder;
  struct Case {
    std::string type_name;
    const char* said;  // "" for nothing on standard error
    RomFont drawn;
    platform::GlyphPage page = platform::GlyphPage::Cp437;
  };
  const Case cases[] = {
      {"Amiga MicroKnight", "daskview-shot: F.BIN: font \"Amiga MicroKnight\" is not carried: drawn in Amiga Topaz 1\n",
       RomFont::Vga, platform::GlyphPage::Topaz},
      {"Atari ATASCII", "daskview-shot: F.BIN: font \"Atari ATASCII\" is not carried: drawn in IBM VGA\n",
       RomFont::Vga},
      {"IBM EGA 852", "daskview-shot: F.BIN: font \"IBM EGA 852\" is not carried: drawn in IBM EGA\n", RomFont::Ega},
      {"IBM VGA50 866", "daskview-shot: F.BIN: font \"IBM VGA50 866\" is not carried: drawn in IBM VGA 866\n",
       RomFont::Vga, platform::GlyphPage::Cp866},
      {"Cour\x1b[2Jier", "daskview-shot: F.BIN: font \"Cour\\x1b[2Jier\" is not one we know: drawn in IBM VGA\n",
       RomFont::Vga},
      {std::string(22, ' '), "", RomFont::Vga},
      {"\x01\x02\x1b\x7f\x10\x1f", "", RomFont::Vga},
      {"IBM VGA 866", "", RomFont::Vga, platform::GlyphPage::Cp866},
  };
  Bytes bin;
  for (int code = 0; code < 256; ++code) bin.insert(bin.end(), {static_cast<uint8_t>(code), 0x07});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type_name);
    write_file("F.BIN", with_record(bin, kBinaryText, 8, c.type_name, 0));  // 16 columns
    const dask_test::ShotRun run = dask_test::run_shot({"--text", "F.BIN", "F.png"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, c.said);
    Png png;
    ASSERT_TRUE(dask_test::read_png("F.png", png));
    const FontLines font = rom_lines(c.drawn, c.page);
    ASSERT_EQ(png.height, static_cast<png_uint_32>(16 * font.height));
    for (int code = 0; code < 256; ++code) EXPECT_EQ(cell_fault(png, font, code % 16, code / 16, code, 7, 0), "");
  }
}

}  // namespace

namespace {

// --font NAME over the record's font: a record's name or ansilove's short
// one, drawn in that font (in the fallback, said in one line, where it is
// not carried); --font list names every font it takes, each of them taken.
TEST(FontShot, TheFontOptionDrawsOverTheRecordsFontAndListNamesEachItTakes) {
  dask_test::TempFolder folder;
  Bytes bin;
  for (int code = 0; code < 256; ++code) bin.insert(bin.end(), {static_cast<uint8_t>(code), 0x07});
  write_file("F.BIN", with_record(bin, kBinaryText, 8, "IBM VGA", 0));
  struct Case {
    const char* font;
    const char* said;
    RomFont drawn;
    platform::GlyphPage page = platform::GlyphPage::Cp437;
    bool nine = false;
  };
  const Case cases[] = {
      {"cp866", "", RomFont::Vga, platform::GlyphPage::Cp866},
      {"IBM EGA 850", "", RomFont::Ega, platform::GlyphPage::Cp850},
      {"80x50", "", RomFont::EightLine},
      {"topaz500", "", RomFont::Vga, platform::GlyphPage::Topaz, true},  // 8 dots wide even with --nine
      {"topaz+", "daskview-shot: F.BIN: font \"topaz+\" is not carried: drawn in Amiga Topaz 1\n", RomFont::Vga,
       platform::GlyphPage::Topaz},
      {"terminus", "daskview-shot: F.BIN: font \"terminus\" is not carried: drawn in IBM VGA\n", RomFont::Vga},
      {"cp852", "daskview-shot: F.BIN: font \"cp852\" is not carried: drawn in IBM VGA\n", RomFont::Vga},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.font);
    std::vector<std::string> args{"--text", "--font", c.font};
    if (c.nine) args.push_back("--nine");
    args.insert(args.end(), {"F.BIN", "F.png"});
    const dask_test::ShotRun run = dask_test::run_shot(args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, c.said);
    Png png;
    ASSERT_TRUE(dask_test::read_png("F.png", png));
    const FontLines font = rom_lines(c.drawn, c.page);
    EXPECT_EQ(png.width, 128u);
    ASSERT_EQ(png.height, static_cast<png_uint_32>(16 * font.height));
    for (int code = 0; code < 256; ++code) EXPECT_EQ(cell_fault(png, font, code % 16, code / 16, code, 7, 0), "");
  }

  const dask_test::ShotRun list = dask_test::run_shot({"--font", "list"});
  ASSERT_EQ(list.status, 0) << list.err;
  std::vector<std::string> names;
  for (size_t start = 0, end; (end = list.out.find('\n', start)) != std::string::npos; start = end + 1)
    names.push_back(list.out.substr(start, end - start));
  // Every name a record may hold that the decoders read, and the short ones.
  for (const NamedCase& c : kNamedCases) {
    if (std::string(c.type_name) == "Nothing we know" || std::string(c.type_name) == "ibm ega43 850") continue;
    EXPECT_NE(std::find(names.begin(), names.end(), c.type_name), names.end()) << c.type_name;
  }
  for (const char* name : {"IBM EGA43 MIK", "Amiga mOsOul", "C64 PETSCII shifted", "Atari ATASCII", "80x25", "80x50",
                           "cp737", "topaz", "topaz+", "topaz500", "microknight+", "pot-noodle", "spleen"})
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
  for (const std::string& name : names) {
    const dask_test::ShotRun run = dask_test::run_shot({"--text", "--font", name, "F.BIN", "F.png"});
    EXPECT_EQ(run.status, 0) << name << ": " << run.err;
  }
  // A name it does not take, and --font where it has no use.
  const dask_test::ShotRun unknown = dask_test::run_shot({"--text", "--font", "Courier", "F.BIN", "F.png"});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_EQ(unknown.err.rfind("daskview-shot: unknown font \"Courier\" (daskview-shot --font list names them)\n", 0),
            0u)
      << unknown.err;
  EXPECT_EQ(dask_test::run_shot({"--font", "cp866", "F.BIN", "F.png"}).status, 2);
  EXPECT_EQ(dask_test::run_shot({"--font", "list", "F.BIN"}).status, 2);
}

// --aspect: ansilove -d's picture size for the same file (27 lines for
// every 20, the width as it was), in square pixels.
TEST(FontShot, TheAspectFlagGivesAnsilovesDosPictureSize) {
  if (std::system("command -v ansilove >/dev/null 2>&1") != 0) GTEST_SKIP() << "ansilove is not installed";
  dask_test::TempFolder folder;
  Bytes bin;
  for (int code = 0; code < 256; ++code) bin.insert(bin.end(), {static_cast<uint8_t>(code), 0x1E});
  std::string rows;
  for (int row = 0; row < 25; ++row) rows += "\x1b[1;3" + std::to_string(row % 7 + 1) + "mrow " + std::to_string(row) + "\r\n";
  struct Case {
    const char* name;
    Bytes file;
    std::vector<std::string> ansilove;
  };
  const Case cases[] = {
      {"ONE.ANS", dask_test::bytes_of("Hi\r\n"), {"-d"}},
      {"TWO.ANS", dask_test::bytes_of("Hi\r\nthere\r\n"), {"-d"}},
      {"ROWS.ANS", dask_test::bytes_of(rows), {"-d"}},
      {"HALF.ANS", with_record(dask_test::bytes_of(rows), kCharacter, kAnsi, "IBM VGA50", 0), {"-d", "-S"}},
      // ansilove -S takes a BIN's width from TInfo1, which this record leaves 0: it is given.
      {"GLYPHS.BIN", with_record(bin, kBinaryText, 8, "IBM VGA", 0), {"-d", "-c", "16"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_file(c.name, c.file);
    const dask_test::ShotRun run = dask_test::run_shot({"--text", "--aspect", c.name, "ours.png"});
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_TRUE(dask_test::run_ansilove(c.ansilove, c.name, "theirs.png"));
    Png ours, theirs;
    ASSERT_TRUE(dask_test::read_png("ours.png", ours));
    ASSERT_TRUE(dask_test::read_png("theirs.png", theirs));
    EXPECT_EQ(ours.width, theirs.width);
    EXPECT_EQ(ours.height, theirs.height);
    EXPECT_FALSE(ours.has_physical);
    // Each line is one of the picture drawn without the flag.
    const dask_test::ShotRun plain = dask_test::run_shot({"--text", c.name, "plain.png"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    Png unstretched;
    ASSERT_TRUE(dask_test::read_png("plain.png", unstretched));
    for (png_uint_32 y = 0; y < ours.height; ++y)
      for (png_uint_32 x = 0; x < ours.width; ++x)
        ASSERT_EQ(ours.at(static_cast<int>(x), static_cast<int>(y)),
                  unstretched.at(static_cast<int>(x), static_cast<int>(y * 20 / 27)))
            << x << ", " << y;
  }
}

}  // namespace

namespace {

// A folder's gallery: each record's texts in the characters of the code
// page its font names, and the font each picture is drawn in, with the one
// named in its place where that is not carried; none for a file that
// names none or carries its own.
TEST(FontShot, TheGalleryNamesTheFontOfEachPictureAndShowsItsTextsInTheirCodePage) {
  dask_test::TempFolder folder;
  std::filesystem::create_directory("art");
  const auto titled = [](const char* art, const std::string& title, const std::string& font) {
    Bytes file = with_record(dask_test::bytes_of(art), kCharacter, kAnsi, font, 0);
    const size_t record_at = file.size() - sauce::kRecordBytes;
    for (size_t i = 0; i < title.size(); ++i) file[record_at + 7 + i] = static_cast<uint8_t>(title[i]);
    return file;
  };
  write_file("art/RUS.ANS", titled("Hi\r\n", "\x87\xa0\xa3\xae\xab\xae\xa2\xae\xaa", "IBM VGA 866"));
  write_file("art/KNIGHT.ANS", titled("Hi\r\n", "Knight", "Amiga MicroKnight"));
  write_file("art/PC.ANS", titled("Hi\r\n", "\x87\xa0", ""));
  const dask_test::ShotRun run = dask_test::run_shot({"--text", "-j", "2", "art", "out"});
  ASSERT_EQ(run.status, 0) << run.err;
  std::ifstream in("out/index.html");
  const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(page.find("<div class=\"title\">Заголовок</div>"), std::string::npos) << page;
  EXPECT_NE(page.find("<div class=\"font\">IBM VGA 866</div>"), std::string::npos) << page;
  EXPECT_NE(page.find("<div class=\"font\">Amiga Topaz 1 (in place of Amiga MicroKnight)</div>"), std::string::npos)
      << page;
  EXPECT_NE(page.find("<div class=\"title\">çá</div>"), std::string::npos) << page;  // 437 without a font's name
  size_t fonts = 0;
  for (size_t at = 0; (at = page.find("class=\"font\"", at)) != std::string::npos; ++at) ++fonts;
  EXPECT_EQ(fonts, 2u);
}

}  // namespace
