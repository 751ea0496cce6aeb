#pragma once
// Running another program on the terminal that ncurses holds.

#include <span>

namespace platform::terminal {

// Gives the terminal to the program at `path` as the shell would give it
// (its own modes, the normal screen), waits for it to end and takes the
// terminal back; whatever it left on the screen is the caller's to paint
// over. Returns its exit status, or -1 when it could not be started.
int run_with_terminal(const char* path, std::span<const char* const> argv);

}  // namespace platform::terminal
