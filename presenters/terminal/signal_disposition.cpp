/*
 * Swaps in a handler on construction and puts the earlier action back on destruction, if the swap
 * took place; owners of the same signal must therefore go in reverse order.
 */
#include "presenters/terminal/signal_disposition.h"

namespace platform::terminal {

SignalDisposition::SignalDisposition(int signal_number, void (*handler)(int), int flags,
                                     WhenIgnored when_ignored)
    : signal_number_(signal_number) {
  if (::sigaction(signal_number, nullptr, &previous_) != 0) return;
  // A SA_SIGINFO action keeps its handler in sa_sigaction, so sa_handler is tested for SIG_IGN
  // only without that flag.
  if (previous_.sa_handler == SIG_IGN && !(previous_.sa_flags & SA_SIGINFO) &&
      when_ignored == WhenIgnored::keep_ignoring)
    return;
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  installed_ = ::sigaction(signal_number, &action, nullptr) == 0;
}

SignalDisposition::~SignalDisposition() {
  if (installed_) ::sigaction(signal_number_, &previous_, nullptr);
}

}  // namespace platform::terminal
