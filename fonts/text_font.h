#pragma once
// A font as the drawing of text takes it, whichever it is: the VGA's, one
// of the other ROM fonts (rom_fonts.h), or one an art file carries.

#include <cstdint>
#include <span>

#include "fonts/vga_font.h"

namespace platform {

// `glyphs` (256 or 512) glyphs of `height` lines (1 to 32), a byte a line,
// bit 7 the leftmost dot, glyph after glyph.
struct TextFont {
  int height = kGlyphHeight;
  int glyphs = kGlyphCount;
  std::span<const uint8_t> lines;
};

// The VGA's own 8 x 16 font as a TextFont.
TextFont vga_font();

}  // namespace platform
