#include "host/packs/pack.h"

#include <locale.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "host/packs/libarchive_calls.h"
#include "host/packs/unzip_member.h"
#include "host/packs/zip_directory.h"
#include "host/unique_fd.h"

namespace platform::packs {
namespace {

// libarchive's calls: only ever asked for once a pack has been opened,
// which has loaded them (Pack::open_file, Pack::open_bytes).
const LibarchiveCalls& la() {
  std::string ignored;
  return *libarchive(ignored);
}

constexpr std::size_t kReadBlockBytes = 64 * 1024;

// libarchive gives names in the characters of the current locale, and the
// program runs in the C locale, where a name that is not ASCII comes out
// as nothing at all. Each call into an archive runs with UTF-8 as the
// locale of this thread alone, so every name arrives as UTF-8, and the
// rest of the program keeps its locale.
class Utf8Names {
 public:
  Utf8Names() : previous_(::uselocale(utf8_locale())) {}
  ~Utf8Names() { ::uselocale(previous_); }
  Utf8Names(const Utf8Names&) = delete;
  Utf8Names& operator=(const Utf8Names&) = delete;

 private:
  static locale_t utf8_locale() {
    static const locale_t locale = [] {
      locale_t made = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
      return made != static_cast<locale_t>(0) ? made : LC_GLOBAL_LOCALE;
    }();
    return locale;
  }
  locale_t previous_;
};

std::string error_of(archive* handle) {
  const char* text = la().error_string(handle);
  return text != nullptr && *text != '\0' ? text : "the pack is damaged";
}

// A refusal for a member by its size and, where the pack tells it, its
// packed size.
std::string refusal_for(std::uint64_t size, std::uint64_t packed) {
  if (size > kMostMemberBytes) return "it unpacks to more than 64 MB";
  if (packed > 0 && size > kRatioFloorBytes && size / packed > kMostRatio)
    return "it unpacks to more than 500 times its size in the pack";
  return {};
}

bool is_pack_opened(archive* handle) {
  la().read_support_format_all(handle);
  la().read_support_filter_all(handle);
  // Names in ZIP and LHA packs without a character set of their own are
  // DOS's: code page 437. A ZIP name with the UTF-8 flag stays UTF-8.
  la().read_set_options(handle, "hdrcharset=CP437");
  return true;
}

}  // namespace

namespace {

// Whether `head`, a file's first bytes, starts with the signature of an
// archive libarchive reads (or of a compression it undoes around one). A
// file is a pack by its own signature at its start alone: libarchive also
// bids on weaker signs, and a BIN's cells meet them (512 zero bytes, black
// cells, are an empty tar to it; a first cell 0xC7 0x71 is binary cpio's
// magic), as does text (an mtree listing). So the old tar without "ustar",
// binary cpio and a self-extracting EXE are not taken for packs; art packs
// are none of them. Text art, the commonest file of all, then never loads
// libarchive either.
bool starts_with(std::span<const std::uint8_t> head, std::string_view magic, std::size_t at = 0) {
  return head.size() >= at + magic.size() &&
         std::equal(magic.begin(), magic.end(), head.begin() + static_cast<std::ptrdiff_t>(at),
                    [](char wanted, std::uint8_t byte) { return static_cast<std::uint8_t>(wanted) == byte; });
}

bool has_archive_signature(std::span<const std::uint8_t> head) {
  const auto starts_with = [&](std::string_view magic, std::size_t at = 0) {
    return packs::starts_with(head, magic, at);
  };
  using namespace std::string_view_literals;
  static constexpr std::string_view kSignatures[] = {
      "PK\x03\x04"sv, "PK\x05\x06"sv, "PK\x07\x08PK"sv,  // ZIP: a member, an empty pack, a spanned one
      "7z\xBC\xAF\x27\x1C"sv,                              // 7-Zip
      "Rar!\x1A\x07"sv,                                     // RAR 4 and 5
      "MSCF\0\0\0\0"sv,                                     // CAB
      "070701"sv, "070702"sv, "070707"sv,                  // cpio's ASCII forms
      "!<arch>\n"sv,                                        // ar
      "xar!"sv,                                             // xar
      "\x1F\x8B"sv, "\x1F\x9D"sv, "BZh"sv, "\xFD" "7zXZ\0"sv,  // gzip, compress, bzip2, xz
      "LZIP"sv, "\x28\xB5\x2F\xFD"sv, "\x04\x22\x4D\x18"sv,  // lzip, zstd, lz4
  };
  for (const std::string_view signature : kSignatures)
    if (starts_with(signature)) return true;
  // LHA: a header's size and checksum, then "-lh5-" and its kin.
  if ((starts_with("-lh", 2) || starts_with("-lz", 2)) && starts_with("-", 6)) return true;
  return starts_with("ustar", 257);  // tar, POSIX's and GNU's
}

// A ZIP's signature of an empty pack: a pack that holds nothing by its own
// word, where any other archive listing no member is no pack.
bool says_it_is_empty(std::span<const std::uint8_t> head) {
  return starts_with(head, "PK\x05\x06");
}

// `bytes` bytes of the file open as `fd` from `offset`, or fewer.
std::vector<std::uint8_t> bytes_at(int fd, std::uint64_t offset, std::uint64_t bytes) {
  // No more than the file holds: the sizes asked for come from the pack.
  struct stat info {};
  if (::fstat(fd, &info) != 0 || offset >= static_cast<std::uint64_t>(info.st_size)) return {};
  std::vector<std::uint8_t> read_bytes(std::min(bytes, static_cast<std::uint64_t>(info.st_size) - offset));
  std::size_t got = 0;
  while (got < read_bytes.size()) {
    const ssize_t now = ::pread(fd, read_bytes.data() + got, read_bytes.size() - got,
                                static_cast<off_t>(offset + got));
    if (now <= 0) break;
    got += static_cast<std::size_t>(now);
  }
  read_bytes.resize(got);
  return read_bytes;
}

// The central directory of the ZIP file at `path`: its end, then its entries.
std::vector<DirectoryEntry> directory_of_file(const std::string& path) {
  const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  struct stat info {};
  if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0) return {};
  const auto file_bytes = static_cast<std::uint64_t>(info.st_size);
  const std::uint64_t tail_bytes = std::min<std::uint64_t>(file_bytes, kMostTailBytes);
  const auto span = find_directory(bytes_at(fd.get(), file_bytes - tail_bytes, tail_bytes), file_bytes);
  if (!span) return {};
  return read_directory(bytes_at(fd.get(), span->offset, span->bytes));
}

// The file's first bytes, as many as tell a format.
std::vector<std::uint8_t> head_of(const std::string& path) {
  std::vector<std::uint8_t> head(kHeadBytes);
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return {};
  const ssize_t got = ::read(fd, head.data(), head.size());
  ::close(fd);
  head.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return head;
}

}  // namespace

