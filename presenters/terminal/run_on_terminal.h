#pragma once
// The entry point of a program on the real terminal.

#include <functional>

namespace platform {

// Runs `entry` on the terminal of standard input and output and returns the
// exit status for main(). Standard input or output that is not a terminal
// ends it at once with a one-line message and status 2. Whatever the
// program left on the terminal and wrote to its standard output is written
// again once the terminal is restored, and then what it wrote to its
// standard error. `program_name` begins those messages. `start_fresh` is
// run_program's.
int run_on_terminal(void (*start_fresh)(), const std::function<void()>& entry,
                    const char* program_name = "daskview");

}  // namespace platform
