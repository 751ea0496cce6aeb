// PCBoard's decoder under libFuzzer: text with @X, @CLS@ and @POS:n@ codes,
// whole, broken and cut.
// The checks are those of stream_format_fuzz.h.

#include "fuzz/stream_format_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  dask_fuzz::check_decoder("pcboard_fuzz", formats::decode_pcboard, false, data, size);
  return 0;
}
