// The BIN decoder under libFuzzer. The first byte is the SAUCE record's
// file type (the width halved) and the second its flags, when the third
// says there is a record of binary text; the rest is the file.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "fuzz/art_picture_checks.h"
#include "formats/formats.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  sauce::Record record;
  record.present = (data[2] & 1) != 0;
  record.data_type = 5;
  record.file_type = data[0];
  record.flags = data[1];
  const std::vector<uint8_t> file(data + 3, data + size);
  formats::ArtPicture picture;
  if (!formats::decode_bin(file, record, picture)) dask_fuzz::fail("bin_fuzz", "BIN refused bytes");
  dask_fuzz::check_picture("bin_fuzz", picture);
  const int width = record.present && record.file_type > 0 ? 2 * record.file_type : 160;
  if (picture.width != width) dask_fuzz::fail("bin_fuzz", "a width other than the record's");
  const size_t rows = (file.size() / 2 + static_cast<size_t>(width) - 1) / static_cast<size_t>(width);
  if (static_cast<size_t>(picture.rows) != std::min(rows, static_cast<size_t>(formats::kMaxRows)))
    dask_fuzz::fail("bin_fuzz", "rows other than the pairs fill");
  return 0;
}
