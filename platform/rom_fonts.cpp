/*
 * Picks the glyph table and cell height for a font and code page; a page without a table of its
 * own gets the font's default one.
 */
#include "platform/rom_fonts.h"

namespace platform {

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
    // Leaves the switch for the VGA tables below, as an unmatched value would.
    case RomFont::Vga: break;
  }
  if (page == GlyphPage::Cp850) return {kGlyphHeight, kGlyphCount, kVgaFont850};
  if (page == GlyphPage::Cp865) return {kGlyphHeight, kGlyphCount, kVgaFont865};
  return vga_font();
}

}  // namespace platform
