#include "host/spawn.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <iterator>
#include <vector>

extern char** environ;

namespace platform::process {
namespace {

// A request to end sent to the program while the command has the terminal
// (a kill, the terminal hanging up) is passed on to the command, which
// gives the terminal back its own way; only once it has gone does the
// program end by the same signal, so nothing is left drawing on a
// terminal that the shell has taken back.
constexpr int kPassedOnSignals[] = {SIGTERM, SIGHUP};

struct {
  volatile sig_atomic_t child = 0;
  volatile sig_atomic_t received = 0;
} passing_on;

void pass_on(int signal_number) {
  passing_on.received = signal_number;
  if (passing_on.child > 0) ::kill(static_cast<pid_t>(passing_on.child), signal_number);
}

}  // namespace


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

  // Held back until the child's number is known, so that none is lost.
  sigset_t passed_on, old_mask;
  sigemptyset(&passed_on);
  for (int signal_number : kPassedOnSignals) sigaddset(&passed_on, signal_number);
  ::sigprocmask(SIG_BLOCK, &passed_on, &old_mask);
  struct sigaction pass {}, old_pass[std::size(kPassedOnSignals)] {};
  pass.sa_handler = pass_on;
  sigemptyset(&pass.sa_mask);
  passing_on.received = 0;
  for (size_t i = 0; i < std::size(kPassedOnSignals); ++i) ::sigaction(kPassedOnSignals[i], &pass, &old_pass[i]);

  pid_t child = 0;
  int status = -1;
  if (::posix_spawn(&child, path, nullptr, &attributes, args.data(), environ) == 0) {
    passing_on.child = child;
    ::sigprocmask(SIG_SETMASK, &old_mask, nullptr);
    int wait_status = 0;
    while (::waitpid(child, &wait_status, 0) < 0 && errno == EINTR) {
    }
    status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
  }
  ::sigprocmask(SIG_BLOCK, &passed_on, nullptr);
  passing_on.child = 0;
  posix_spawnattr_destroy(&attributes);
  ::sigaction(SIGINT, &old_int, nullptr);
  ::sigaction(SIGQUIT, &old_quit, nullptr);
  for (size_t i = 0; i < std::size(kPassedOnSignals); ++i) ::sigaction(kPassedOnSignals[i], &old_pass[i], nullptr);
  ::sigprocmask(SIG_SETMASK, &old_mask, nullptr);
  // The command has gone; now the program ends as it was asked to.
  if (passing_on.received != 0) ::raise(passing_on.received);
  return status;
}

}  // namespace platform::process
