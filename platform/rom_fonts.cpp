#include "platform/rom_fonts.h"

namespace platform {

TextFont rom_font(RomFont font) {
  switch (font) {
    case RomFont::Ega: return {kEgaGlyphHeight, kGlyphCount, kEgaFont};
    case RomFont::EightLine: return {kEightLineGlyphHeight, kGlyphCount, kEightLineFont};
    case RomFont::Vga: break;
  }
  return vga_font();
}

}  // namespace platform
