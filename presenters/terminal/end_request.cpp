#include "presenters/terminal/end_request.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "host/file_replacement.h"

namespace platform::terminal {
namespace {

struct {
  volatile sig_atomic_t signal_number = 0;
  volatile sig_atomic_t wake_fd = -1;
} state;

void on_end_request(int signal_number) {
  const int saved_errno = errno;
  // The first one counts: a closing terminal sends SIGHUP more than once
  // (the kernel and the shell), and a SIGTERM after it changes nothing.
  if (state.signal_number == 0) state.signal_number = signal_number;
  const char byte = 'e';
  if (state.wake_fd >= 0) {
    [[maybe_unused]] const ssize_t ignored = ::write(state.wake_fd, &byte, 1);
  }
  errno = saved_errno;
}

}  // namespace

EndRequests::EndRequests(int wake_fd) {
  state.signal_number = 0;
  state.wake_fd = wake_fd;
  // A colour file's save that waits for another's lock on its folder stops
  // waiting once a signal has asked to end. The check reads what the
  // handler noted, and still does once this EndRequests has gone, as
  // requested_end_signal does.
  platform::set_end_requested_check([] { return state.signal_number != 0; });
  for (size_t i = 0; i < kSignals.size(); ++i)
    handlers_[i].emplace(kSignals[i], on_end_request, SA_RESTART, SignalDisposition::WhenIgnored::keep_ignoring);
}

EndRequests::~EndRequests() {
  for (auto& handler : handlers_) handler.reset();
  state.wake_fd = -1;
}

int requested_end_signal() { return state.signal_number; }

void end_by_signal(int signal_number) {
  std::fflush(nullptr);
  struct sigaction fall_through {};
  fall_through.sa_handler = SIG_DFL;
  sigemptyset(&fall_through.sa_mask);
  ::sigaction(signal_number, &fall_through, nullptr);
  sigset_t just_it;
  sigemptyset(&just_it);
  sigaddset(&just_it, signal_number);
  ::sigprocmask(SIG_UNBLOCK, &just_it, nullptr);
  ::raise(signal_number);
  // Only where the signal cannot end the process (never for these three).
  std::_Exit(128 + signal_number);
}

}  // namespace platform::terminal
