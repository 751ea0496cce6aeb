// TundraDraw's decoder under libFuzzer: its header, then glyphs, positions and
// 24-bit colour codes in any order, cut anywhere.
// The checks are those of stream_format_fuzz.h.

#include "fuzz/stream_format_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  dask_fuzz::check_decoder("tundra_fuzz", formats::decode_tundra, true, data, size);
  return 0;
}
