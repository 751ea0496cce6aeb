#pragma once
// What the window's module offers the programs (presenters/module_symbol.h
// loads it): run_in_window's work, under a name of C's, which the program
// looks up by that name.

#include <functional>

namespace platform::window {

inline constexpr char kRunInWindowSymbol[] = "dask_run_in_window";
using RunInWindow = int(void (*start_fresh)(), const std::function<void()>& entry, bool aspect,
                        const char* font, const char* program_name, const char* title);

}  // namespace platform::window

extern "C" platform::window::RunInWindow dask_run_in_window;
