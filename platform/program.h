#pragma once
// Running the program on a presenter, and leaving it from anywhere inside.

#include <cstdint>
#include <string>

#include "platform/presenter.h"

namespace platform {

// Thrown by exit_program; caught by run_program, so that everything the
// program holds (the terminal above all) is given back on the way out.
struct ProgramExit {
  int status;
};

// DOS's "terminate with return code".
[[noreturn]] void exit_program(int status);

// Starts a fresh machine on `presenter`, runs `entry` and returns the exit
// status: that of exit_program, or 0 when `entry` returns.
int run_program(Presenter& presenter, void (*entry)());

// Whatever the program wrote to its standard output stream during the run.
// On the terminal it is shown on the screen like all console output, and
// written again to the real standard output once the terminal is restored,
// so a message like a fatal error is still there when the program has gone.
const std::string& standard_output();
void write_standard_output(const char* text);

// The standard error stream, for what the user must know to put a problem
// right (which file, and why). It is not drawn: the screen stays as the
// program leaves it, and on the terminal the text is written to the real
// standard error once the terminal is restored.
const std::string& standard_error();
void write_standard_error(const char* text);

// On DOS the screen stayed as a program left it; a terminal takes the
// program's screen away when it is given back. What a program wants to stay
// in view (a colour file that could not be saved) it leaves here: written to
// the real standard output once the terminal is restored, before the
// standard output of the run.
void leave_on_terminal(const std::string& text);
std::string text_left_on_terminal();

// Records the console's text from now on, as UTF-8 lines (each line ending
// in a line feed alone), until it is taken.
void record_console_text();
std::string take_recorded_console_text();

namespace detail {
// The console's every write passes here (cheap while nothing is kept).
void console_wrote(uint8_t code);
}  // namespace detail

}  // namespace platform
