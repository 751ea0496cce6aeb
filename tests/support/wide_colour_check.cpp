// A small program for the terminal tests, on the terminal presenter: it
// puts cells of exact colours on the screen and switches to a 160-column
// text mode, the two things an art file asks of the text screen beyond the
// VGA's 80 columns and 16 colours.
//
// Row 1 tells the widest text mode the terminal shows ("widest N"). Row 3
// holds "ABCD", each letter a cell of exact colours (kExact below) whose
// bytes say yellow on red. "C" gives A other exact colours and keeps its
// bytes; "W" switches to 160 columns and puts "far" at columns 158 to 160
// of row 5, its last cell exact; "P" fills rows 3 to 24 with cells of
// exact colours, each of its own, again and again (more combinations than a
// terminal has colour pairs), presenting each round, the first cell only
// once, then writes "pairs done" in row 25; "Q" ends it.

#include <cstdio>
#include <cstring>

#include "pc/bios_video.h"
#include "pc/console.h"
#include "pc/keyboard.h"
#include "pc/program.h"
#include "pc/reset.h"
#include "pc/run_program.h"
#include "presenters/terminal/run_on_terminal.h"

namespace {

using namespace platform;

constexpr uint8_t kYellowOnRed = 0x4E;
constexpr ExactCell kExact[] = {
    {'A', {0xFF, 0x80, 0x00}, {0x10, 0x20, 0x30}, true},
    {'B', {0x12, 0x34, 0x56}, {0xFE, 0xDC, 0xBA}, true},
    {'C', {0x01, 0x02, 0x03}, {0x80, 0x80, 0x80}, true},
    {'D', {0xAB, 0xCD, 0xEF}, {0x00, 0x00, 0x01}, true},
};
constexpr ExactCell kChanged = {'A', {0x00, 0xFF, 0x7F}, {0x40, 0x00, 0x40}, true};

void put_text_at(int col, int row, const char* text, uint8_t attribute) {
  for (int i = 0; text[i] != '\0'; ++i) {
    const uint8_t cell[2] = {static_cast<uint8_t>(text[i]), attribute};
    console::put_rect(col + i, row, col + i, row, cell);
  }
}

void put_exact_at(int col, int row, const ExactCell& exact) {
  const uint8_t cell[2] = {static_cast<uint8_t>(exact.glyph), kYellowOnRed};
  console::put_rect_exact(col, row, col, row, cell, &exact);
}

void show_widest(const char* mode) {
  char line[40];
  std::snprintf(line, sizeof line, "widest %d %s", console::widest_text_cols(), mode);
  put_text_at(1, 1, line, kLightGreyOnBlack);
}

// Round `round`'s ink for the cell at `index` of rows 3 to 24: every cell of
// every round has a colour of its own.
constexpr int kRoundCells = kTextCols * 22, kRounds = 40;
Rgb8 round_ink(int round, int index) {
  return {static_cast<uint8_t>(16 + round), static_cast<uint8_t>(index >> 8), static_cast<uint8_t>(index & 0xFF)};
}

void use_up_colour_pairs() {
  for (int round = 0; round < kRounds; ++round) {
    // The first cell keeps its first colours: its pair is the oldest.
    for (int index = round == 0 ? 0 : 1; index < kRoundCells; ++index) {
      const ExactCell exact{'#', round_ink(round, index), {0x20, 0x20, 0x20}, true};
      put_exact_at(1 + index % kTextCols, 3 + index / kTextCols, exact);
    }
    console::pause_ms(1);  // presented: every cell's pair is made
  }
  put_text_at(1, 25, "pairs done", kLightGreyOnBlack);
}

void check() {
  console::set_cursor_shape(console::CursorShape::Hidden);
  show_widest("narrow");
  for (int i = 0; i < 4; ++i) put_exact_at(1 + i, 3, kExact[i]);
  for (;;) {
    const int code = keyboard::read_menu_key();
    if (code == 'Q') return;
    if (code == 'C') {
      put_exact_at(1, 3, kChanged);
      put_text_at(1, 7, "changed", kLightGreyOnBlack);
    }
    if (code == 'P') use_up_colour_pairs();
    if (code == 'W') {
      bios::set_text_columns(160);
      console::set_cursor_shape(console::CursorShape::Hidden);
      show_widest("wide");
      put_text_at(158, 5, "fa", kYellowOnRed);
      put_exact_at(160, 5, {'r', {0x11, 0x22, 0x33}, {0x44, 0x55, 0x66}, true});
    }
  }
}

}  // namespace

int main() { return platform::run_on_terminal(platform::reset, check); }
