#pragma once
// Starting a command once the terminal has been handed over to it: what a
// presenter does for process::run.

#include <span>

namespace platform::process {

// Starts the program at `path` with `argv` (argv[0] first) and waits for it
// to end: its exit status, or -1 when it could not be started or was
// killed.
int spawn_and_wait(const char* path, std::span<const char* const> argv);

}  // namespace platform::process
