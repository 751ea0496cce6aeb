// What the terminal presenter takes from the operating system comes back
// as it was: signal dispositions, descriptors, the terminal; and the
// signals that ask it to end are only noted. Each case runs
// in a child process, as signal dispositions are the process's own.

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "presenters/terminal/end_request.h"
#include "presenters/terminal/terminal_presenter.h"
#include "presenters/terminal/terminal_restore.h"
#include "tests/support/in_child.h"

namespace {

void earlier_handler(int) {}

bool handled_by(int signal_number, void (*handler)(int)) {
  struct sigaction now {};
  ::sigaction(signal_number, nullptr, &now);
  return now.sa_handler == handler;
}

void set_handler(int signal_number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal_number, &action, nullptr);
}

int open_descriptors() {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

// The child's standard input and output become the slave side of a new
// pseudo terminal, whose output nobody reads: what ncurses writes at start
// fits in its buffer. Returns false when there is none.
bool on_a_pseudo_terminal(const char* term) {
  int master = -1, slave = -1;
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  if (::openpty(&master, &slave, nullptr, nullptr, &size) != 0) return false;
  ::dup2(slave, STDIN_FILENO);
  ::dup2(slave, STDOUT_FILENO);
  ::close(slave);
  ::setenv("TERM", term, 1);
  return true;
}

// Bits of what went wrong, for the case's message.
enum : int { kNoTerminal = 1, kNotKeptIgnored = 2, kNotInstalled = 4, kNotPutBack = 8, kLeftOver = 16 };

// Each owner of signals, with one signal started ignored (as under nohup
// and in a background job), one with a handler of its own and one at its
// default.
TEST(SignalOwners, KeepInheritedIgnoresAndPutEveryEarlierActionBack) {
  struct Case {
    const char* what;
    int ignored, handled, at_default;
    void (*live)();  // makes the owner and checks it while it lives
  };
  static int wrong;
  const Case cases[] = {
      {"RestoreOnSignals", SIGQUIT, SIGABRT, SIGSEGV,
       [] {
         const platform::terminal::RestoreOnSignals restore("");
         if (!handled_by(SIGQUIT, SIG_IGN)) wrong |= kNotKeptIgnored;
         if (handled_by(SIGABRT, earlier_handler) || handled_by(SIGSEGV, SIG_DFL)) wrong |= kNotInstalled;
       }},
      {"EndRequests", SIGHUP, SIGTERM, SIGINT,
       [] {
         int ends[2];
         if (::pipe(ends) != 0) return;
         {
           const platform::terminal::EndRequests requests(ends[1]);
           if (!handled_by(SIGHUP, SIG_IGN)) wrong |= kNotKeptIgnored;
           if (handled_by(SIGTERM, earlier_handler) || handled_by(SIGINT, SIG_DFL)) wrong |= kNotInstalled;
         }
         ::close(ends[0]);
         ::close(ends[1]);
       }},
  };
  for (const Case& c : cases) {
    const int status = dask_test::run_in_child([&c] {
      ::signal(c.ignored, SIG_IGN);
      set_handler(c.handled, earlier_handler);
      ::signal(c.at_default, SIG_DFL);
      wrong = 0;
      c.live();
      if (!handled_by(c.handled, earlier_handler) || !handled_by(c.at_default, SIG_DFL) ||
          !handled_by(c.ignored, SIG_IGN))
        wrong |= kNotPutBack;
      return wrong;
    });
    EXPECT_EQ(status, 0) << c.what << " 2: an ignored signal was taken over, 4: no handler, 8: not put back";
  }
}

// A request to end is noted and wakes the key wait, and the program goes
// on: the first signal is the one it ends by, whatever follows it.
TEST(EndRequests, NoteTheFirstSignalAndWakeTheWaitWithoutEndingTheProgram) {
  const int status = dask_test::run_in_child([] {
    int ends[2];
    if (::pipe2(ends, O_NONBLOCK) != 0) return 1;
    int wrong = 0;
    {
      const platform::terminal::EndRequests requests(ends[1]);
      if (platform::terminal::requested_end_signal() != 0) wrong |= 2;
      ::raise(SIGTERM);
      ::raise(SIGHUP);  // a closing terminal's hang-up after the kill
      char wake[8];
      if (::read(ends[0], wake, sizeof wake) != 2) wrong |= 4;
    }
    // Still known once the handlers have gone, for the way out.
    if (platform::terminal::requested_end_signal() != SIGTERM) wrong |= 8;
    return wrong;
  });
  EXPECT_EQ(status, 0) << "-1: ended by the signal, 2: noted before any came, 4: the wait not woken once a signal, "
                          "8: not the first signal";
}

TEST(TerminalPresenter, LeavesTheSignalsAsItFoundThemAcrossItsLife) {
  const int status = dask_test::run_in_child([] {
    if (!on_a_pseudo_terminal("xterm-256color")) return static_cast<int>(kNoTerminal);
    ::signal(SIGHUP, SIG_IGN);
    set_handler(SIGWINCH, earlier_handler);
    set_handler(SIGTERM, earlier_handler);
    const int descriptors = open_descriptors();
    int wrong = 0;
    {
      const platform::TerminalPresenter presenter;
      if (!handled_by(SIGHUP, SIG_IGN)) wrong |= kNotKeptIgnored;
      if (handled_by(SIGWINCH, earlier_handler) || handled_by(SIGTERM, earlier_handler)) wrong |= kNotInstalled;
    }
    if (!handled_by(SIGWINCH, earlier_handler) || !handled_by(SIGTERM, earlier_handler) ||
        !handled_by(SIGHUP, SIG_IGN))
      wrong |= kNotPutBack;
    if (open_descriptors() != descriptors) wrong |= kLeftOver;
    return wrong;
  });
  EXPECT_EQ(status, 0) << "1: no pseudo terminal, 2: SIGHUP taken over, 4: no handlers, "
                          "8: not put back, 16: descriptors left open";
}

TEST(TerminalPresenter, AConstructorThatFailsLeavesNothingBehind) {
  const int status = dask_test::run_in_child([] {
    // ncurses knows no such terminal: the text screen cannot start, after
    // the key input has made its pipe and taken the resize signal.
    if (!on_a_pseudo_terminal("no-such-terminal-type")) return static_cast<int>(kNoTerminal);
    set_handler(SIGWINCH, earlier_handler);
    const int descriptors = open_descriptors();
    int wrong = 0;
    try {
      const platform::TerminalPresenter presenter;
      wrong |= kNotInstalled;  // it was meant to fail
    } catch (const std::runtime_error&) {
    }
    if (!handled_by(SIGWINCH, earlier_handler) || !handled_by(SIGTERM, SIG_DFL)) wrong |= kNotPutBack;
    if (open_descriptors() != descriptors) wrong |= kLeftOver;
    return wrong;
  });
  EXPECT_EQ(status, 0) << "1: no pseudo terminal, 4: it did not fail, 8: a signal not put back, "
                          "16: descriptors left open";
}

}  // namespace
