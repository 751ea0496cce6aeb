#include "platform/terminal/terminal_restore.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace platform::terminal {
namespace {

constexpr std::array kEndingSignals = {SIGTERM, SIGINT, SIGHUP, SIGQUIT,
                                       SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// Fixed storage: the handler must not touch the heap.
struct {
  volatile sig_atomic_t armed = 0;
  termios saved_modes{};
  char leave[256] = {};
  size_t leave_length = 0;
} state;

void on_ending_signal(int signal_number) {
  restore_now();
  state.armed = 0;
  // Default action now: the program ends the way the signal asks (a core
  // dump for a crash), with the terminal already given back.
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

}  // namespace

void save_terminal_modes() { ::tcgetattr(STDIN_FILENO, &state.saved_modes); }

void arm_restore(const std::string& leave_sequence) {
  state.leave_length = std::min(leave_sequence.size(), sizeof state.leave);
  std::memcpy(state.leave, leave_sequence.data(), state.leave_length);
  state.armed = 1;

  struct sigaction action {};
  action.sa_handler = on_ending_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;
  for (int signal_number : kEndingSignals) ::sigaction(signal_number, &action, nullptr);
}

void restore_now() {
  if (!state.armed) return;
  ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &state.saved_modes);
  for (size_t done = 0; done < state.leave_length;) {
    const ssize_t n = ::write(STDOUT_FILENO, state.leave + done, state.leave_length - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
}

void disarm_restore() {
  state.armed = 0;
  for (int signal_number : kEndingSignals) ::signal(signal_number, SIG_DFL);
}

}  // namespace platform::terminal
