#pragma once
// What the XGA view's interpreter (xga/ansi/ansi.h) and the controls it
// shares with the view's drawing loop (xga/ansi/common_controls.h) both
// stand on: the miniature's cursor and colours, and what each byte is.

#include <array>
#include <cstdint>

namespace ansi {

// The cursor and colours of the miniature, as the interpreter keeps them:
// the rasteriser draws at them (and starts them, moves past a drawn cell
// and puts back its copy through the interpreter's functions), the shade
// step reads the colours.
struct View {
  int16_t pixelx = 0;  // pixel column of the next cell, from the screen's left edge
  int16_t pixely = 0;  // text row within the current miniature column, 0-based
  int16_t xmin = 0;    // pixel column where the current miniature column starts
  int16_t show = 0;    // 1: the byte just interpreted is to be drawn at the cursor
  int16_t color = 0;   // foreground, text colour 0-15
  int16_t bcolor = 0;  // background, text colour 0-7
  int16_t high = 0;    // 1: bold, `color` is one of the bright eight
};

namespace detail {

inline constexpr int16_t kBufferBytes = 256;  // ESC, "[", at most 253 parameter bytes, the final byte

// What each code is in the two states that nearly every byte of a file
// meets: plain text, where every code is a glyph but the eight that move the
// cursor, open a sequence or do nothing (NUL, BS, TAB, LF, FF, CR, ESC,
// DEL); and the parameters of a sequence, digits and ";".
inline constexpr uint8_t kGlyphInPlainText = 1;
inline constexpr uint8_t kParameterByte = 2;
inline constexpr std::array<uint8_t, 256> kByteClass = [] {
  std::array<uint8_t, 256> classes{};
  classes.fill(kGlyphInPlainText);
  for (int control : {0, 8, 9, 10, 12, 13, 27, 127}) classes[control] = 0;
  for (int digit = '0'; digit <= '9'; ++digit) classes[digit] |= kParameterByte;
  classes[';'] |= kParameterByte;
  return classes;
}();

}  // namespace detail

}  // namespace ansi
