// Saving DASK.PAL and DASK.CP. The partition's cells name palette entries,
// and a blend once made is never mixed again, so a palette and a partition
// of two different runs would show wrong colours in every later run. The
// two files are therefore written as one pair: both or neither.

#include "pc/console.h"
#include "pc/dos.h"
#include "xga/vga/colour_file_writers.h"
#include "xga/vga/colour_store.h"
#include "xga/vga/colour_tables.h"

namespace vga {
namespace {

namespace console = platform::console;
namespace dos = platform::dos;

}  // namespace

// The palette goes first. A crash between the two renames leaves the new
// palette beside the partition this run started from, and a run only ever
// adds entries from `tc` on, so the old partition finds each of its
// entries unchanged in the new palette and the blends of this run are
// forgotten, nothing worse. The other way round, the new partition would
// name entries the old palette never had. (Only when another program has
// saved into the folder since this run loaded can such a crash leave a
// pair that disagrees.)
bool write_colour_files() {
  dos::Stream* palette = dos::open(kPaletteFile, "wb");
  dos::Stream* partition = dos::open(kPartitionFile, "wb");
  write_palette(palette);
  write_partition(partition);
  return dos::close_together(palette, partition);
}

platform::dos::Stream* open_or_make_defaults(const char* name, const char* not_found, const char* not_saved) {
  if (dos::Stream* file = dos::open(name, "rb")) return file;
  console::print("%s", not_found);
  console::print("Creating Default Palette...\n\r");
  console::print("Creating Default Color Partition...\n\r");
  mark_partition_unblended();
  write_colour_files();
  dos::Stream* file = dos::open(name, "rb");
  if (file == nullptr) console::print("%s", not_saved);
  return file;
}

// Both files keep what they held, so both are told as not saved.
void Save_Colours() {
  if (write_colour_files()) return;
  console::print("Palette File Not Saved. (Check Hard Drive Space)\n\r");
  console::print("Error Writing COlor Partition (Check Hard Drive Space)\n\r");
}

}  // namespace vga
