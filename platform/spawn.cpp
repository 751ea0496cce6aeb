/*
 * Starts a program by its path, without a shell, and blocks until it ends. SIGINT and SIGQUIT are
 * ignored here from before the start until the child is reaped, then get back the handling they
 * had; the child itself starts with their default action and an empty signal mask.
 */
#include "platform/spawn.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <vector>

extern char** environ;

namespace platform::process {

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
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &no_signals);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  pid_t child = 0;
  int status = -1;
  if (::posix_spawn(&child, path, nullptr, &attributes, args.data(), environ) == 0) {
    int wait_status = 0;
    // A signal handler can cut the wait short while the child still runs, so that one error is
    // retried.
    while (::waitpid(child, &wait_status, 0) < 0 && errno == EINTR) {
    }
    // exit(3) gives 3; a child killed by a signal has no exit code and gives -1, as a failed start
    // does.
    status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
  }
  posix_spawnattr_destroy(&attributes);
  ::sigaction(SIGINT, &old_int, nullptr);
  ::sigaction(SIGQUIT, &old_quit, nullptr);
  return status;
}

}  // namespace platform::process
