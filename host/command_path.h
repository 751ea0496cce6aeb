#pragma once
// Where a command named on the PC is found among the host's programs.

#include <string>

namespace platform::process {

// The file that the command `name` stands for: the first executable regular
// file of that name (or, failing that, its lower-case form) in the folders of
// PATH. Only absolute folders of PATH count: the current folder is never
// searched, whether PATH names it with "." or an empty entry or not at all,
// because the art folders the program is started in come from anywhere and
// a file in one must never be run by a key press. Empty when none is found.
std::string find_on_path(const char* name);

}  // namespace platform::process
