#pragma once
// Mode 13h output: the video mode, the colour registers, and the pixels of
// the miniature. A miniature cell is one pixel wide and two high; `full`
// and `half` draw one at the view's cursor.

#include <array>
#include <cstdint>

#include "xga/ansi/ansi.h"
#include "pc/machine.h"

namespace vga {

inline constexpr uint8_t kMode13h = 0x13;
inline constexpr uint8_t kMode3 = 0x03;

// The offset in video memory at which each of the 200 pixel rows begins.
inline constexpr std::array<uint16_t, 200> ytable = [] {
  std::array<uint16_t, 200> table{};
  for (int y = 0; y < 200; ++y) table[y] = static_cast<uint16_t>(y * 320);
  return table;
}();

// BIOS video service 00h: mode 13h for the view, 3 for 80 x 25 colour text.
// Either clears its screen and loads the mode's own colour registers.
void SetVideoMode(uint8_t mode);

// All 256 colour registers from `palette`.
void SetupPalette();

// Writes the low byte of `c` at offset ytable[y] + x of the 65,536-byte
// window, the sum wrapping at 16 bits. Nothing is clipped: an x past the
// row's end lands on a later row, and beyond the last displayed byte in
// memory the VGA never shows. `y` is 0 to 199. Callers tell the machine
// when a batch of pixels is done (platform::vga::pixels_changed).
inline void PutPixel(int16_t x, int16_t y, int16_t c) {
  // The 16-bit offset is the segment's reach: what runs past its end comes
  // back at its start.
  platform::machine().vga[static_cast<uint16_t>(ytable[y] + x)] = static_cast<uint8_t>(c);
}

// The cell at the cursor (pixelx, pixely of the view): the top in `color`
// and the bottom in `bcolor`, or both pixels in one palette index.
inline void half(int16_t color, int16_t bcolor) {
  const auto top = static_cast<int16_t>(2 * ansi::view.pixely);
  PutPixel(ansi::view.pixelx, top, color);
  PutPixel(ansi::view.pixelx, static_cast<int16_t>(top + 1), bcolor);
}
inline void full(int16_t color) { half(color, color); }

}  // namespace vga