void Pack::ArchiveCloser::operator()(archive* handle) const { la().read_free(handle); }

Pack::~Pack() {
  const Utf8Names names;
  archive_.reset();
}

std::unique_ptr<Pack> Pack::open_file(const std::string& path, std::string& reason) {
  reason.clear();
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    reason = "not a plain file";
    return nullptr;
  }
  const std::vector<std::uint8_t> head = head_of(path);
  if (!has_archive_signature(head)) return nullptr;  // an ordinary file
  if (libarchive(reason) == nullptr) return nullptr;
  std::unique_ptr<Pack> pack(new Pack);
  pack->path_ = path;
  if (!stamp_of(path, pack->stamp_)) {
    reason = "not a plain file";
    return nullptr;
  }
  if (!pack->list(reason) || !pack->holds_something(head)) return nullptr;
  return pack;
}

std::unique_ptr<Pack> Pack::open_bytes(std::vector<std::uint8_t> bytes, std::string& reason) {
  reason.clear();
  const std::vector<std::uint8_t> head(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(bytes.size(), kHeadBytes)));
  if (!has_archive_signature(head)) return nullptr;
  if (libarchive(reason) == nullptr) return nullptr;
  std::unique_ptr<Pack> pack(new Pack);
  pack->bytes_ = std::move(bytes);
  if (!pack->list(reason) || !pack->holds_something(head)) return nullptr;
  return pack;
}

