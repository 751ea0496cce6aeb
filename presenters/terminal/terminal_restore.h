#pragma once
// Gives the terminal back on the ways out that leave no time for an orderly
// exit: SIGQUIT (a quit asks for a core dump of the program as it stands)
// and the crashes (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT). The handler
// restores the terminal modes saved at start and writes the sequence that
// leaves full-screen mode, both async-signal-safe, then lets the signal take
// its normal course. SIGTERM, SIGINT and SIGHUP end the program in order
// instead (end_request.h).

#include <array>
#include <optional>
#include <string>

#include "presenters/terminal/signal_disposition.h"

namespace platform::terminal {

// Keeps the terminal modes of standard input as they are now, before the
// program changes them, for every later restore.
void save_terminal_modes();

// Puts the saved modes back and writes the leave sequence (safe to call
// from a signal handler). Does nothing while no RestoreOnSignals lives.
void restore_now();

// For as long as it lives, the ending signals restore the terminal first.
// Each signal's earlier disposition comes back when it goes, and a signal
// the program was started with ignored stays ignored throughout, as a
// background job's SIGQUIT is.
class RestoreOnSignals {
 public:
  // Restores write `leave_sequence` to standard output.
  explicit RestoreOnSignals(const std::string& leave_sequence);
  ~RestoreOnSignals();
  RestoreOnSignals(const RestoreOnSignals&) = delete;
  RestoreOnSignals& operator=(const RestoreOnSignals&) = delete;

  // What restores write from now on (a kitty picture adds its delete).
  static void set_leave_sequence(const std::string& leave_sequence);

  static constexpr std::array kEndingSignals = {SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

 private:
  std::array<std::optional<SignalDisposition>, kEndingSignals.size()> handlers_;
};

}  // namespace platform::terminal
