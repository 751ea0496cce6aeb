/*
 * Draws each miniature cell as two stacked pixels in mode 13h memory, and sets the video mode and
 * palette. full and half take the cell from the shared ansi view and write through PutPixel.
 */
#include "vga/vga_output.h"

#include "ansi/ansi.h"
#include "platform/bios_video.h"
#include "vga/colour_tables.h"

namespace vga {
namespace {

constexpr int16_t kRowBytes = 320;

constexpr std::array<uint16_t, 200> make_ytable() {
  std::array<uint16_t, 200> table{};
  for (int y = 0; y < 200; ++y) table[y] = static_cast<uint16_t>(y * kRowBytes);
  return table;
}

static_assert(sizeof(PaletteEntry) == 3, "the palette is loaded as 768 bytes of red, green, blue");

}  // namespace

const std::array<uint16_t, 200> ytable = make_ytable();

void SetVideoMode(uint8_t mode) {
  platform::bios::set_video_mode(mode == kMode13h ? platform::VideoMode::Vga320x200
                                                  : platform::VideoMode::Text80x25);
}

void SetupPalette() {
  // Passing the first red byte hands over the whole table, which works because the entries have no
  // padding.
  platform::bios::load_dac_block(0, kPaletteEntries, &colours.palette[0].red);
}

// y must be 0 to 199, since the table lookup is unchecked; x may overrun, so x 320 on row 0 lands
// at offset 320, the start of row 1.
void PutPixel(int16_t x, int16_t y, int16_t c) {
  // The 16-bit offset is the segment's reach: what runs past its end comes
  // back at its start.
  const auto offset = static_cast<uint16_t>(ytable[y] + x);
  platform::Machine& machine = platform::machine();
  machine.vga[offset] = static_cast<uint8_t>(c);
  ++machine.generation;
}

void full(int16_t color) {
  const int16_t top = static_cast<int16_t>(2 * ansi::view.pixely);
  PutPixel(ansi::view.pixelx, top, color);
  PutPixel(ansi::view.pixelx, static_cast<int16_t>(top + 1), color);
}

void half(int16_t color, int16_t bcolor) {
  // Cell row 99 gives pixel rows 198 and 199, the last ones PutPixel can take.
  const int16_t top = static_cast<int16_t>(2 * ansi::view.pixely);
  PutPixel(ansi::view.pixelx, top, color);
  PutPixel(ansi::view.pixelx, static_cast<int16_t>(top + 1), bcolor);
}

}  // namespace vga
