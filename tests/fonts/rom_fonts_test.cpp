// The EGA's 8 x 14 font and the 8 x 8 one, gathered at build time from
// console-data's fonts of code pages 865 and 850, and all three heights in
// code pages 850 and 865: glyphs whose shape is plain from the code page
// stand at their codes (in 437, the three that 865 lacks among them), and
// only the blanks are blank.

#include "fonts/rom_fonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <vector>

namespace {

using platform::GlyphPage;
using platform::RomFont;

// Copies glyphs out of the ROM fonts and compares them as byte vectors, against drawn shapes,
// against blankness and against the same code in another page. A font is one run of bytes with the
// glyphs in code order, so a glyph begins at its code times the height: 'A' (65) in the 14-line
// font takes bytes 910 to 923. The font must hold all of that range, since subspan does not check
// it. The last test pins the heights this slicing relies on.
std::vector<uint8_t> glyph_of(RomFont font, uint8_t code, GlyphPage page = GlyphPage::Cp437) {
  const platform::TextFont text_font = platform::rom_font(font, page);
  const auto lines = text_font.lines.subspan(static_cast<size_t>(code) * static_cast<size_t>(text_font.height),
                                             static_cast<size_t>(text_font.height));
  // A span has no equality of its own; the vector gives the tests == and a printed value on
  // failure.
  return {lines.begin(), lines.end()};
}

// One expected glyph. `lines` needs as many bytes as the font is high, or the comparison fails on
// length alone; `what` only labels a failure.
struct KnownGlyph {
  RomFont font;
  uint8_t code;
  const char* what;
  std::vector<uint8_t> lines;
  // Rows that name no page are checked in 437.
  GlyphPage page = GlyphPage::Cp437;
};

const KnownGlyph kKnownGlyphs[] = {
    {RomFont::Ega, 0, "blank", std::vector<uint8_t>(14, 0)},
    {RomFont::Ega, 219, "full block", std::vector<uint8_t>(14, 0xFF)},
    {RomFont::Ega, 'A', "capital A", {0, 0, 0, 0x10, 0x38, 0x6C, 0xC6, 0xC6, 0xFE, 0xC6, 0xC6, 0xC6, 0, 0}},
    {RomFont::Ega, 1, "smiley", {0, 0, 0, 0x7E, 0x81, 0xA5, 0x81, 0x81, 0xBD, 0x99, 0x81, 0x7E, 0, 0}},
    {RomFont::Ega, 196, "horizontal line", {0, 0, 0, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0}},
    {RomFont::Ega, 0x9B, "cent, from page 850", {0, 0, 0x18, 0x18, 0x7C, 0xC6, 0xC0, 0xC0, 0xC6, 0x7C, 0x18, 0x18, 0, 0}},
    {RomFont::Ega, 0x9D, "yen, from page 850", {0, 0, 0, 0x66, 0x66, 0x3C, 0x18, 0x7E, 0x18, 0x7E, 0x18, 0x18, 0, 0}},
    {RomFont::Ega, 0xAF, "right guillemet, from page 850", {0, 0, 0, 0, 0, 0xD8, 0x6C, 0x36, 0x6C, 0xD8, 0, 0, 0, 0}},
    {RomFont::EightLine, 0, "blank", std::vector<uint8_t>(8, 0)},
    {RomFont::EightLine, 219, "full block", std::vector<uint8_t>(8, 0xFF)},
    {RomFont::EightLine, 177, "medium shade", {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA}},
    {RomFont::EightLine, 'A', "capital A", {0x38, 0x6C, 0xC6, 0xFE, 0xC6, 0xC6, 0xC6, 0}},
    {RomFont::EightLine, 1, "smiley", {0x7E, 0x81, 0xA5, 0x81, 0xBD, 0x99, 0x81, 0x7E}},
    {RomFont::EightLine, 0x9B, "cent, from page 850", {0x18, 0x18, 0x7E, 0xC0, 0xC0, 0x7E, 0x18, 0x18}},
    {RomFont::Ega, 0xB5, "850: A acute", {0x30, 0x60, 0xC0, 0x10, 0x38, 0x6C, 0xC6, 0xC6, 0xFE, 0xC6, 0xC6, 0xC6, 0, 0},
     GlyphPage::Cp850},
    {RomFont::EightLine, 0xB5, "850: A acute", {0x30, 0x60, 0x38, 0x6C, 0xC6, 0xFE, 0xC6, 0}, GlyphPage::Cp850},
    {RomFont::Vga, 0xB5, "850: A acute, from cp850-8x16",
     {0x60, 0xC0, 0x10, 0x38, 0x6C, 0xC6, 0xC6, 0xFE, 0xC6, 0xC6, 0xC6, 0xC6, 0, 0, 0, 0}, GlyphPage::Cp850},
    {RomFont::Vga, 'A', "850: capital A, the VGA's own",
     {0, 0, 0x10, 0x38, 0x6C, 0xC6, 0xC6, 0xFE, 0xC6, 0xC6, 0xC6, 0xC6, 0, 0, 0, 0}, GlyphPage::Cp850},
    {RomFont::Ega, 0x9B, "865: o slash", {0, 0, 0, 0, 0, 0, 0x7C, 0xCE, 0xDE, 0xF6, 0xE6, 0x7C, 0, 0}, GlyphPage::Cp865},
    {RomFont::Vga, 'A', "Topaz: capital A, each line of dots twice",
     {0x18, 0x18, 0x3C, 0x3C, 0x3C, 0x3C, 0x66, 0x66, 0x7E, 0x7E, 0xC3, 0xC3, 0xC3, 0xC3, 0, 0}, GlyphPage::Topaz},
    {RomFont::Ega, 0xB5, "865: a line-drawing mix, as 437's",
     {0x18, 0x18, 0x18, 0x18, 0x18, 0xF8, 0x18, 0xF8, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18}, GlyphPage::Cp865},
};

TEST(RomFonts, GlyphsStandAtTheirCodes) {
  for (const KnownGlyph& g : kKnownGlyphs)
    EXPECT_EQ(glyph_of(g.font, g.code, g.page), g.lines) << static_cast<int>(g.font) << " " << int(g.code) << " "
                                                         << g.what;
}

TEST(RomFonts, EveryCodeButTheBlanksHasDots) {
  // The blanks of each page: 0, the space and the no-break space at 255;
  // 857's 0xD5, a code that page left without a character,
  // and 0xE7 and 0xF2, which its font leaves blank as IBM's did.
  struct PageBlanks {
    GlyphPage page;
    std::vector<int> blanks;
  };
  std::vector<int> topaz_blanks;
  for (int code = 0; code < 256; ++code)
    if (code <= 32 || (code >= 127 && code <= 160)) topaz_blanks.push_back(code);
  const PageBlanks pages[] = {
      {GlyphPage::Cp437, {0, 32, 255}}, {GlyphPage::Cp737, {0, 32, 255}}, {GlyphPage::Cp850, {0, 32, 255}},
      {GlyphPage::Cp857, {0, 32, 0xD5, 0xE7, 0xF2, 255}}, {GlyphPage::Cp865, {0, 32, 255}}, {GlyphPage::Cp866, {0, 32, 255}},
      {GlyphPage::Mik, {0, 32, 255}},
      // Topaz: Latin-1's controls and its two spaces.
      {GlyphPage::Topaz, topaz_blanks},
  };
  for (const RomFont font : {RomFont::Vga, RomFont::Ega, RomFont::EightLine})
    for (const PageBlanks& p : pages) {
      if (!platform::has_rom_font(font, p.page)) continue;
      for (int code = 0; code < 256; ++code) {
        bool inked = false;
        for (const uint8_t line : glyph_of(font, static_cast<uint8_t>(code), p.page)) inked = inked || line != 0;
        EXPECT_EQ(inked, std::find(p.blanks.begin(), p.blanks.end(), code) == p.blanks.end())
            << static_cast<int>(font) << " page " << static_cast<int>(p.page) << " " << code;
      }
    }
  // Each page's own glyphs: 850's differ from 437's at many codes; in 14
  // and 8 lines, where 437's are gathered from 865's and 850's, 865's at
  // three. (The 16-line ones are each page's console font whole, and
  // 437's the VGA's, drawn in another hand.)
  for (const RomFont font : {RomFont::Vga, RomFont::Ega, RomFont::EightLine}) {
    int differ850 = 0, differ865 = 0;
    for (int code = 0; code < 256; ++code) {
      const auto ours = glyph_of(font, static_cast<uint8_t>(code));
      differ850 += glyph_of(font, static_cast<uint8_t>(code), GlyphPage::Cp850) != ours;
      differ865 += glyph_of(font, static_cast<uint8_t>(code), GlyphPage::Cp865) != ours;
    }
    EXPECT_GT(differ850, 40) << static_cast<int>(font);
    if (font != RomFont::Vga) {
      EXPECT_EQ(differ865, 3) << static_cast<int>(font);
    }
  }
  // 866, MIK and Topaz are carried in 16 lines only: asked in another
  // height, the 16.
  for (const GlyphPage page : {GlyphPage::Cp866, GlyphPage::Mik, GlyphPage::Topaz})
    for (const RomFont font : {RomFont::Ega, RomFont::EightLine}) {
      EXPECT_FALSE(platform::has_rom_font(font, page));
      EXPECT_EQ(platform::rom_font(font, page).lines.data(), platform::rom_font(RomFont::Vga, page).lines.data());
    }
}

TEST(RomFonts, EachHasItsHeightAndTheVgaIsTheVgas) {
  EXPECT_EQ(platform::rom_font(RomFont::Ega).height, 14);
  EXPECT_EQ(platform::rom_font(RomFont::EightLine).height, 8);
  const platform::TextFont vga = platform::rom_font(RomFont::Vga);
  EXPECT_EQ(vga.height, 16);
  // Compares addresses, not contents: a copy with identical bytes would fail.
  EXPECT_EQ(vga.lines.data(), platform::vga_font().lines.data());
}

}  // namespace
