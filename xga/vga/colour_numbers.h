#pragma once
// How DASK.PAL and DASK.CP are read: one decimal number a line.

#include <cstdint>

#include "pc/dos.h"

namespace vga {

// A line of a colour file holds at most this many bytes, its line feed
// included; a longer one is read in pieces.
inline constexpr int kLineBytes = 254;

// The C library's atoi as the program's compiler had it: leading tab, line
// feed, vertical tab, form feed, carriage return and space are skipped, one
// sign is taken, then digits up to the first byte that is not one, summed in
// 32 bits that wrap. No digits give 0.
int32_t decimal_value(const char* text);

// Line-reads one line of `file` and converts it. At the end of the file,
// with nothing left to read but the carriage return after the last line
// feed (or blanks), returns false and leaves `number` alone. A full line
// read of blanks is no end: it converts to 0 like any blank line.
bool read_number(platform::dos::Stream* file, int32_t& number);

}  // namespace vga
