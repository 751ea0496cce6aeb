/*
 * Finds a ZIP's central directory from the end of the file and turns its bytes into entries.
 * find_directory works out the offset and length of the directory, and read_directory walks the
 * bytes of it record by record. Both read their little-endian fields through le16 and le32, which
 * check no bounds, so both make sure of a record's fixed length first.
 */
#include "host/packs/zip_directory.h"

namespace platform::packs {
namespace {

constexpr std::uint32_t kEndSignature = 0x06054B50;
constexpr std::uint32_t kEntrySignature = 0x02014B50;
constexpr std::size_t kEndBytes = 22;
constexpr std::size_t kEntryBytes = 46;

}  // namespace

std::uint32_t le16(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at] | bytes[at + 1] << 8);
}

std::uint32_t le32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return le16(bytes, at) | le16(bytes, at + 2) << 16;
}

std::optional<DirectorySpan> find_directory(std::span<const std::uint8_t> tail, std::uint64_t file_bytes) {
  // A tail longer than the file would make record_at wrap below zero.
  if (tail.size() < kEndBytes || tail.size() > file_bytes) return std::nullopt;
  // Searched from the end: a comment may hold the signature's bytes, the
  // record itself is last.
  for (std::size_t at = tail.size() - kEndBytes + 1; at-- > 0;) {
    if (le32(tail, at) != kEndSignature) continue;
    const std::uint64_t comment = le16(tail, at + 20);
    // The comment has to end just where the tail does: in a 100-byte tail, a record with a 10-byte
    // comment is taken only at 68.
    if (at + kEndBytes + comment != tail.size()) continue;
    DirectorySpan span{le32(tail, at + 16), le32(tail, at + 12), le16(tail, at + 10)};
    const std::uint64_t record_at = file_bytes - tail.size() + at;
    // The offset is compared first, so that the subtraction cannot wrap.
    if (span.offset > record_at || span.bytes > record_at - span.offset) return std::nullopt;
    return span;
  }
  return std::nullopt;
}

std::vector<DirectoryEntry> read_directory(std::span<const std::uint8_t> bytes) {
  std::vector<DirectoryEntry> entries;
  std::size_t at = 0;
  while (bytes.size() - at >= kEntryBytes && le32(bytes, at) == kEntrySignature) {
    const std::size_t name_bytes = le16(bytes, at + 28);
    const std::size_t rest = name_bytes + le16(bytes, at + 30) + le16(bytes, at + 32);
    // A record whose name, extra field or comment is cut off ends the walk; this also keeps `at`
    // within the bytes, which the loop's subtraction relies on.
    if (bytes.size() - at - kEntryBytes < rest) break;
    DirectoryEntry entry;
    entry.version_needed = static_cast<std::uint16_t>(le16(bytes, at + 6));
    entry.flags = static_cast<std::uint16_t>(le16(bytes, at + 8));
    entry.method = static_cast<std::uint16_t>(le16(bytes, at + 10));
    entry.crc = le32(bytes, at + 16);
    entry.packed = le32(bytes, at + 20);
    entry.size = le32(bytes, at + 24);
    entry.local_offset = le32(bytes, at + 42);
    const auto name = bytes.subspan(at + kEntryBytes, name_bytes);
    entry.raw_name.assign(name.begin(), name.end());
    entries.push_back(std::move(entry));
    at += kEntryBytes + rest;
  }
  return entries;
}

}  // namespace platform::packs
