#pragma once
// The colour files' names and their writers, shared by the files' two
// readers and the save of the pair.

#include "pc/dos.h"

namespace vga {

inline constexpr const char* kPaletteFile = "DASK.PAL";
inline constexpr const char* kPartitionFile = "DASK.CP";

// The tables in memory in each file's layout (palette_file.cpp and
// cp_file.cpp describe them). A failed write is kept by the stream.
void write_palette(platform::dos::Stream* file);
void write_partition(platform::dos::Stream* file);

// Writes both files from the tables in memory as one pair, without a word;
// returns whether both were written. Start-up tells a failure by the file
// it then cannot open.
bool write_colour_files();

// Opens one of the pair for reading. When it is missing, says so in
// `not_found` and the two lines of the defaults being made, writes both
// files from a partition with no blend, and opens it again; when even that
// fails, says `not_saved` and gives nullptr.
platform::dos::Stream* open_or_make_defaults(const char* name, const char* not_found, const char* not_saved);

}  // namespace vga
