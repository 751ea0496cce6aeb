#pragma once
// Running the program on a presenter, and leaving it from anywhere inside.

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

}  // namespace platform
