#include "formats/sauce.h"

#include <strings.h>

#include <cstring>
#include <iterator>

namespace sauce {
namespace {

constexpr int kIdBytes = 5;
constexpr int kCommentIdBytes = 5;  // "COMNT"
constexpr uint8_t kLineFeed = 10;

// Field offsets within the record.
constexpr int kVersionAt = 5, kTitleAt = 7, kAuthorAt = 42, kGroupAt = 62, kDateAt = 82,
              kFileSizeAt = 90, kDataTypeAt = 94, kFileTypeAt = 95, kTypeInfoAt = 96,
              kCommentsAt = 104, kFlagsAt = 105, kTypeNameAt = 106;

template <std::size_t N>
void copy_field(const uint8_t* bytes, int at, char (&field)[N]) {
  std::memcpy(field, bytes + at, N - 1);
  field[N - 1] = '\0';
}

uint16_t little_endian16(const uint8_t* bytes) {
  return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

uint32_t little_endian32(const uint8_t* bytes) {
  return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
         (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

// The file services' line read, over the record already in memory: bytes up
// to `limit` or up to and with a line feed, then a NUL. The record is 128
// bytes and the catalogue's reads take at most 62, so they never run out.
void line_read(const uint8_t* bytes, int& at, char* buffer, int limit) {
  int stored = 0;
  while (stored < limit) {
    const uint8_t byte = bytes[at++];
    buffer[stored++] = static_cast<char>(byte);
    if (byte == kLineFeed) break;
  }
  buffer[stored] = '\0';
}

}  // namespace

Record parse_record(std::span<const uint8_t> last_bytes) {
  Record record;
  if (last_bytes.size() < static_cast<std::size_t>(kRecordBytes)) return record;
  std::memcpy(record.bytes, last_bytes.data() + last_bytes.size() - kRecordBytes, kRecordBytes);
  char id[kIdBytes + 1];
  copy_field(record.bytes, 0, id);
  // The catalogue has always taken "sauce" and "Sauce" as well.
  if (strcasecmp(id, "SAUCE") != 0) return record;
  record.present = true;
  copy_field(record.bytes, kTitleAt, record.title);
  copy_field(record.bytes, kAuthorAt, record.author);
  copy_field(record.bytes, kGroupAt, record.group);
  copy_field(record.bytes, kDateAt, record.date);
  record.file_size = little_endian32(record.bytes + kFileSizeAt);
  record.data_type = record.bytes[kDataTypeAt];
  record.file_type = record.bytes[kFileTypeAt];
  for (int i = 0; i < 4; ++i) record.type_info[i] = little_endian16(record.bytes + kTypeInfoAt + 2 * i);
  record.comment_count = record.bytes[kCommentsAt];
  record.flags = record.bytes[kFlagsAt];
  copy_field(record.bytes, kTypeNameAt, record.type_name);
  return record;
}

void read_listed_fields(const Record& record, char (&desc)[36], char (&name)[21]) {
  if (!record.present) return;
  // The identifier has been read whole: a line feed inside it would have
  // made it something other than "SAUCE".
  int at = kVersionAt;
  char version[3];
  line_read(record.bytes, at, version, 2);
  line_read(record.bytes, at, desc, 35);
  line_read(record.bytes, at, name, 20);
}

int comment_block_bytes(const Record& record) {
  if (!record.present || record.comment_count == 0) return 0;
  return kCommentIdBytes + kCommentLineBytes * record.comment_count;
}

void parse_comments(std::span<const uint8_t> block, const Record& record, Comments& comments) {
  comments.lines = 0;
  const int lines = record.present ? record.comment_count : 0;
  if (lines == 0) return;
  // A count with no block in front of the record (some editors wrote one)
  // is a count of nothing.
  if (block.size() < static_cast<std::size_t>(kCommentIdBytes) || std::memcmp(block.data(), "COMNT", kCommentIdBytes) != 0)
    return;
  for (int i = 0; i < lines; ++i) {
    const std::size_t at = kCommentIdBytes + static_cast<std::size_t>(kCommentLineBytes) * static_cast<std::size_t>(i);
    if (block.size() < at + kCommentLineBytes) return;
    copy_field(block.data() + at, 0, comments.line[i]);
    comments.lines = i + 1;
  }
}

const char* data_type_name(uint8_t data_type) {
  static const char* const kNames[] = {"None",        "Character", "Bitmap",  "Vector",    "Audio",
                                       "Binary text", "XBin",      "Archive", "Executable"};
  return data_type < std::size(kNames) ? kNames[data_type] : "unknown";
}

const char* file_type_name(uint8_t data_type, uint8_t file_type) {
  static const char* const kCharacterTypes[] = {"ASCII",   "ANSi",   "ANSiMation", "RIPscrip",  "PCBoard",
                                                "Avatar",  "HTML",   "Source",     "TundraDraw"};
  if (data_type != 1) return "";
  return file_type < std::size(kCharacterTypes) ? kCharacterTypes[file_type] : "unknown";
}

}  // namespace sauce
