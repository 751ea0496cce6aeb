#pragma once
// The entry point of a program in a window of its own.

#include <functional>

namespace platform {

// Runs `entry` in a window titled `title` and returns the exit status for
// main(). Without a display it ends at once with one line naming SDL's
// reason ("PROGRAM: --window needs a display: ...") and status 2, before
// the program starts. What the program left on its screen and wrote to its
// standard output is written to standard output once the window has gone,
// then what it wrote to its standard error, as on the terminal.
// `aspect`: the monitor's 4:3 in place of square pixels. `font`: "" or
// the --font the program was given, which the window hands on to the SB it
// starts, as it hands on --aspect. `program_name`
// begins the messages; `start_fresh` is run_program's. The window and SDL
// are loaded from the window's module here, and no sooner: when it does
// not load, one line says so ("PROGRAM: --window cannot start: ...") and
// the status is 2.
int run_in_window(void (*start_fresh)(), const std::function<void()>& entry, bool aspect, const char* font,
                  const char* program_name, const char* title);

}  // namespace platform
