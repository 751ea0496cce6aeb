#pragma once
// The text-mode fonts of code page 437 that the IBM adapters carried in ROM
// besides the VGA's 8 x 16 (vga_font.h): the EGA's 8 x 14, and the 8 x 8 of
// the EGA's 43-row and the VGA's 50-row modes; and the fonts of the other
// code pages DOS loaded for their countries, in the heights Debian has them.
// Like the VGA's, they are compiled into the program from Debian's console
// fonts at build time (fonts/CMakeLists.txt says which and why), so no font
// file is read at run time.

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
// The other code pages (the VGA's 437 is kVgaFont): 737, 850, 857 and 865 in
// all three heights, 866 and MIK in the VGA's 16 lines only.
extern const std::array<uint8_t, kGlyphCount * kGlyphHeight> kVgaFont737, kVgaFont850, kVgaFont857, kVgaFont865,
    kVgaFont866, kVgaFontMik;
// The Amiga's Topaz (Kickstart 1.x), 8 x 16, its codes Latin-1's.
extern const std::array<uint8_t, kGlyphCount * kGlyphHeight> kTopazFont;
extern const std::array<uint8_t, kGlyphCount * kEgaGlyphHeight> kEgaFont737, kEgaFont850, kEgaFont857, kEgaFont865;
extern const std::array<uint8_t, kGlyphCount * kEightLineGlyphHeight> kEightLineFont737, kEightLineFont850,
    kEightLineFont857, kEightLineFont865;

enum class RomFont : uint8_t {
  Vga,        // 8 x 16, the VGA's 25 rows
  Ega,        // 8 x 14, the EGA's 25 rows
  EightLine,  // 8 x 8, the EGA's 43 rows and the VGA's 50
};

// The code pages whose glyphs we carry, besides the PC's own 437: those
// whose fonts console-data holds whole; and the Amiga's glyphs.
enum class GlyphPage : uint8_t {
  Cp437,
  Cp737,  // Greek
  Cp850,  // Western Europe: accented capitals in place of most line-drawing mixes
  Cp857,  // Turkish
  Cp865,  // Nordic: ø, Ø and ¤ in place of ¢, ¥ and »
  Cp866,  // Cyrillic (Russian), 16 lines only
  Mik,    // Cyrillic (Bulgarian), 16 lines only
  Topaz,  // not a PC's page: the Amiga's Topaz, Latin-1, 16 lines only
};

// Whether `page` is carried in `font`'s height.
bool has_rom_font(RomFont font, GlyphPage page);

// The font of that height and page; for a page carried in 16 lines only,
// its 16-line font whatever the height asked.
TextFont rom_font(RomFont font, GlyphPage page = GlyphPage::Cp437);

}  // namespace platform
