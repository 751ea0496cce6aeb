/*
 * Runs an entry on the terminal and returns its exit status, or 2 when standard input or output is
 * no terminal or a standard exception ends the run.
 */
#include "platform/terminal/run_on_terminal.h"

#include <unistd.h>

#include <cstdio>
#include <exception>

#include "platform/program.h"
#include "platform/terminal/terminal_presenter.h"

namespace platform {

int run_on_terminal(void (*entry)()) {
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    std::fputs("daskview: standard input and output must be a terminal\n", stderr);
    return 2;
  }
  int status = 0;
  try {
    // Lives only inside the try block, so its destructor ends curses before the code below writes
    // to the real streams.
    TerminalPresenter terminal;
    status = run_program(terminal, entry);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "daskview: %s\n", failure.what());
    return 2;
  }
  const std::string& written = standard_output();
  if (!written.empty()) {
    std::fwrite(written.data(), 1, written.size(), stdout);
    if (written.back() != '\n') std::fputc('\n', stdout);
  }
  return status;
}

}  // namespace platform
