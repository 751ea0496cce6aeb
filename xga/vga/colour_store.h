#pragma once
// The colour store: the palette and the colour partition, kept in DASK.PAL
// and DASK.CP in the current folder. Start-up loads them (creating a
// missing file from the tables in memory), the orderly exit saves them.
// Loading and saving report on the console at the cursor. The two files
// are only ever written together, as one pair.

#include "xga/vga/colour_tables.h"

namespace vga {

// Fills `colours.palette` from DASK.PAL, counting the entries up in place
// as a percentage. A missing file is first created from the palette in
// memory, together with a DASK.CP of an unblended partition.
void Load_Palette();

// Fills `colours.tc` and `colours.cp` from DASK.CP. A missing DASK.PAL has
// both files written from memory first; a missing DASK.CP is created with
// an unblended partition.
void Load_Cp();

// Writes DASK.PAL and DASK.CP from the tables in memory: both take their
// new contents, or neither does and both failure reports are printed. A
// file that is a symbolic link or read-only is never written, and so
// neither is the other. Two programs saving into one folder at once save
// one after the other. Every way out of the program that keeps the colours
// calls this one save.
void Save_Colours();

}  // namespace vga
