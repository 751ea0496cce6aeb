#include <algorithm>
#include <cstring>

#include "formats/formats.h"

namespace formats {

namespace {

constexpr uint8_t kEndOfFile = 26;
constexpr uint8_t kCommentId[] = {'C', 'O', 'M', 'N', 'T'};

}  // namespace

std::span<const uint8_t> art_data(std::span<const uint8_t> file, const sauce::Record& record) {
  if (!record.present || file.size() < static_cast<size_t>(sauce::kRecordBytes)) return file;
  size_t end = file.size() - sauce::kRecordBytes;
  // A count whose block is not there (some editors wrote one) counts
  // nothing, as the SAUCE box reads it too.
  if (record.comment_count > 0) {
    const size_t block = sizeof kCommentId + static_cast<size_t>(sauce::kCommentLineBytes) * record.comment_count;
    if (block <= end && std::equal(std::begin(kCommentId), std::end(kCommentId), file.begin() + (end - block)))
      end -= block;
  }
  if (end > 0 && file[end - 1] == kEndOfFile) --end;
  return file.first(end);
}

}  // namespace formats
