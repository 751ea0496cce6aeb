// The iCE Draw decoder under libFuzzer: any bytes. Those without the
// identifier are refused; the others decoded as wide as the header's
// right column says (up to the limit).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/art_picture_checks.h"
#include "formats/formats.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> file(data, data + size);
  formats::ArtPicture picture;
  const bool identified =
      size >= 4 && (std::memcmp(data, "\x04" "1.4", 4) == 0 || std::memcmp(data, "\x04" "1.3", 4) == 0);
  if (formats::decode_icedraw(file, sauce::Record{}, picture) != identified)
    dask_fuzz::fail("icedraw_fuzz", "the identifier and the answer disagree");
  if (!identified) return 0;
  dask_fuzz::check_picture("icedraw_fuzz", picture);
  if (size >= 12 && picture.width != std::min((data[8] | (data[9] << 8)) + 1, formats::kMaxWidth))
    dask_fuzz::fail("icedraw_fuzz", "a width other than the right column's");
  return 0;
}
