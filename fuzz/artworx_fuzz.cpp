// The ArtWorx decoder under libFuzzer: any bytes are an ArtWorx picture
// 80 columns wide, with its palette and font once the file holds them.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/art_picture_checks.h"
#include "formats/formats.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> file(data, data + size);
  formats::ArtPicture picture;
  if (!formats::decode_artworx(file, sauce::Record{}, picture)) dask_fuzz::fail("artworx_fuzz", "bytes refused");
  dask_fuzz::check_picture("artworx_fuzz", picture);
  if (picture.width != 80) dask_fuzz::fail("artworx_fuzz", "a width other than 80");
  const bool whole_header = size >= 1 + 192 + 4096;
  if (picture.palette.has_value() != whole_header || picture.font.has_value() != whole_header)
    dask_fuzz::fail("artworx_fuzz", "a palette or font the file does not hold, or one it holds not taken");
  return 0;
}
