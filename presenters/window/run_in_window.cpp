/*
 * Fetches the window module's entry by name at run time and hands it every argument unchanged.
 */
#include "presenters/window/run_in_window.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "host/visible_text.h"
#include "presenters/module_symbol.h"
#include "presenters/window/window_module.h"

namespace platform {

int run_in_window(void (*start_fresh)(), const std::function<void()>& entry, bool aspect, const char* font,
                  const char* program_name, const char* title) {
  std::string reason;
  void* symbol = module_symbol(DASK_WINDOW_MODULE, window::kRunInWindowSymbol, reason);
  if (symbol == nullptr) {
    std::fprintf(stderr, "%s: --window cannot start: %s\n", program_name, visible_text(reason).c_str());
    return 2;
  }
  window::RunInWindow* run;
  // C++ need not support casting an object pointer to a function pointer, so the address is copied
  // bytewise.
  std::memcpy(&run, &symbol, sizeof run);
  // The lookup by name checks no types: program and module must agree on RunInWindow.
  return run(start_fresh, entry, aspect, font, program_name, title);
}

}  // namespace platform
