#pragma once
// A fresh emulated PC on the headless presenter, every unit as a program
// just started, for tests of anything that draws on the console or reads
// keys.

#include <gtest/gtest.h>

#include "reset/start_fresh.h"
#include "pc/console.h"
#include "presenters/headless/headless_presenter.h"
#include "pc/machine.h"

namespace dask_test {

class HeadlessMachine : public ::testing::Test {
 protected:
  HeadlessMachine() { app::start_fresh(); }

  // Cell of the text screen, 1-based.
  uint8_t char_at(int col, int row) const { return platform::screen_char(platform::machine(), col, row); }
  uint8_t attr_at(int col, int row) const {
    return platform::screen_attribute(platform::machine(), col, row);
  }
  std::string row_text(int row) const { return platform::screen_row_text(platform::machine(), row); }
  // The cursor in 1-based screen coordinates.
  int screen_col() const { return platform::machine().cursor_col0 + 1; }
  int screen_row() const { return platform::machine().cursor_row0 + 1; }

  platform::HeadlessPresenter presenter;

 private:
  const platform::InstalledPresenter installed_{presenter};
};

}  // namespace dask_test
