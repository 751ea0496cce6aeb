// Avatar/0's decoder under libFuzzer: text with ^V commands, ^Y repeats and ^L
// clears, whole, unknown and cut.
// The checks are those of stream_format_fuzz.h.

#include "fuzz/stream_format_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  dask_fuzz::check_decoder("avatar_fuzz", formats::decode_avatar, false, data, size);
  return 0;
}
