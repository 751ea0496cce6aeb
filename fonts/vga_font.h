#pragma once
// The VGA's 8 x 16 font of code page 437, compiled into the program from
// Debian's console font at build time, so no font file is read at run time.

#include <array>
#include <cstdint>

namespace platform {

inline constexpr int kGlyphWidth = 8;
inline constexpr int kGlyphHeight = 16;
inline constexpr int kGlyphCount = 256;

// One glyph: a byte per scan line, top line first, bit 7 the leftmost dot.
using Glyph = std::array<uint8_t, kGlyphHeight>;

// Indexed by the character byte: the glyph the VGA drew for it.
extern const std::array<Glyph, kGlyphCount> kVgaFont;

}  // namespace platform
