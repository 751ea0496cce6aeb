// DASK.CP: `tc` on the first line, then the 1536 bytes of the colour
// partition in table order as signed numbers, one a line, each followed by
// a line feed and then a carriage return. Its palette indexes name entries
// of DASK.PAL, so the two files are only ever written together as a pair
// (see colour_save.cpp).

#include <algorithm>
#include <iterator>

#include "pc/console.h"
#include "pc/dos.h"
#include "xga/vga/colour_file_writers.h"
#include "xga/vga/colour_numbers.h"
#include "xga/vga/colour_store.h"

namespace vga {
namespace {

namespace console = platform::console;
namespace dos = platform::dos;

// A hand-edited or damaged first line can hold any number. Outside 16-256
// the next blend would land on a text colour or past the table's end, so
// it is brought back to the nearest end of the range: below, allocation
// starts over at 16; above, the palette counts as full.
int16_t next_free_entry(int32_t number) {
  return std::clamp(static_cast<int16_t>(number), kFirstBlendEntry, kPaletteFull);
}

// A cell is taken only when all four of its bytes are in the file: a file
// cut short mid-cell would otherwise leave a blend pointing at a palette
// entry it never had. Cells past the end stay unblended and are mixed
// again when they are met.
void read_partition(dos::Stream* file) {
  mark_partition_unblended();
  for (auto& foreground : colours.cp)
    for (auto& background : foreground)
      for (auto& cell : background) {
        int8_t read[kCellBytes] = {};
        for (int8_t& byte : read) {
          int32_t number = 0;
          if (!read_number(file, number)) return;
          byte = static_cast<int8_t>(static_cast<uint8_t>(number));
        }
        std::copy(std::begin(read), std::end(read), cell);
      }
}

}  // namespace

void write_partition(dos::Stream* file) {
  dos::print(file, "%d\n\r", colours.tc);
  for (const auto& foreground : colours.cp)
    for (const auto& background : foreground)
      for (const auto& cell : background)
        for (const int8_t byte : cell) dos::print(file, "%d\n\r", byte);
}

void Load_Cp() {
  // The palette file is only looked for here; its indexes mean nothing
  // without it, so both files are written anew when it is gone.
  if (dos::Stream* palette_file = dos::open(kPaletteFile, "rb")) {
    dos::close(palette_file);
  } else {
    console::print("Color Partition Must Be Re-Set, No Palette Found...\n\r");
    console::print("Creating New Palette...\n\r");
    console::print("Creating New Color Partition...\n\r");
    write_colour_files();
  }

  dos::Stream* file = open_or_make_defaults(kPartitionFile, "Color Partition Not Found...\n\r",
                                             "Error Writing COlor Partition (Check Hard Drive Space)\n\r");
  if (file == nullptr) return;

  int32_t number = 0;
  if (read_number(file, number)) colours.tc = next_free_entry(number);
  read_partition(file);
  dos::close(file);
}

}  // namespace vga
