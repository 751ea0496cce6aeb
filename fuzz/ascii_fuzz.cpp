// The ASCII decoder under libFuzzer: any bytes as text.
// The checks are those of stream_format_fuzz.h, and then the same text with
// a record of ASCII whose width (1 to 255, or none for 0) the first byte
// gives: the page is that wide, and says nothing it was not asked.

#include "formats/formats.h"
#include "fuzz/stream_format_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  dask_fuzz::check_decoder("ascii_fuzz", formats::decode_ascii, false, data, size);
  if (size == 0) return 0;
  sauce::Record record;
  record.present = true;
  record.data_type = 1;  // Character
  record.file_type = 0;  // ASCII
  record.type_info[0] = data[0];
  formats::ArtPicture picture;
  dask_fuzz::check("ascii_fuzz", formats::decode_ascii({data + 1, size - 1}, record, picture), "text refused");
  dask_fuzz::check_picture("ascii_fuzz", picture);
  dask_fuzz::check("ascii_fuzz", picture.width == (data[0] == 0 ? 80 : data[0]) && picture.rows >= 1,
                   "not a page of the record's width and at least one row");
  return 0;
}
