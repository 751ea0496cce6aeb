#pragma once
// A signal's disposition, changed for as long as the owner lives: the
// action found before (a handler, the default, or "ignore") is put back
// when it goes.

#include <signal.h>

namespace platform::terminal {

class SignalDisposition {
 public:
  // What to do with a signal the program was started with ignored. A
  // shell's `nohup` ignores SIGHUP and a background job's SIGINT and
  // SIGQUIT are ignored on purpose: those stay ignored. A signal the
  // program cannot work without (SIGWINCH) is taken over anyway.
  enum class WhenIgnored { keep_ignoring, take_over };

  SignalDisposition(int signal_number, void (*handler)(int), int flags, WhenIgnored when_ignored);
  ~SignalDisposition();
  SignalDisposition(const SignalDisposition&) = delete;
  SignalDisposition& operator=(const SignalDisposition&) = delete;

  // Whether the handler was installed (false: left ignored).
  bool installed() const { return installed_; }

 private:
  int signal_number_;
  struct sigaction previous_ {};
  bool installed_ = false;
};

}  // namespace platform::terminal
