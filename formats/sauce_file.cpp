#include "formats/sauce_file.h"

#include <vector>

namespace sauce {
namespace {

namespace dos = platform::dos;

// The `count` bytes that end `before_end` bytes before the file's end;
// fewer when the file ends first.
std::vector<uint8_t> bytes_before_end(dos::Stream* file, int before_end, int count) {
  std::vector<uint8_t> bytes(static_cast<std::size_t>(count));
  dos::seek_from_end(file, -before_end);
  const int got = dos::read_bytes(file, bytes.data(), count);
  bytes.resize(static_cast<std::size_t>(got > 0 ? got : 0));
  return bytes;
}

}  // namespace

Record read_record(dos::Stream* file) {
  const std::vector<uint8_t> last = bytes_before_end(file, kRecordBytes, kRecordBytes);
  return parse_record(last);
}

void read_comments(dos::Stream* file, const Record& record, Comments& comments) {
  const int block = comment_block_bytes(record);
  comments.lines = 0;
  if (block == 0) return;
  parse_comments(bytes_before_end(file, kRecordBytes + block, block), record, comments);
}

}  // namespace sauce
