#pragma once
// An art file read whole into memory, as the decoders of the formats other
// than ANSI want it: its bytes, record included, and its SAUCE record. SB
// and daskview-shot --text both read a file this way before they tell its
// format.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "sauce/sauce.h"

namespace sb {

struct WholeFile {
  std::vector<uint8_t> bytes;
  sauce::Record record;
  bool whole = true;  // false when only the first `most_bytes` were read
};

// Reads `name` (a DOS name or a real name) through the program's DOS file
// services, at most `most_bytes` of it; false when it does not open.
bool read_art_file(const char* name, WholeFile& file, std::size_t most_bytes = SIZE_MAX);

}  // namespace sb
