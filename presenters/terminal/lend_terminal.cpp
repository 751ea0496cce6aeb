#include "presenters/terminal/lend_terminal.h"

#include <curses.h>
#include <signal.h>

#include "host/spawn.h"
#include "presenters/terminal/mouse_reports.h"
#include "presenters/terminal/signal_disposition.h"

namespace platform::terminal {

int run_with_terminal(const char* path, std::span<const char* const> argv) {
  // The command gets a terminal that reports no mouse, unless it asks.
  const MouseReports::Off mouse_off;
  endwin();
  int status;
  {
    // A suspend (SIGTSTP to the job) while the command has the terminal
    // stops this program as it stands, by the default action: the command
    // gives the terminal back to the shell and takes it again after `fg`,
    // repainting its own screen. A handler of this program's (ncurses has
    // one) would repaint its screen over the command's on resume.
    const SignalDisposition stop_as_it_stands(SIGTSTP, SIG_DFL, 0, SignalDisposition::WhenIgnored::keep_ignoring);
    status = process::spawn_and_wait(path, argv);
  }
  reset_prog_mode();
  return status;
}

}  // namespace platform::terminal
