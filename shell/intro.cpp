#include "shell/intro.h"

#include <cstdint>

#include "pc/console.h"
#include "shell/screens/screens.h"

namespace shell {
namespace {

namespace console = platform::console;

constexpr int kCols = 80;
constexpr int kRows = 25;
constexpr int kRowBytes = kCols * 2;
constexpr int kFramePauseMs = 20;

struct {
  // The screen as the program found it, whose rows each rise of the title
  // uncovers again. A whole 4 KB text page of the VGA, of which the 80 x 25
  // screen fills the first 4000 bytes.
  uint8_t DOS_SCREEN[4096] = {};
} state = {};

// The title with its last row on screen row `bottom_row`. The rows above the
// top of the screen are left out by put_rect, which passes over them in the
// image, so only HEADER's lower rows land on the screen.
void place_title(int bottom_row) {
  console::put_rect(1, bottom_row - (kRows - 1), kCols, bottom_row, HEADER);
}

void put_back_row(int row) {
  console::put_rect(1, row, kCols, row, &state.DOS_SCREEN[(row - 1) * kRowBytes]);
}

}  // namespace

void intro() {
  console::save_rect(1, 1, kCols, kRows, state.DOS_SCREEN);

  for (int bottom_row = 1; bottom_row <= kRows; ++bottom_row) {  // slide in
    place_title(bottom_row);
    console::pause_ms(kFramePauseMs);
  }
  for (int bottom_row = 24; bottom_row >= 19; --bottom_row) {  // first rise
    place_title(bottom_row);
    put_back_row(bottom_row + 1);
    console::pause_ms(kFramePauseMs);
  }
  for (int bottom_row = 20; bottom_row <= 25; ++bottom_row) {  // second fall
    place_title(bottom_row);
    console::pause_ms(kFramePauseMs);
  }
  // The second rise is a flick: its two frames follow each other unpaused,
  // and the last fall starts from row 23.
  for (int bottom_row = 24; bottom_row >= 23; --bottom_row) {
    place_title(bottom_row);
    put_back_row(bottom_row + 1);
  }
  for (int bottom_row = 24; bottom_row <= 25; ++bottom_row) {  // last fall
    place_title(bottom_row);
    console::pause_ms(kFramePauseMs);
  }
}

void reset_intro() { state = {}; }

}  // namespace shell
