// An art file as SB will read it, under libFuzzer: the SAUCE record in
// its last 128 bytes (when they start with "SAUCE"), the bytes of the art
// before it, the format told from the file and a name, and the picture
// decoded. The art is the start of the file and no longer than it, and
// the picture holds the invariants of every decoder's.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "fuzz/art_picture_checks.h"
#include "formats/formats.h"

namespace {

// The names the detection knows, and one it does not; the input's first
// byte picks one.
constexpr std::string_view kNames[] = {"A.ANS", "A.BIN", "A.XB",  "A.ADF", "A.IDF", "A.TND", "A.PCB",
                                       "A.AVT", "A.ASC", "A.NFO", "A.DIZ", "A.TXT", "A.001", "A"};

sauce::Record record_in(const std::vector<uint8_t>& file) {
  sauce::Record record;
  if (file.size() < 128) return record;
  const uint8_t* tail = file.data() + file.size() - 128;
  if (std::memcmp(tail, "SAUCE", 5) != 0) return record;
  record.present = true;
  record.data_type = tail[94];
  record.file_type = tail[95];
  record.comment_count = tail[104];
  record.flags = tail[105];
  for (size_t i = 0; i < 4; ++i)  // TInfo1 to 4: a text's width among them
    record.type_info[i] = static_cast<uint16_t>(tail[96 + 2 * i] | tail[97 + 2 * i] << 8);
  return record;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::string_view name = kNames[data[0] % std::size(kNames)];
  const std::vector<uint8_t> file(data + 1, data + size);
  const sauce::Record record = record_in(file);
  const std::span<const uint8_t> art = formats::art_data(file, record);
  if (art.data() != file.data() || art.size() > file.size()) dask_fuzz::fail("art_formats_fuzz", "art beyond the file");
  const formats::Format format = formats::detect_format(file, record, name);
  // What the head, record and name tell, SB believes without the rest.
  const std::span<const uint8_t> head(file.data(), std::min(file.size(), formats::kFormatHeadBytes));
  const std::optional<formats::Format> told = formats::format_told_by_head(head, record, name);
  if (told && *told != format) dask_fuzz::fail("art_formats_fuzz", "the head tells another format than the file");
  formats::ArtPicture picture;
  if (formats::decode(format, art, record, picture)) dask_fuzz::check_picture("art_formats_fuzz", picture);
  return 0;
}