// A pack lists a member, or says it is damaged, or is a ZIP that says it
// is empty: an archive's signature followed by nothing libarchive can list
// is a file like any other.
bool Pack::stamp_of(const std::string& path, FileStamp& stamp) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  stamp = {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
           static_cast<std::uint64_t>(info.st_size), static_cast<std::int64_t>(info.st_mtim.tv_sec),
           static_cast<std::int64_t>(info.st_mtim.tv_nsec)};
  return true;
}

bool Pack::holds_something(std::span<const std::uint8_t> head) const {
  return !listing_.members.empty() || !listing_.damage.empty() || says_it_is_empty(head);
}

// libarchive turns each ZIP member's DOS time into the local time, and the
// C library, with no TZ, looks at /etc/localtime again each time to see
// whether it has changed: a stat call for every header passed on the way
// to a member, a great many for a member deep in a large pack. Named, the
// zone is read once; it is the same zone.
namespace {
void name_the_time_zone() {
  static const bool named = ::setenv("TZ", ":/etc/localtime", 0) == 0;
  (void)named;
}
}  // namespace

bool Pack::start(std::string& reason) {
  name_the_time_zone();
  const Utf8Names names;
  archive_.reset(la().read_new());
  entry_at_ = -1;
  data_taken_ = false;
  if (!archive_) {
    reason = "out of memory";
    return false;
  }
  is_pack_opened(archive_.get());
  const int opened = path_.empty()
                         ? la().read_open_memory(archive_.get(), bytes_.data(), bytes_.size())
                         : la().read_open_filename(archive_.get(), path_.c_str(), kReadBlockBytes);
  if (opened != ARCHIVE_OK) {
    reason = error_of(archive_.get());
    archive_.reset();
    return false;
  }
  return true;
}

bool Pack::list(std::string& reason) {
  if (!start(reason)) {
    // libarchive read the file but knew no archive in it: an ordinary file.
    if (reason.starts_with("Unrecognized archive format")) reason.clear();
    return false;
  }
  const Utf8Names names;
  std::uint64_t total = 0;
  std::size_t entries = 0;
  for (int entry = 0;; ++entry) {
    archive_entry* header = nullptr;
    const int got = la().read_next_header(archive_.get(), &header);
    // libarchive takes any text of short lines for an mtree listing (the
    // palette file DASK.PAL, an ASCII drawing) and an empty file for an
    // empty archive: neither is a pack, but a file like any other.
    const int format = la().format(archive_.get()) & ARCHIVE_FORMAT_BASE_MASK;
    if (entry == 0 && (format == ARCHIVE_FORMAT_MTREE || format == ARCHIVE_FORMAT_EMPTY)) {
      reason.clear();
      return false;
    }
    if (got == ARCHIVE_EOF) break;
    if (got < ARCHIVE_WARN) {
      // Not one entry could be read: this is no pack of ours after all,
      // unless libarchive knew its format (a pack damaged from the start).
      if (entry == 0 && la().format(archive_.get()) == 0) {
        reason.clear();
        return false;
      }
      listing_.damage = error_of(archive_.get());
      break;
    }
    entry_at_ = entry;
    data_taken_ = false;
    is_zip_ = (la().format(archive_.get()) & ARCHIVE_FORMAT_BASE_MASK) == ARCHIVE_FORMAT_ZIP;
    is_7z_ = (la().format(archive_.get()) & ARCHIVE_FORMAT_BASE_MASK) == ARCHIVE_FORMAT_7ZIP;
    entries = entry + 1;
    if (la().entry_filetype(header) != AE_IFREG) continue;
    Member member;
    const char* name = la().entry_pathname_utf8(header);
    if (name == nullptr) name = la().entry_pathname(header);
    member.name = name != nullptr ? name : "";
    member.size_known = la().entry_size_is_set(header) != 0;
    member.size = member.size_known ? static_cast<std::uint64_t>(std::max<la_int64_t>(0, la().entry_size(header))) : 0;
    member.encrypted = la().entry_is_encrypted(header) != 0;
    member.entry = entry;
    member.refused = refusal_for(member.size, 0);
    total += member.size;
    listing_.members.push_back(std::move(member));
  }
  if (is_zip_) take_directory_sizes(entries);
  if (total > kMostPackBytes) listing_.refused = "it unpacks to more than 1 GB";
  // The listing read the archive to its end (or to its damage): the first
  // member read starts it afresh.
  archive_.reset();
  entry_at_ = -1;
  give_addresses(listing_.members);
  return true;
}

