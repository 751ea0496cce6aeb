#pragma once
// Art packs: the archives (ZIP above all, older ones ARJ, LHA, RAR, and 7z)
// that the art scene releases its work in, read through libarchive as a
// folder of files. Members are read into memory, one at a time, and never
// written anywhere. Members stored with PKZIP 1's methods, which libarchive
// does not unpack, are read through Info-ZIP's unzip (unzip_member.h).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/packs/zip_directory.h"

struct archive;

namespace platform::packs {

// The most a member may unpack to: a hundred times any drawing of the scene,
// and far below what would strain a machine's memory.
inline constexpr std::uint64_t kMostMemberBytes = std::uint64_t{64} << 20;
// The most a whole pack may unpack to, all its members together.
inline constexpr std::uint64_t kMostPackBytes = std::uint64_t{1} << 30;
// A member of more than kRatioFloorBytes that unpacks to more than
// kMostRatio times its packed bytes is a bomb, not art: ANSI art deflates
// ten to fifty times at most, and deflate itself cannot pass 1,032 times.
inline constexpr std::uint64_t kMostRatio = 500;
inline constexpr std::uint64_t kRatioFloorBytes = std::uint64_t{1} << 20;

struct Member {
  // Its path in the pack, in UTF-8: a ZIP name without the UTF-8 flag is
  // code page 437, as PKZIP on DOS wrote it. Shown as it stands, control
  // bytes made visible by whoever shows it; never a path on the disk.
  std::string name;
  // What names this member alone in the pack (member_address below).
  std::string address;
  std::uint64_t size = 0;  // unpacked, as the pack's header gives it
  bool size_known = false;
  // Its bytes in the pack, by a ZIP's central directory; 0 when the pack
  // does not say (another format, a damaged directory).
  std::uint64_t packed = 0;
  bool encrypted = false;
  // Why the member will not be read (too large, a bomb), or empty.
  std::string refused;
  int entry = 0;  // its place among all the pack's entries, folders included
};

struct Listing {
  // The plain files of the pack, in the pack's own order: folders, links
  // and devices are left out, the files inside folders kept with their
  // paths.
  std::vector<Member> members;
  // Why the listing ended before the pack did (a truncated or damaged
  // pack): the members before it are listed. Empty for a whole pack.
  std::string damage;
  // Why the whole pack is refused (it unpacks to more than
  // kMostPackBytes); its members are listed but none is read.
  std::string refused;
};

// An open pack. Members are read from one open archive front to back, so
// that reading them in their order (the catalogue does) unpacks a solid
// 7z or RAR once, not once a member; an earlier member opens it again.
class Pack {
 public:
  // Opens the pack at `path`. Null when it cannot: with `reason` empty when
  // the file is not an archive at all (and is then an ordinary file), else
  // why (it does not open).
  static std::unique_ptr<Pack> open_file(const std::string& path, std::string& reason);
  // A pack held in memory: a pack inside a pack.
  static std::unique_ptr<Pack> open_bytes(std::vector<std::uint8_t> bytes, std::string& reason);

  ~Pack();
  Pack(const Pack&) = delete;
  Pack& operator=(const Pack&) = delete;

  const Listing& listing() const { return listing_; }
  // The pack's file, or "" for a pack held in memory.
  const std::string& path() const { return path_; }

  // Reads member `index` of the listing whole into `bytes`. False, with
  // `problem` saying why in a few words for the user, when it cannot
  // (encrypted, refused, damaged, stored by a method nothing here unpacks).
  bool read(std::size_t index, std::vector<std::uint8_t>& bytes, std::string& problem);

 private:
  Pack() = default;
  bool start(std::string& reason);  // opens the archive at its first entry
  bool list(std::string& reason);
  bool holds_something(std::span<const std::uint8_t> head) const;
  void take_directory_sizes(std::size_t entries);
  bool reach(int entry, std::string& problem);
  bool drain(std::string& problem);  // reads the entry's data to its end
  bool read_unzipped(std::size_t index, std::vector<std::uint8_t>& bytes, std::string& problem);
  std::vector<std::uint8_t> pack_bytes(std::uint64_t offset, std::uint64_t bytes) const;
  bool read_data(std::size_t index, std::vector<std::uint8_t>& bytes, std::string& problem);
  // Counts `bytes` unpacked of member `index`, each member's bytes once
  // however often it is read; false, the pack refused, once all of them
  // together pass kMostPackBytes.
  bool count(std::size_t index, std::uint64_t bytes);

  struct ArchiveCloser {
    void operator()(archive* handle) const;
  };
  std::unique_ptr<archive, ArchiveCloser> archive_;
  std::string path_;
  std::vector<std::uint8_t> bytes_;  // a pack in memory
  Listing listing_;
  int entry_at_ = -1;        // the entry whose header was read last
  bool data_taken_ = false;  // and whether its data has been read since
  bool is_zip_ = false;
  bool is_7z_ = false;
  // Each member's entry in a ZIP's central directory, in the listing's
  // order; empty for another format or a directory that does not agree.
  std::vector<DirectoryEntry> zip_entries_;
  // Members of PKZIP 1's methods that one run of unzip unpacked, by their
  // place in the listing, at most kMostMemberBytes of them at once.
  std::unordered_map<std::size_t, std::vector<std::uint8_t>> unzipped_;
  // The pack's file as it was listed: a file changed or replaced since is
  // another pack, whose members the listing does not describe.
  struct FileStamp {
    std::uint64_t device = 0, inode = 0, size = 0;
    std::int64_t modified_s = 0, modified_ns = 0;
    bool operator==(const FileStamp&) const = default;
  };
  static bool stamp_of(const std::string& path, FileStamp& stamp);
  FileStamp stamp_;
  std::vector<std::uint64_t> counted_;  // by member: the most of it unpacked
  std::uint64_t inflated_ = 0;          // all members' together
  // The member read last and its bytes: a program opens one file several
  // times over (its head, then its whole, then as the viewer reads it),
  // and each read of a member already passed would list the archive again
  // from its start, as many headers as the members before it.
  std::size_t last_index_ = SIZE_MAX;
  std::vector<std::uint8_t> last_bytes_;
};

// Whether `bytes` (a member's) are a pack that open_bytes would list.
bool is_pack(std::span<const std::uint8_t> bytes);

// How many of a file's first bytes starts_as_pack looks at.
inline constexpr std::size_t kHeadBytes = 512;
// Whether a file whose first bytes (up to kHeadBytes of them) are `head`
// starts as an archive: for any other file open_file gives no pack and no
// reason, as it is an ordinary file.
bool starts_as_pack(std::span<const std::uint8_t> head);

// Gives every member its address: its name when no other member has that
// name, else, for the second and later members of a name, the name with
// ";N" added (";2" for the second), so that two members of one name stay
// two.
void give_addresses(std::vector<Member>& members);

// The member `address` names (an address as above, or a name), or -1.
int find_member(const Listing& listing, const std::string& address);

}  // namespace platform::packs
