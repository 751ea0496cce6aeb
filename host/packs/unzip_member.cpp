#include "host/packs/unzip_member.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "host/command_path.h"
#include "host/unique_fd.h"

extern char** environ;

namespace platform::packs {
namespace {

// unzip takes options from these variables too: the child goes without
// them, so that nothing but our arguments tells it what to do.
bool is_unzip_setting(std::string_view variable) {
  for (const std::string_view name : {"UNZIP=", "UNZIPOPT=", "ZIPINFO=", "ZIPINFOOPT="})
    if (variable.starts_with(name)) return true;
  return false;
}

// A spawned child waited for on every way out.
class Child {
 public:
  explicit Child(pid_t pid) : pid_(pid) {}
  ~Child() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      wait();
    }
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  // Its exit status, or -1 when it was killed.
  int wait() {
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_;
};

void put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint64_t value) {
  put16(out, static_cast<std::uint32_t>(value & 0xFFFF));
  put16(out, static_cast<std::uint32_t>(value >> 16 & 0xFFFF));
}

constexpr std::uint16_t kDataDescriptorFlag = 0x0008;
constexpr std::uint16_t kUtf8NameFlag = 0x0800;

// The file unzip reads: in memory, never on a disk, and seen by unzip as
// /dev/fd/3.
constexpr int kChildFd = 3;

UniqueFd file_in_memory(const std::vector<std::uint8_t>& bytes) {
  UniqueFd made(::memfd_create("pack members", MFD_CLOEXEC));
  if (made.get() < 0) return {};
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t now = ::write(made.get(), bytes.data() + written, bytes.size() - written);
    if (now < 0 && errno == EINTR) continue;
    if (now <= 0) return {};
    written += static_cast<std::size_t>(now);
  }
  // Above the child's own descriptor, so that moving it there clears its
  // close-on-exec flag.
  return UniqueFd(::fcntl(made.get(), F_DUPFD_CLOEXEC, kChildFd + 1));
}

}  // namespace

std::vector<std::uint8_t> zip_of_members(std::span<const DirectoryEntry> members, const ReadPack& read_pack) {
  std::vector<std::uint8_t> zip;
  std::vector<std::uint8_t> directory;
  for (std::size_t place = 0; place < members.size(); ++place) {
    const DirectoryEntry& member = members[place];
    const std::vector<std::uint8_t> local = read_pack(member.local_offset, kLocalHeaderBytes);
    if (local.size() < kLocalHeaderBytes || le32(local, 0) != 0x04034B50) return {};
    const std::uint64_t data_at = member.local_offset + kLocalHeaderBytes + le16(local, 26) + le16(local, 28);
    const std::vector<std::uint8_t> data = read_pack(data_at, member.packed);
    if (data.size() != member.packed) return {};
    const std::string name = std::to_string(place);
    const auto flags = static_cast<std::uint16_t>(member.flags & ~(kDataDescriptorFlag | kUtf8NameFlag));
    const auto fields = [&](std::vector<std::uint8_t>& out) {
      put16(out, member.version_needed);
      put16(out, flags);
      put16(out, member.method);
      put16(out, le16(local, 10));  // the DOS time and date, as they were
      put16(out, le16(local, 12));
      put32(out, member.crc);
      put32(out, member.packed);
      put32(out, member.size);
      put16(out, static_cast<std::uint32_t>(name.size()));
      put16(out, 0);  // no extra field
    };
    const std::uint64_t offset = zip.size();
    put32(zip, 0x04034B50);
    fields(zip);
    zip.insert(zip.end(), name.begin(), name.end());
    zip.insert(zip.end(), data.begin(), data.end());
    put32(directory, 0x02014B50);
    put16(directory, 20);  // made by PKZIP 2 on DOS, as the packs were
    fields(directory);
    put16(directory, 0);  // no comment
    put16(directory, 0);  // disk 0
    put16(directory, 0);  // internal attributes
    put32(directory, 0x20);  // DOS's archive attribute
    put32(directory, offset);
    directory.insert(directory.end(), name.begin(), name.end());
  }
  const std::uint64_t directory_at = zip.size();
  zip.insert(zip.end(), directory.begin(), directory.end());
  put32(zip, 0x06054B50);
  put32(zip, 0);  // this disk and the directory's
  put16(zip, static_cast<std::uint32_t>(members.size()));
  put16(zip, static_cast<std::uint32_t>(members.size()));
  put32(zip, directory.size());
  put32(zip, directory_at);
  put16(zip, 0);
  return zip;
}