// A ZIP's packed sizes, from its central directory: its entries, in the
// order of their local headers, are the entries libarchive read. A
// directory that counts other entries than the headers did (a pack cut
// short, a directory that lies) gives nothing, and the sizes counted as
// members are read keep the bounds.
void Pack::take_directory_sizes(std::size_t entries) {
  std::vector<DirectoryEntry> directory;
  if (path_.empty()) {
    const std::span<const std::uint8_t> whole(bytes_);
    const auto span = find_directory(whole.last(std::min(whole.size(), kMostTailBytes)), whole.size());
    if (span) directory = read_directory(whole.subspan(span->offset, span->bytes));
  } else {
    directory = directory_of_file(path_);
  }
  if (directory.size() != entries) return;
  std::stable_sort(directory.begin(), directory.end(),
                   [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.local_offset < b.local_offset; });
  for (Member& member : listing_.members) {
    const DirectoryEntry& entry = directory[static_cast<std::size_t>(member.entry)];
    zip_entries_.push_back(entry);
    member.packed = entry.packed;
    if (member.refused.empty())
      member.refused = refusal_for(std::max(member.size, entry.size), entry.packed);
  }
}

bool Pack::reach(int entry, std::string& problem) {
  if (!archive_ || entry < entry_at_ || (entry == entry_at_ && data_taken_)) {
    if (!start(problem)) return false;
  }
  const Utf8Names names;
  while (entry_at_ < entry) {
    // libarchive 3.6.2's skip over a solid 7z member of a multiple of
    // 65,536 bytes leaves the stream short ("Truncated 7-Zip file body"):
    // the members passed on the way are read instead, which costs the
    // same, since a solid stream must be unpacked to be passed at all.
    if (is_7z_ && entry_at_ >= 0 && !data_taken_ && !drain(problem)) return false;
    archive_entry* header = nullptr;
    const int got = la().read_next_header(archive_.get(), &header);
    if (got < ARCHIVE_WARN || got == ARCHIVE_EOF) {
      problem = got == ARCHIVE_EOF ? "the pack has changed" : error_of(archive_.get());
      archive_.reset();
      return false;
    }
    ++entry_at_;
    data_taken_ = false;
  }
  return true;
}

bool Pack::drain(std::string& problem) {
  std::uint8_t block[kReadBlockBytes];
  la_ssize_t got = 0;
  while ((got = la().read_data(archive_.get(), block, sizeof block)) > 0) {
  }
  data_taken_ = true;
  if (got == 0) return true;
  problem = error_of(archive_.get());
  archive_.reset();
  return false;
}

