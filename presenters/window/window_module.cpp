// The window's module: the window presenter with SDL, and the one entry
// the programs call into it. The emulated PC it shows is the program's
// own: the module is linked without it and finds the platform's functions
// in the program that loads it.

#include "presenters/window/window_module.h"

#include <optional>
#include <stdexcept>
#include <string>

#include "pc/run_program.h"
#include "presenters/failure_report.h"
#include "presenters/window/window_presenter.h"

int dask_run_in_window(void (*start_fresh)(), const std::function<void()>& entry, bool aspect, const char* font,
                       const char* program_name, const char* title) {
  using namespace platform;
  return run_reporting_failures(program_name, [&] {
    std::optional<WindowPresenter> window;
    try {
      window.emplace(WindowPresenter::Options{.aspect = aspect, .title = title, .font = font});
    } catch (const window::NoDisplay& no_display) {
      throw std::runtime_error(std::string("--window needs a display: ") + no_display.what());
    }
    return run_program(*window, start_fresh, entry);
  });
}