bool unzip_members(std::span<const DirectoryEntry> members, const ReadPack& read_pack,
                   const std::function<void(std::size_t, std::vector<std::uint8_t>)>& take, std::string& problem) {
  const std::string unzip = process::find_on_path("unzip");
  if (unzip.empty()) {
    problem = "it is stored by a method of PKZIP 1, which needs unzip (Debian's unzip)";
    return false;
  }
  if (members.empty()) return true;
  // Beyond 65,535 members a ZIP needs ZIP64's records: the caller hands
  // fewer at a time.
  if (members.size() > 0xFFFF) {
    problem = "too many members for one run of unzip";
    return false;
  }
  const UniqueFd zip = file_in_memory(zip_of_members(members, read_pack));
  if (zip.get() < 0) {
    problem = "the pack is damaged where the member lies";
    return false;
  }
  const std::string zip_path = "/dev/fd/" + std::to_string(kChildFd);
  const char* argv[] = {"unzip", "-p", "-qq", zip_path.c_str(), nullptr};
  std::vector<char*> environment;
  for (char** variable = environ; *variable != nullptr; ++variable)
    if (!is_unzip_setting(*variable)) environment.push_back(*variable);
  environment.push_back(nullptr);

  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) {
    problem = "cannot start unzip";
    return false;
  }
  UniqueFd read_end(ends[0]);
  UniqueFd write_end(ends[1]);
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  ::posix_spawn_file_actions_adddup2(&actions, write_end.get(), STDOUT_FILENO);
  ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  ::posix_spawn_file_actions_adddup2(&actions, zip.get(), kChildFd);
  pid_t pid = -1;
  const int spawned = ::posix_spawn(&pid, unzip.c_str(), &actions, nullptr, const_cast<char* const*>(argv),
                                    environment.data());
  ::posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    problem = "cannot start unzip";
    return false;
  }
  Child child(pid);
  write_end = UniqueFd();

  // unzip writes the members one after the other: each is cut from the
  // stream at the size the directory gives it.
  std::size_t place = 0;
  std::vector<std::uint8_t> bytes;
  const auto take_finished = [&] {
    while (place < members.size() && bytes.size() == members[place].size) {
      take(place++, std::move(bytes));
      bytes = {};
    }
  };
  take_finished();
  std::uint8_t block[64 * 1024];
  while (true) {
    const ssize_t got = ::read(read_end.get(), block, sizeof block);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      problem = "cannot read what unzip unpacked";
      return false;
    }
    for (std::size_t at = 0; at < static_cast<std::size_t>(got);) {
      // Never more than the directory promised: a lying size is cut off
      // here (and the child killed).
      if (place == members.size()) {
        problem = "unzip gave more than the pack says the member holds";
        return false;
      }
      const std::size_t wanted = static_cast<std::size_t>(members[place].size) - bytes.size();
      const std::size_t now = std::min(wanted, static_cast<std::size_t>(got) - at);
      bytes.insert(bytes.end(), block + at, block + at + now);
      at += now;
      take_finished();
    }
  }
  const int status = child.wait();
  if (status != 0 || place != members.size()) {
    problem = status != 0 ? "unzip could not unpack it" : "unzip gave less than the pack says the member holds";
    return false;
  }
  return true;
}

}  // namespace platform::packs
