#pragma once
// An art file read whole into memory, as the decoders of the formats other
// than ANSI want it: its bytes, record included, and its SAUCE record. SB
// and daskview-shot --text both read a file this way before they tell its
// format.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "formats/sauce.h"

namespace platform::dos {
struct Stream;
}

namespace sb {

// The most of a file read to tell its format and decode it. The decoder's
// picture takes a dozen bytes a cell (colours of its own for TundraDraw),
// so a 100 MB file read whole would take far more memory than its picture
// is worth: 4 MB is a BIN of two million cells, longer than any drawing,
// and keeps SB and daskview-shot under 64 MB whatever the file. A longer
// file is shown as far as these bytes go, and they say so.
inline constexpr std::size_t kMostDecodedBytes = std::size_t{4} << 20;

struct WholeFile {
  std::vector<uint8_t> bytes;
  sauce::Record record;
  bool whole = true;  // false when only the first `most_bytes` were read
};

// Reads `name` (a DOS name or a real name) through the program's DOS file
// services, at most `most_bytes` of it; false when it does not open.
bool read_art_file(const char* name, WholeFile& file, std::size_t most_bytes = SIZE_MAX);
// The same from `stream`, open and at the file's first byte, which stays
// open.
void read_art_stream(platform::dos::Stream* stream, WholeFile& file, std::size_t most_bytes = SIZE_MAX);

// The picture's bytes of `file`: without its SAUCE trailer when it was read
// whole, else all that was read (the start of a longer file, all art).
std::span<const uint8_t> art_bytes(const WholeFile& file);

}  // namespace sb
