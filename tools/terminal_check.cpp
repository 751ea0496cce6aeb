// A small program on the terminal presenter, for trying a terminal out: it
// shows all 256 glyphs and every colour, then shows the codes of each key
// it reads the way the menu reads them. "Q" ends it; "X" ends it with exit
// status 1; "K" crashes it on purpose (the signal of a bad memory access),
// to see that the terminal comes back even then; "B" rings the bell; "V"
// shows a picture in mode 13h until the next key, then the screen again.

#include <csignal>

#include "pc/bios_video.h"
#include "pc/console.h"
#include "pc/keyboard.h"
#include "pc/program.h"
#include "pc/reset.h"
#include "pc/run_program.h"
#include "presenters/terminal/run_on_terminal.h"

namespace {

using namespace platform;

void show_glyphs() {
  // Rows 1 to 8: codes 0 to 255, 32 to a row, in light grey on black. They
  // go straight into the screen's cells, since printing would take 7, 8, 10
  // and 13 as the bell and cursor moves.
  for (int code = 0; code < 256; ++code) {
    const uint8_t cell[2] = {static_cast<uint8_t>(code), kLightGreyOnBlack};
    const int col = 1 + (code % 32) * 2, row = 1 + code / 32;
    console::put_rect(col, row, col, row, cell);
  }
}

void show_colours() {
  // Rows 10 to 17: one row per background, sixteen foregrounds across,
  // each shown as its hexadecimal digit.
  for (int bg = 0; bg < 8; ++bg) {
    console::go_to(1, 10 + bg);
    for (int fg = 0; fg < 16; ++fg) {
      console::set_attribute(static_cast<uint8_t>(fg | (bg << 4)));
      console::print("%X", fg);
    }
  }
  console::set_attribute(0x8F);  // blinking white
  console::go_to(20, 10);
  console::put_text("blink");
}

// Four quadrants in the four colour registers 40 to 43: pure red, green,
// blue and yellow, colours every kind of terminal can show exactly, so a
// watcher can tell that each part of the picture reached the screen.
void show_picture() {
  uint8_t screen[kTextScreenBytes];
  console::save_rect(1, 1, kTextCols, kTextRows, screen);
  bios::set_video_mode(VideoMode::Vga320x200);
  uint8_t* pixels = vga::window();
  for (int y = 0; y < kVgaHeight; ++y)
    for (int x = 0; x < kVgaWidth; ++x)
      pixels[y * kVgaWidth + x] = static_cast<uint8_t>(40 + (x >= kVgaWidth / 2) + 2 * (y >= kVgaHeight / 2));
  const uint8_t colours[4 * 3] = {63, 0, 0, 0, 63, 0, 0, 0, 63, 63, 63, 0};
  bios::load_dac_block(40, 4, colours);
  vga::pixels_changed();
  if (keyboard::read_menu_key() == 0) keyboard::read_menu_key();
  bios::set_video_mode(VideoMode::Text80x25);
  console::put_rect(1, 1, kTextCols, kTextRows, screen);
  console::set_cursor_shape(console::CursorShape::Hidden);
}

void check() {
  console::clear_window();
  show_glyphs();
  show_colours();
  console::set_attribute(kLightGreyOnBlack);
  console::set_cursor_shape(console::CursorShape::Hidden);
  // Row 20 tells the codes of the latest key, numbered, so a watcher can
  // tell one key from the next.
  for (int count = 1;; ++count) {
    const int code = keyboard::read_menu_key();
    const int scan = code == 0 ? keyboard::read_menu_key() : -1;
    console::go_to(1, 20);
    if (code == 0)
      console::print("key %d: 0 %d      ", count, scan);
    else
      console::print("key %d: %d        ", count, code);
    if (code == 'Q') return;
    if (code == 'X') exit_program(1);
    if (code == 'B') console::put_char(7);
    if (code == 'K') std::raise(SIGSEGV);
    if (code == 'V') show_picture();
  }
}

}  // namespace

int main() { return platform::run_on_terminal(platform::reset, check); }
