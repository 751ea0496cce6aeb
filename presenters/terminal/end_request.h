#pragma once
// The signals that ask the program from outside to end: SIGTERM (a kill, a
// system going down), SIGHUP (the terminal closed) and SIGINT (a kill -INT:
// a Ctrl+C typed at the program is a key, as it was on the PC). None of
// them ends the program on the spot: the handler only notes the signal and
// wakes the key wait, which from then on hands out Esc, so every level of
// the program ends the way Esc ends it and the colour files are saved as at
// every orderly exit. Saving and giving the terminal back cannot be done in
// a handler: ncurses and the file writes are not async-signal-safe. Once
// the program is through, it ends by the signal noted (end_by_signal), so
// whoever sent it sees the status a signal's death gives.

#include <array>
#include <optional>

#include "presenters/terminal/signal_disposition.h"

namespace platform::terminal {

class EndRequests {
 public:
  // For as long as it lives the signals are noted and a byte written to
  // `wake_fd` (the write end of a non-blocking pipe that the key wait
  // polls). A signal the program was started with ignored stays ignored,
  // as under `nohup`; each earlier disposition comes back when it goes.
  explicit EndRequests(int wake_fd);
  ~EndRequests();
  EndRequests(const EndRequests&) = delete;
  EndRequests& operator=(const EndRequests&) = delete;

  static constexpr std::array kSignals = {SIGTERM, SIGHUP, SIGINT};

 private:
  std::array<std::optional<SignalDisposition>, kSignals.size()> handlers_;
};

// The first signal that asked to end since the last EndRequests was made,
// or 0. It is still known once the EndRequests has gone.
int requested_end_signal();

// Ends the process by `signal_number` as if nobody had caught it (the
// shell reports 128 plus its number). Standard output is flushed first.
[[noreturn]] void end_by_signal(int signal_number);

}  // namespace platform::terminal
