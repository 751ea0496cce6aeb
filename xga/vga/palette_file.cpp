// DASK.PAL: the 768 palette values, red, green and blue of entry 0 to entry
// 255, one decimal number a line, each followed by a line feed and then a
// carriage return.

#include "pc/console.h"
#include "pc/dos.h"
#include "xga/vga/colour_file_writers.h"
#include "xga/vga/colour_numbers.h"
#include "xga/vga/colour_store.h"
#include "xga/vga/shade.h"

namespace vga {
namespace {

namespace console = platform::console;
namespace dos = platform::dos;

// A value cut short by the end of the file keeps what it held.
void read_component(dos::Stream* file, uint8_t& component) {
  int32_t number = 0;
  if (read_number(file, number)) component = static_cast<uint8_t>(number);
}

}  // namespace

void write_palette(dos::Stream* file) {
  for (const PaletteEntry& entry : colours.palette)
    dos::print(file, "%d\n\r%d\n\r%d\n\r", entry.red, entry.green, entry.blue);
}

void Load_Palette() {
  reset_shades();
  dos::Stream* file = open_or_make_defaults(kPaletteFile, "\n\rPalette File Not Found...\n\r",
                                             "Palette File Not Saved. (Check Hard Drive Space)\n\r");
  if (file == nullptr) return;

  // The percentage is written over itself: five backspaces take the
  // cursor back to the start of the previous one.
  console::print("  0%%]");
  for (int x = 0; x < kPaletteEntries; ++x) {
    PaletteEntry& entry = colours.palette[x];
    read_component(file, entry.red);
    read_component(file, entry.green);
    read_component(file, entry.blue);
    console::print("\b\b\b\b\b%3d%%]", x * 100 / kPaletteEntries + 1);
  }
  dos::close(file);
}

}  // namespace vga
