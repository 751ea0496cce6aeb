// The XBin decoder under libFuzzer: any bytes. Bytes without the
// identifier are refused and all others decoded; no more rows than the
// header's, and a picture short of them says so.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/art_picture_checks.h"
#include "formats/formats.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> file(data, data + size);
  formats::ArtPicture picture;
  const bool identified = size >= 5 && std::memcmp(data, "XBIN\x1a", 5) == 0;
  if (formats::decode_xbin(file, sauce::Record{}, picture) != identified)
    dask_fuzz::fail("xbin_fuzz", "the identifier and the answer disagree");
  if (!identified) return 0;
  dask_fuzz::check_picture("xbin_fuzz", picture);
  if (size < 11) return 0;
  const int width = data[5] | (data[6] << 8);
  const int height = data[7] | (data[8] << 8);
  if (picture.rows > height) dask_fuzz::fail("xbin_fuzz", "more rows than the header's");
  if (width > 0 && picture.rows < height && !picture.cut_short)
    dask_fuzz::fail("xbin_fuzz", "fewer rows than the header's, and not said");
  return 0;
}
