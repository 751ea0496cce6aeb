#include "presenters/terminal/run_on_terminal.h"

#include <unistd.h>

#include <cstdio>
#include <exception>
#include <new>

#include "platform/run_program.h"
#include "presenters/terminal/end_request.h"
#include "presenters/terminal/terminal_presenter.h"
#include "presenters/terminal/terminfo.h"
#include "platform/visible_text.h"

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
  int status = 0;
  try {
    TerminalPresenter terminal;
    status = run_program(terminal, start_fresh, entry);
    // Ended by Esc after the terminal went: still the failure it was when a
    // lost terminal ended the program on the spot.
    if (terminal.terminal_gone() && status == 0) status = 1;
  } catch (const std::bad_alloc&) {
    // Whatever the program wanted memory for, the terminal is already
    // given back by now: one line says what happened.
    std::fprintf(stderr, "%s: out of memory\n", program_name);
    return 1;
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "%s: %s\n", program_name, visible_text(failure.what()).c_str());
    return 2;
  }
  write_out_the_run();
  // Asked to end from outside: the colour files are saved and the terminal
  // is given back, and now the program ends as the signal would have ended it.
  if (const int signal_number = terminal::requested_end_signal(); signal_number != 0)
    terminal::end_by_signal(signal_number);
  return status;
}

}  // namespace platform
