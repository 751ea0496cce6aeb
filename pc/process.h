#pragma once
// Starting an external command, as the command interpreter would. The
// units include this; presenters start the command through
// host/spawn.h.

#include <span>

namespace platform::process {

// Runs `name` (found as find_on_path finds it) with `args`, each handed
// over as one argument exactly as given (no shell sees them), and waits
// for it. Returns the command's exit
// status, or -1 when it was not found or could not be started.
int run(const char* name, std::span<const char* const> args);

}  // namespace platform::process
