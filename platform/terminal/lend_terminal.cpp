/*
 * Suspends curses while a command runs; afterwards only the terminal modes are restored, and
 * redrawing is left to the caller.
 */
#include "platform/terminal/lend_terminal.h"

#include <curses.h>

#include "platform/spawn.h"

namespace platform::terminal {

int run_with_terminal(const char* path, std::span<const char* const> argv) {
  endwin();
  const int status = process::spawn_and_wait(path, argv);
  reset_prog_mode();
  return status;
}

}  // namespace platform::terminal
