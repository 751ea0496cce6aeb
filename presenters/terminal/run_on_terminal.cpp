#include "presenters/terminal/run_on_terminal.h"

#include <unistd.h>

#include <cstdio>

#include "pc/run_program.h"
#include "presenters/failure_report.h"
#include "presenters/terminal/end_request.h"
#include "presenters/terminal/terminal_presenter.h"
#include "presenters/terminal/terminfo.h"
#include "host/visible_text.h"

namespace platform {

int run_on_terminal(void (*start_fresh)(), const std::function<void()>& entry, const char* program_name) {
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    std::fprintf(stderr, "%s: standard input and output must be a terminal\n", program_name);
    return 2;
  }
  // Refused the same way, before anything is drawn. The reason quotes TERM,
  // which comes from outside (ssh passes on the client's): written out,
  // never obeyed.
  if (const std::string reason = terminal::unusable_terminal_reason(); !reason.empty()) {
    std::fprintf(stderr, "%s: %s\n", program_name, visible_text(reason).c_str());
    return 2;
  }
  const int status = run_reporting_failures(program_name, [&] {
    TerminalPresenter terminal;
    const int run_status = run_program(terminal, start_fresh, entry);
    // Ended by Esc after the terminal went: still the failure it was when a
    // lost terminal ended the program on the spot.
    return terminal.terminal_gone() && run_status == 0 ? 1 : run_status;
  });
  // Asked to end from outside: the colour files are saved and the terminal
  // is given back, and now the program ends as the signal would have ended it.
  if (const int signal_number = terminal::requested_end_signal(); signal_number != 0)
    terminal::end_by_signal(signal_number);
  return status;
}

}  // namespace platform
