#pragma once
// SB on the headless presenter: a file written to a real folder, viewed
// with the keys a test gives, and the screen kept each time SB waits for a
// key (the window as the reader saw it).

#include <string>
#include <vector>

#include "presenters/headless/headless_presenter.h"
#include "reset/start_fresh.h"
#include "pc/machine.h"
#include "pc/run_program.h"
#include "sb/text_ansi.h"
#include "sb/viewer.h"
#include "tests/support/temp_folder.h"

namespace dask_test {

class ScreenAtEachKey : public platform::HeadlessPresenter {
 public:
  std::optional<platform::Key> next_key(int timeout_ms) override {
    if (timeout_ms != 0) screens.push_back(platform::copy_text_screen(platform::machine()));
    return HeadlessPresenter::next_key(timeout_ms);
  }
  std::vector<std::array<uint8_t, platform::kTextScreenBytes>> screens;
};

// The file `name` of the current folder viewed in READ mode (or the mode
// and speed given) with `keys` and then Esc; returns SB's exit status.
inline int view_named(ScreenAtEachKey& presenter, const std::string& name,
                      std::initializer_list<platform::Key> keys = {}, sb::Mode mode = sb::Mode::Read,
                      int speed = 50, const std::string& font = "") {
  sb::Arguments request;
  request.action = sb::Arguments::Action::View;
  request.file = name;
  request.font = font;
  request.mode = mode;
  request.speed = speed;
  presenter.press(keys);
  presenter.press(platform::character_key(27));
  // The request is given inside the run, as SB's entry gives it: starting
  // fresh forgets it.
  return platform::run_program(presenter, app::start_fresh, [&request] {
    sb::set_request(request);
    sb::view();
  });
}

// `file` viewed as ART.ANS, as view_named views it.
inline int view_file(ScreenAtEachKey& presenter, const TempFolder& folder, const std::string& file,
                     std::initializer_list<platform::Key> keys = {}, sb::Mode mode = sb::Mode::Read,
                     int speed = 50) {
  folder.write("ART.ANS", file);
  return view_named(presenter, "ART.ANS", keys, mode, speed);
}

inline uint8_t cell_char(const std::array<uint8_t, platform::kTextScreenBytes>& screen, int col, int row) {
  return screen[platform::text_offset(col - 1, row - 1)];
}
inline uint8_t cell_attribute(const std::array<uint8_t, platform::kTextScreenBytes>& screen, int col, int row) {
  return screen[platform::text_offset(col - 1, row - 1) + 1];
}

}  // namespace dask_test
