/*
 * Picks the glyph table for a code page and a character height. has_rom_font and rom_font both
 * read the same page_fonts row, so a height reported as present is the one handed out. A height
 * the page lacks falls back to its kGlyphHeight font.
 */
#include "fonts/rom_fonts.h"

#include <cstring>

namespace platform {

TextFont vga_font() {
  // The glyphs one after the other, as an art file's font is laid out.
  static const std::array<uint8_t, kGlyphCount * kGlyphHeight> lines = [] {
    std::array<uint8_t, kGlyphCount * kGlyphHeight> all{};
    // Glyph g starts at byte g * kGlyphHeight; the static initialiser runs this copy on the first
    // call only.
    for (size_t g = 0; g < kGlyphCount; ++g)
      std::memcpy(all.data() + g * kGlyphHeight, kVgaFont[g].data(), kGlyphHeight);
    return all;
  }();
  return {kGlyphHeight, kGlyphCount, lines};
}

namespace {

// A page's fonts in the three heights; null where it is not carried.
struct PageFonts {
  const std::array<uint8_t, kGlyphCount * kGlyphHeight>* vga;
  const std::array<uint8_t, kGlyphCount * kEgaGlyphHeight>* ega;
  const std::array<uint8_t, kGlyphCount * kEightLineGlyphHeight>* eight_line;
};

PageFonts page_fonts(GlyphPage page) {
  switch (page) {
    // The null stands for kVgaFont, which is stored glyph by glyph and has to be flattened by
    // vga_font.
    case GlyphPage::Cp437: return {nullptr, &kEgaFont, &kEightLineFont};
    case GlyphPage::Cp737: return {&kVgaFont737, &kEgaFont737, &kEightLineFont737};
    case GlyphPage::Cp850: return {&kVgaFont850, &kEgaFont850, &kEightLineFont850};
    case GlyphPage::Cp857: return {&kVgaFont857, &kEgaFont857, &kEightLineFont857};
    case GlyphPage::Cp865: return {&kVgaFont865, &kEgaFont865, &kEightLineFont865};
    case GlyphPage::Cp866: return {&kVgaFont866, nullptr, nullptr};
    case GlyphPage::Mik: return {&kVgaFontMik, nullptr, nullptr};
    case GlyphPage::Topaz: return {&kTopazFont, nullptr, nullptr};
  }
  return {nullptr, &kEgaFont, &kEightLineFont};
}

}  // namespace

bool has_rom_font(RomFont font, GlyphPage page) {
  const PageFonts fonts = page_fonts(page);
  switch (font) {
    case RomFont::Ega: return fonts.ega != nullptr;
    case RomFont::EightLine: return fonts.eight_line != nullptr;
    case RomFont::Vga: break;
  }
  // Holds even for Cp437 with its null vga, since rom_font then ends in vga_font.
  return true;
}

TextFont rom_font(RomFont font, GlyphPage page) {
  const PageFonts fonts = page_fonts(page);
  // Ega on Cp866 finds null here and returns kVgaFont866 with kGlyphHeight, so the result's height
  // can differ from the one requested.
  if (font == RomFont::Ega && fonts.ega != nullptr) return {kEgaGlyphHeight, kGlyphCount, *fonts.ega};
  if (font == RomFont::EightLine && fonts.eight_line != nullptr)
    return {kEightLineGlyphHeight, kGlyphCount, *fonts.eight_line};
  if (fonts.vga != nullptr) return {kGlyphHeight, kGlyphCount, *fonts.vga};
  return vga_font();
}

}  // namespace platform
