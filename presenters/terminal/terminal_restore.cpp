#include "presenters/terminal/terminal_restore.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace platform::terminal {
namespace {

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

void RestoreOnSignals::set_leave_sequence(const std::string& leave_sequence) {
  // Nothing half-copied is written should a signal come meanwhile.
  const sig_atomic_t was_armed = state.armed;
  state.armed = 0;
  state.leave_length = std::min(leave_sequence.size(), sizeof state.leave);
  std::memcpy(state.leave, leave_sequence.data(), state.leave_length);
  state.armed = was_armed;
}

RestoreOnSignals::RestoreOnSignals(const std::string& leave_sequence) {
  set_leave_sequence(leave_sequence);
  state.armed = 1;
  for (size_t i = 0; i < kEndingSignals.size(); ++i)
    handlers_[i].emplace(kEndingSignals[i], on_ending_signal, SA_RESETHAND,
                         SignalDisposition::WhenIgnored::keep_ignoring);
}

// The normal way out took care of the terminal; the handlers go (the
// members put back what was there before) and restores do nothing.
RestoreOnSignals::~RestoreOnSignals() { state.armed = 0; }

void restore_now() {
  if (!state.armed) return;
  ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &state.saved_modes);
  for (size_t done = 0; done < state.leave_length;) {
    const ssize_t n = ::write(STDOUT_FILENO, state.leave + done, state.leave_length - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
}

}  // namespace platform::terminal
