#include "presenters/terminal/mouse_reports.h"
#include "presenters/terminal/write_all.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace platform::terminal {
namespace {

// Fixed state: the suspend handler reads it.
struct {
  volatile sig_atomic_t on = 0;  // the terminal reports the mouse now
  volatile sig_atomic_t suspend_wrapped = 0;
  struct sigaction found_suspend {};  // SIGTSTP's handling before ours
} state;


void set_reports(bool on) {
  write_all(on ? kMouseReportsOn : kMouseReportsOff);
  state.on = on ? 1 : 0;
}

// A suspend: the reports go off, the handler found does its part (ncurses'
// gives the terminal back, stops the job and, once it goes on, takes the
// terminal again and repaints), and the reports come back.
void on_suspend(int signal_number) {
  const int saved_errno = errno;
  const bool was_on = state.on != 0;
  if (was_on) set_reports(false);
  const struct sigaction& found = state.found_suspend;
  if (!(found.sa_flags & SA_SIGINFO) && found.sa_handler != SIG_DFL && found.sa_handler != SIG_IGN) {
    found.sa_handler(signal_number);
  } else {
    // No handler of ncurses' to call: the job stops as the default does,
    // with this handler back in place once it goes on.
    struct sigaction stop {};
    struct sigaction ours {};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    ::sigaction(SIGTSTP, &stop, &ours);
    sigset_t just_it;
    sigemptyset(&just_it);
    sigaddset(&just_it, SIGTSTP);
    ::sigprocmask(SIG_UNBLOCK, &just_it, nullptr);
    ::raise(SIGTSTP);
    ::sigaction(SIGTSTP, &ours, nullptr);
  }
  if (was_on) set_reports(true);
  errno = saved_errno;
}

}  // namespace

std::optional<Key> on_screen(const Key& key, ScreenOrigin origin, int text_cols, int text_rows) {
  if (!is_click(key)) return key;
  const int col = key.col - origin.col0;
  const int row = key.row - origin.row0;
  if (col < 1 || col > text_cols || row < 1 || row > text_rows) return std::nullopt;
  return click_key(col, row);
}

MouseReports::MouseReports() {
  // A job started with suspends ignored (no job control) keeps them so.
  struct sigaction found {};
  if (::sigaction(SIGTSTP, nullptr, &found) == 0 &&
      ((found.sa_flags & SA_SIGINFO) || found.sa_handler != SIG_IGN)) {
    state.found_suspend = found;
    struct sigaction ours {};
    ours.sa_handler = on_suspend;
    sigemptyset(&ours.sa_mask);
    ours.sa_flags = SA_RESTART;
    state.suspend_wrapped = ::sigaction(SIGTSTP, &ours, nullptr) == 0 ? 1 : 0;
  }
  set_reports(true);
}

MouseReports::~MouseReports() {
  if (state.on) set_reports(false);
  if (state.suspend_wrapped) ::sigaction(SIGTSTP, &state.found_suspend, nullptr);
  state.suspend_wrapped = 0;
}

MouseReports::Off::Off() : was_on_(state.on != 0) {
  if (was_on_) set_reports(false);
}

MouseReports::Off::~Off() {
  if (was_on_) set_reports(true);
}

}  // namespace platform::terminal