bool Pack::read(std::size_t index, std::vector<std::uint8_t>& bytes, std::string& problem) {
  bytes.clear();
  problem.clear();
  if (index >= listing_.members.size()) {
    problem = "no such member";
    return false;
  }
  const Member& member = listing_.members[index];
  // Taken before the listing was read, the stamp says a file changed even
  // as it was listed.
  if (FileStamp now; !path_.empty() && (!stamp_of(path_, now) || !(now == stamp_))) {
    problem = "the pack has changed since it was listed";
    archive_.reset();
    return false;
  }
  if (!listing_.refused.empty()) {
    problem = "the pack unpacks to more than 1 GB";
    return false;
  }
  if (!member.refused.empty()) {
    problem = member.refused;
    return false;
  }
  if (member.encrypted) {
    problem = "it is encrypted";
    return false;
  }
  if (!zip_entries_.empty()) {
    const std::uint16_t method = zip_entries_[index].method;
    if (is_reduced(method)) {
      problem = "it is stored by PKZIP 1's Reduce, which nothing here unpacks";
      return false;
    }
    if (method == kShrunk || method == kImploded) return read_unzipped(index, bytes, problem);
  }
  if (index == last_index_) {
    bytes = last_bytes_;
    return true;
  }
  if (!reach(member.entry, problem) || !read_data(index, bytes, problem)) return false;
  last_index_ = index;
  last_bytes_ = bytes;
  return true;
}

