/*
 * Unpacks one ZIP member by running unzip as a child process and collecting its standard output
 * through a pipe. The member's name is first turned into a match pattern, then the child is
 * spawned with a filtered environment and its output is read until end of file. The size from the
 * pack's header bounds the reading and must be met exactly at the end. On each failure the output
 * buffer is left empty and the problem text says why.
 */
#include "platform/packs/unzip_member.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "platform/packs/pack.h"
#include "platform/process.h"
#include "platform/unique_fd.h"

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
  // Covers the early returns of the read loop: the child is killed and reaped, so no zombie stays.
  // After wait() has run, pid_ is -1 and nothing is signalled, since the system may have given the
  // number to another process.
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

}  // namespace

// Works byte by byte: "-a[1].ans" becomes "[-]a[[]1].ans", and a two-byte UTF-8 letter becomes a
// single "*", because beyond_ascii stays set through the run.
std::string unzip_pattern(const std::string& name) {
  std::string pattern;
  bool beyond_ascii = false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto byte = static_cast<unsigned char>(name[i]);
    if (byte >= 0x80) {
      if (!beyond_ascii) pattern += '*';
      beyond_ascii = true;
      continue;
    }
    beyond_ascii = false;
    if (byte == '*' || byte == '?' || byte == '[' || (i == 0 && byte == '-')) {
      pattern += '[';
      pattern += static_cast<char>(byte);
      pattern += ']';
    } else {
      pattern += static_cast<char>(byte);
    }
  }
  return pattern;
}

bool unzip_member(const std::string& pack_path, const std::string& name, std::uint64_t size,
                  std::vector<std::uint8_t>& bytes, std::string& problem) {
  bytes.clear();
  const std::string unzip = process::find_on_path("unzip");
  if (unzip.empty()) {
    problem = "it is stored by a method of PKZIP 1, which needs unzip (Debian's unzip)";
    return false;
  }
  if (size > kMostMemberBytes) {
    problem = "it unpacks to more than 64 MB";
    return false;
  }
  // A relative pack name starting with "-" would be an option.
  const std::string pack = pack_path.starts_with('/') ? pack_path : "./" + pack_path;
  const std::string pattern = unzip_pattern(name);
  const char* argv[] = {"unzip", "-p", "-qq", pack.c_str(), pattern.c_str(), nullptr};
  std::vector<char*> environment;
  // Only pointers are gathered; the strings still belong to environ.
  for (char** variable = environ; *variable != nullptr; ++variable)
    if (!is_unzip_setting(*variable)) environment.push_back(*variable);
  environment.push_back(nullptr);

  int ends[2];
  // Close-on-exec keeps both original ends out of unzip; the copy that dup2 puts on its standard
  // output stays open.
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
  pid_t pid = -1;
  const int spawned = ::posix_spawn(&pid, unzip.c_str(), &actions, nullptr, const_cast<char* const*>(argv),
                                    environment.data());
  ::posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    problem = "cannot start unzip";
    return false;
  }
  Child child(pid);
  // The parent must drop its write end, or read would never report end of file once unzip exits.
  write_end = UniqueFd();

  std::uint8_t block[64 * 1024];
  while (true) {
    const ssize_t got = ::read(read_end.get(), block, sizeof block);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      problem = "cannot read what unzip unpacked";
      bytes.clear();
      return false;
    }
    // Never more than the header promised: a pattern that met two
    // members, or a lying header, is cut off here (and the child killed).
    if (bytes.size() + static_cast<std::size_t>(got) > size) {
      problem = "unzip gave more than the pack says the member holds";
      bytes.clear();
      return false;
    }
    bytes.insert(bytes.end(), block, block + got);
  }
  // Waiting comes only after end of file: unzip would block on a full pipe if nobody were reading.
  const int status = child.wait();
  if (status != 0 || bytes.size() != size) {
    problem = status != 0 ? "unzip could not unpack it" : "unzip gave less than the pack says the member holds";
    bytes.clear();
    return false;
  }
  return true;
}

}  // namespace platform::packs
