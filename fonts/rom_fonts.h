#pragma once
// The text-mode fonts of code page 437 that the IBM adapters carried in ROM
// besides the VGA's 8 x 16 (vga_font.h): the EGA's 8 x 14, and the 8 x 8 of
// the EGA's 43-row and the VGA's 50-row modes; and all three in code pages
// 850 and 865, as DOS loaded them for those countries. Like the VGA's, they are
// compiled into the program from Debian's console fonts at build time
// (fonts/CMakeLists.txt says which and why), so no font file is read at
// run time.

#include <array>
#include <cstdint>

#include "fonts/text_font.h"

namespace platform {

inline constexpr int kEgaGlyphHeight = 14;
inline constexpr int kEightLineGlyphHeight = 8;

// Glyph after glyph, indexed by the character byte, a byte a line, top
// line first, bit 7 the leftmost dot.
extern const std::array<uint8_t, kGlyphCount * kEgaGlyphHeight> kEgaFont;
extern const std::array<uint8_t, kGlyphCount * kEightLineGlyphHeight> kEightLineFont;
// The three in code pages 850 and 865 (the VGA's 437 is kVgaFont).
extern const std::array<uint8_t, kGlyphCount * kGlyphHeight> kVgaFont850, kVgaFont865;
extern const std::array<uint8_t, kGlyphCount * kEgaGlyphHeight> kEgaFont850, kEgaFont865;
extern const std::array<uint8_t, kGlyphCount * kEightLineGlyphHeight> kEightLineFont850, kEightLineFont865;

enum class RomFont : uint8_t {
  Vga,        // 8 x 16, the VGA's 25 rows
  Ega,        // 8 x 14, the EGA's 25 rows
  EightLine,  // 8 x 8, the EGA's 43 rows and the VGA's 50
};

// The code pages whose glyphs we carry, besides the PC's own 437: those
// whose fonts console-data holds whole in all three heights.
enum class GlyphPage : uint8_t {
  Cp437,
  Cp850,  // Western Europe: accented capitals in place of most line-drawing mixes
  Cp865,  // Nordic: ø, Ø and ¤ in place of ¢, ¥ and »
};

TextFont rom_font(RomFont font, GlyphPage page = GlyphPage::Cp437);

}  // namespace platform
