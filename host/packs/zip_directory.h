#pragma once
// A ZIP's central directory, read from its bytes: the sizes and methods it
// gives each member. libarchive reads a ZIP front to back by its local
// headers and reports a header's position before it has skipped the data
// of the member before, so the directory at the end is where a member's
// packed size is known, and known before any of it is unpacked.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform::packs {

struct DirectoryEntry {
  std::string raw_name;  // the name's bytes as stored, in no character set
  std::uint16_t version_needed = 0;
  std::uint16_t flags = 0;
  std::uint16_t method = 0;
  std::uint32_t crc = 0;
  std::uint64_t packed = 0;  // the member's bytes in the pack
  std::uint64_t size = 0;    // unpacked
  std::uint64_t local_offset = 0;  // where its local header starts
};

// Where the directory lies, by the end record: the last 65,557 bytes of a
// file at most (the record and the longest comment) are enough.
struct DirectorySpan {
  std::uint64_t offset = 0;
  std::uint64_t bytes = 0;
  std::uint64_t entries = 0;
};

// The end record in `tail`, the last bytes of a file of `file_bytes`;
// nothing when there is none, or when it points outside the file (a pack
// cut short, or one of ZIP64's, whose records this does not read).
std::optional<DirectorySpan> find_directory(std::span<const std::uint8_t> tail, std::uint64_t file_bytes);

// The directory's entries in its own order, as many as its bytes hold
// whole; sizes of 0xFFFFFFFF (ZIP64's) stand as they are.
std::vector<DirectoryEntry> read_directory(std::span<const std::uint8_t> bytes);

inline constexpr std::size_t kMostTailBytes = 22 + 65535;

// The methods of PKZIP 1 that libarchive does not unpack and unzip does.
inline constexpr std::uint16_t kShrunk = 1;
inline constexpr std::uint16_t kImploded = 6;
// Reduce's four factors, which Debian's unzip leaves out too.
inline bool is_reduced(std::uint16_t method) { return method >= 2 && method <= 5; }

// Where a member's local header starts and what it holds before the data.
inline constexpr std::size_t kLocalHeaderBytes = 30;
std::uint32_t le16(std::span<const std::uint8_t> bytes, std::size_t at);
std::uint32_t le32(std::span<const std::uint8_t> bytes, std::size_t at);

}  // namespace platform::packs
