/*
 * Hands out the ROM fonts as TextFont views over static tables; only the 8 x 16 font of page 437
 * is stored as separate glyphs and must be flattened first.
 */
#include "fonts/rom_fonts.h"

#include <cstring>

namespace platform {

TextFont vga_font() {
  // The glyphs one after the other, as an art file's font is laid out.
  static const std::array<uint8_t, kGlyphCount * kGlyphHeight> lines = [] {
    std::array<uint8_t, kGlyphCount * kGlyphHeight> all{};
    // Glyph g starts at byte g * 16, so 'A' (65) begins at 1040.
    for (size_t g = 0; g < kGlyphCount; ++g)
      std::memcpy(all.data() + g * kGlyphHeight, kVgaFont[g].data(), kGlyphHeight);
    return all;
  }();
  // The span owns nothing: it outlives this call only because the array is static.
  return {kGlyphHeight, kGlyphCount, lines};
}

TextFont rom_font(RomFont font, GlyphPage page) {
  switch (font) {
    case RomFont::Ega:
      return {kEgaGlyphHeight, kGlyphCount,
              page == GlyphPage::Cp850   ? kEgaFont850
              : page == GlyphPage::Cp865 ? kEgaFont865
                                         : kEgaFont};
    case RomFont::EightLine:
      return {kEightLineGlyphHeight, kGlyphCount,
              page == GlyphPage::Cp850   ? kEightLineFont850
              : page == GlyphPage::Cp865 ? kEightLineFont865
                                         : kEightLineFont};
    // Picked after the switch, where any page but 850 and 865 gets the flattened copy.
    case RomFont::Vga: break;
  }
  if (page == GlyphPage::Cp850) return {kGlyphHeight, kGlyphCount, kVgaFont850};
  if (page == GlyphPage::Cp865) return {kGlyphHeight, kGlyphCount, kVgaFont865};
  return vga_font();
}

}  // namespace platform
