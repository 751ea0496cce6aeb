/*
 * Finds a command in the absolute folders of PATH and runs it to its end. run() resolves the name
 * through find_on_path(), builds the argument vector and hands both to the presenter; the terminal
 * one leaves curses before it calls spawn_and_wait() and redraws the screen after. The exit status
 * travels back the same way, with -1 for a command that was not found, did not start or was ended
 * by a signal.
 */
#include "platform/process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/presenter.h"

extern char** environ;

namespace platform::process {
namespace {

// A folder usually has execute bits too, so access() alone would accept one. stat() follows
// symbolic links, so a link to a program counts.
bool is_executable_file(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}

std::string search_path(std::string_view name) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return {};
  std::string_view rest = path;
  while (true) {
    const auto colon = rest.find(':');
    // With no colon left, npos makes this the whole rest: "/usr/bin:/bin" gives "/usr/bin", then
    // "/bin", and the search ends.
    const std::string_view folder = rest.substr(0, colon);
    // "", "." and every other relative entry name the current folder or a
    // place below it, which is exactly where a command must not come from.
    if (!folder.empty() && folder.front() == '/') {
      std::string candidate(folder);
      if (candidate.back() != '/') candidate += '/';
      candidate += name;
      if (is_executable_file(candidate)) return candidate;
    }
    if (colon == std::string_view::npos) return {};
    rest.remove_prefix(colon + 1);
  }
}

}  // namespace

std::string find_on_path(const char* name) {
  const std::string_view as_given = name;
  // A name with a slash is already a path: joined to a PATH folder, "../x" would lead out of it.
  if (as_given.empty() || as_given.find('/') != std::string_view::npos) return {};
  if (auto found = search_path(as_given); !found.empty()) return found;
  // DOS finds commands in any case; the Linux convention is lower case.
  std::string lower(as_given);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == as_given) return {};
  return search_path(lower);
}

int run(const char* name, std::span<const char* const> args) {
  const std::string path = find_on_path(name);
  if (path.empty()) return -1;
  std::vector<const char*> argv;
  // By convention argv[0] is the command's name, here as the caller wrote it, even when the
  // lower-case file was found.
  argv.push_back(name);
  argv.insert(argv.end(), args.begin(), args.end());
  return presenter().run_command(path.c_str(), argv);
}

int spawn_and_wait(const char* path, std::span<const char* const> argv) {
  std::vector<char*> args;
  for (const char* arg : argv) args.push_back(const_cast<char*>(arg));
  args.push_back(nullptr);

  // While the command runs, a Ctrl+C typed at it is meant for it alone, as
  // with the C library's system().
  struct sigaction ignore {}, old_int {}, old_quit {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGINT, &ignore, &old_int);
  ::sigaction(SIGQUIT, &ignore, &old_quit);

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults, no_signals;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGQUIT);
  sigemptyset(&no_signals);
  // Ignored signals stay ignored across exec, so without this the command would start out deaf to
  // Ctrl+C.
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &no_signals);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  pid_t child = 0;
  int status = -1;
  if (::posix_spawn(&child, path, nullptr, &attributes, args.data(), environ) == 0) {
    int wait_status = 0;
    while (::waitpid(child, &wait_status, 0) < 0 && errno == EINTR) {
    }
    status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
  }
  posix_spawnattr_destroy(&attributes);
  ::sigaction(SIGINT, &old_int, nullptr);
  ::sigaction(SIGQUIT, &old_quit, nullptr);
  return status;
}

}  // namespace platform::process
