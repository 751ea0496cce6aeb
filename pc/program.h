#pragma once
// What the running program asks of its process: to end it from anywhere
// inside, and the streams it writes besides the screen. The units include
// this; what runs them (a presenter's entry, a test) includes
// pc/run_program.h.

#include <string>

namespace platform {

// DOS's "terminate with return code".
[[noreturn]] void exit_program(int status);

// The standard output stream. On the terminal it is shown on the screen
// like all console output, and written again to the real standard output
// once the terminal is restored, so a message like a fatal error is still
// there when the program has gone.
void write_standard_output(const char* text);

// The standard error stream, for what the user must know to put a problem
// right (which file, and why). It is not drawn: the screen stays as the
// program leaves it, and on the terminal the text is written to the real
// standard error once the terminal is restored.
void write_standard_error(const char* text);

// On DOS the screen stayed as a program left it; a terminal takes the
// program's screen away when it is given back. What a program wants to stay
// in view (a colour file that could not be saved) it leaves here: written to
// the real standard output once the terminal is restored, before the
// standard output of the run.
void leave_on_terminal(const std::string& text);

// Records the console's text from now on, as UTF-8 lines (each line ending
// in a line feed alone), until it is taken.
void record_console_text();
std::string take_recorded_console_text();

}  // namespace platform
