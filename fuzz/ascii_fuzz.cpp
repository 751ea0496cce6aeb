// The ASCII decoder under libFuzzer: any bytes as text.
// The checks are those of stream_format_fuzz.h.

#include "fuzz/stream_format_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  dask_fuzz::check_decoder("ascii_fuzz", formats::decode_ascii, false, data, size);
  return 0;
}