std::vector<std::uint8_t> Pack::pack_bytes(std::uint64_t offset, std::uint64_t bytes) const {
  if (path_.empty()) {
    if (offset >= bytes_.size()) return {};
    const auto from = bytes_.begin() + static_cast<std::ptrdiff_t>(offset);
    return {from, from + static_cast<std::ptrdiff_t>(std::min<std::uint64_t>(bytes, bytes_.size() - offset))};
  }
  const UniqueFd fd(::open(path_.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  return fd.get() < 0 ? std::vector<std::uint8_t>{} : bytes_at(fd.get(), offset, bytes);
}

// PKZIP 1's Shrink and Implode, which libarchive does not unpack, through
// unzip: the member wanted and those of these methods after it, as many as
// kMostMemberBytes hold, in one run, since the catalogue and SB's list read
// a pack's members in their order, and one run each would start thousands.
bool Pack::read_unzipped(std::size_t index, std::vector<std::uint8_t>& bytes, std::string& problem) {
  if (const auto kept = unzipped_.find(index); kept != unzipped_.end()) {
    bytes = kept->second;
    return true;
  }
  unzipped_.clear();
  std::vector<std::size_t> places;
  std::vector<DirectoryEntry> batch;
  std::uint64_t batch_bytes = 0;
  // The members' packed bytes, copied into the ZIP unzip reads, come to no
  // more than the pack holds: members of a pack do not overlap, and a
  // directory that says otherwise gets a run for each member.
  const std::uint64_t pack_size = stamp_.size > 0 ? stamp_.size : bytes_.size();
  std::uint64_t batch_packed = 0;
  for (std::size_t i = index; i < listing_.members.size() && batch.size() < 0xFFFF; ++i) {
    const Member& member = listing_.members[i];
    const DirectoryEntry& entry = zip_entries_[i];
    if ((entry.method != kShrunk && entry.method != kImploded) || member.encrypted || !member.refused.empty()) continue;
    if (entry.packed > pack_size) {
      if (i == index) {
        problem = "the pack is damaged where the member lies";
        return false;
      }
      continue;
    }
    if (!batch.empty() && (batch_bytes + entry.size > kMostMemberBytes || batch_packed + entry.packed > pack_size)) break;
    batch_bytes += entry.size;
    batch_packed += entry.packed;
    places.push_back(i);
    batch.push_back(entry);
  }
  const ReadPack read_pack = [this](std::uint64_t offset, std::uint64_t count) { return pack_bytes(offset, count); };
  const auto take = [&](std::size_t place, std::vector<std::uint8_t> unpacked) {
    unzipped_[places[place]] = std::move(unpacked);
  };
  std::string unzip_problem;
  if (!unzip_members(batch, read_pack, take, unzip_problem) && !unzipped_.contains(index) && batch.size() > 1) {
    // One member the others' run could not unpack says what is wrong with
    // it alone.
    unzipped_.clear();
    places.resize(1);
    unzip_problem.clear();
    unzip_members(std::span(batch).first(1), read_pack, take, unzip_problem);
  }
  if (const auto kept = unzipped_.find(index); kept != unzipped_.end()) {
    if (!count(index, kept->second.size())) {
      problem = "the pack unpacks to more than 1 GB";
      return false;
    }
    bytes = kept->second;
    return true;
  }
  problem = unzip_problem.empty() ? "unzip could not unpack it" : unzip_problem;
  return false;
}

bool Pack::count(std::size_t index, std::uint64_t bytes) {
  if (counted_.size() < listing_.members.size()) counted_.resize(listing_.members.size());
  if (bytes > counted_[index]) {
    inflated_ += bytes - counted_[index];
    counted_[index] = bytes;
  }
  if (inflated_ <= kMostPackBytes) return true;
  listing_.refused = "it unpacks to more than 1 GB";
  return false;
}

bool Pack::read_data(std::size_t index, std::vector<std::uint8_t>& bytes, std::string& problem) {
  const Member& member = listing_.members[index];
  const Utf8Names names;
  data_taken_ = true;
  if (member.size_known) bytes.reserve(member.size);
  std::uint8_t block[kReadBlockBytes];
  while (true) {
    const la_ssize_t got = la().read_data(archive_.get(), block, sizeof block);
    if (got == 0) return true;
    if (got < 0) break;
    bytes.insert(bytes.end(), block, block + got);
    // A header that understates the size does not take the bounds with it:
    // they hold on the bytes as they come, and a member that unpacks past
    // the size its header gives is stopped there, a block in: a pack of
    // such members would otherwise unpack its bounds' worth each.
    std::string refused = refusal_for(bytes.size(), member.packed);
    if (refused.empty() && member.size_known && bytes.size() > member.size)
      refused = "it unpacks to more than its header says";
    if (refused.empty() && !count(index, bytes.size())) refused = "the pack unpacks to more than 1 GB";
    if (!refused.empty()) {
      bytes.clear();
      problem = std::move(refused);
      return false;
    }
  }
  bytes.clear();
  problem = error_of(archive_.get());
  // The next read starts from a fresh archive: this one may be stuck.
  archive_.reset();
  // PKZIP 1's methods in a ZIP whose central directory does not agree with
  // its local headers: unzip is handed members by the directory alone.
  if (is_zip_ && problem.find("Unsupported ZIP compression method") != std::string::npos) {
    problem = problem.find("reduce") != std::string::npos
                  ? "it is stored by PKZIP 1's Reduce, which nothing here unpacks"
                  : "it is stored by a method of PKZIP 1, and the pack's central directory cannot be read";
  }
  return false;
}

bool starts_as_pack(std::span<const std::uint8_t> head) { return has_archive_signature(head); }

bool is_pack(std::span<const std::uint8_t> bytes) {
  std::string reason;
  return Pack::open_bytes(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), reason) != nullptr;
}

void give_addresses(std::vector<Member>& members) {
  std::unordered_set<std::string_view> names;
  for (const Member& member : members) names.insert(member.name);
  std::unordered_map<std::string_view, int> last_number;  // per name: the last N given
  for (Member& member : members) {
    auto [number, first] = last_number.try_emplace(member.name, 1);
    if (first) {
      member.address = member.name;
      continue;
    }
    // A number that another member's whole name already spells is passed
    // over, so that no two addresses agree.
    do member.address = member.name + ";" + std::to_string(++number->second);
    while (names.contains(member.address));
  }
}

int find_member(const Listing& listing, const std::string& address) {
  for (std::size_t i = 0; i < listing.members.size(); ++i)
    if (listing.members[i].address == address) return static_cast<int>(i);
  return -1;
}

}  // namespace platform::packs
