// The window's module: the window presenter with SDL, and the one entry
// the programs call into it. The emulated PC it shows is the program's
// own: the module is linked without it and finds the platform's functions
// in the program that loads it.

#include "presenters/window/window_module.h"

#include <cstdio>
#include <exception>
#include <new>
#include <optional>

#include "platform/run_program.h"
#include "platform/visible_text.h"
#include "presenters/window/window_presenter.h"

int dask_run_in_window(void (*start_fresh)(), const std::function<void()>& entry, bool aspect, const char* font,
                       const char* program_name, const char* title) {
  using namespace platform;
  int status = 0;
  try {
    std::optional<WindowPresenter> window;
    try {
      window.emplace(WindowPresenter::Options{.aspect = aspect, .title = title, .font = font});
    } catch (const window::NoDisplay& no_display) {
      std::fprintf(stderr, "%s: --window needs a display: %s\n", program_name,
                   visible_text(no_display.what()).c_str());
      return 2;
    }
    status = run_program(*window, start_fresh, entry);
  } catch (const std::bad_alloc&) {
    // Whatever the program wanted memory for, the terminal is already
    // given back by now: one line says what happened.
    std::fprintf(stderr, "%s: out of memory\n", program_name);
    return 1;
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "%s: %s\n", program_name, visible_text(failure.what()).c_str());
    return 2;
  }
  write_out_the_run();
  return status;
}
