#pragma once
// Running the program on a presenter: what a program's entry (the terminal
// for users, the headless presenter for tests) needs, and the units never
// see.

#include <cstdint>
#include <functional>
#include <string>

#include "pc/presenter.h"

namespace platform {

// Thrown by exit_program; caught by run_program, so that everything the
// program holds (the terminal above all) is given back on the way out.
struct ProgramExit {
  int status;
};

// Installs `presenter` for the run, starts fresh, runs `entry` and returns
// the exit status: that of exit_program, or 0 when `entry` returns. The
// presenter is uninstalled when it returns.
//
// `start_fresh` puts every unit and the platform back to a program just
// started (app::start_fresh). It is handed in because the platform sits
// below the units and never calls them: only the program's entry, above
// them all, knows which units there are.
int run_program(Presenter& presenter, void (*start_fresh)(), const std::function<void()>& entry);

// What the program wrote to its standard output and error streams during
// the run.
const std::string& standard_output();
const std::string& standard_error();

// What the terminal keeps once it is given back: the text left on it, then
// the standard output of the run.
std::string text_left_on_terminal();

// Writes, once the presenter has given the screen back, the text the run
// left on it and its standard output (ending in a line feed) to the real
// standard output, then its standard error to the real one.
void write_out_the_run();

namespace detail {
// The console's every write passes here (cheap while nothing is kept).
void console_wrote(uint8_t code);
}  // namespace detail

}  // namespace platform
