#pragma once
// Starting an external command, as the command interpreter would. The
// units include this; presenters start the command through
// platform/spawn.h.

#include <span>
#include <string>

namespace platform::process {

// The file that the command `name` stands for: the first executable regular
// file of that name (or, failing that, its lower-case form) in the folders of
// PATH. Only absolute folders of PATH count: the current folder is never
// searched, whether PATH names it with "." or an empty entry or not at all,
// because the art folders the program is started in come from anywhere and
// a file in one must never be run by a key press. Empty when none is found.
std::string find_on_path(const char* name);

// Runs `name` with `args`, each handed over as one argument exactly as
// given (no shell sees them), and waits for it. Returns the command's exit
// status, or -1 when it was not found or could not be started.
int run(const char* name, std::span<const char* const> args);

}  // namespace platform::process
