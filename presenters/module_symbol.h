#pragma once
// The presenters that need SDL (the window, the speaker's sound card) are
// shared modules of their own beside the programs, loaded the first time
// they are wanted. A program on the terminal then never loads SDL and the
// libraries of X, Wayland and sound it brings with it, two thirds of the
// libraries the programs would otherwise load before main().

#include <string>

namespace platform {

// The address of `symbol` in the program's module `file` (a name such as
// "dask_window.so"), from the module folder the build gives relative to
// the program's own file: lib/daskview beside bin/, in the build tree as
// in an installation. The module is loaded once and kept for the rest of
// the run, for SDL's threads and exit handlers live in it. Null, with the
// loader's reason in `reason`, when the module is missing or does not load.
void* module_symbol(const char* file, const char* symbol, std::string& reason);

}  // namespace platform
