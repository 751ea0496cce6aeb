#include "shell/menu.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "pc/console.h"
#include "pc/dos.h"
#include "pc/key.h"
#include "pc/keyboard.h"
#include "pc/process.h"
#include "pc/program.h"
#include "shell/catalogue.h"
#include "shell/intro.h"
#include "shell/screens/screens.h"
#include "xga/vga/colour_store.h"
#include "xga/vga/show_vga.h"

#ifndef DASK_VERSION
#define DASK_VERSION "0"
#endif

namespace shell {
namespace {

namespace console = platform::console;

constexpr int kBlack = 0, kDarkGrey = 8, kWhite = 15;

constexpr uint8_t kEnter = 13, kEsc = 27, kPlus = 43, kMinus = 45;
// The list's ten rows, and the columns its entries are printed in.
constexpr int kFirstListRow = 11, kListRows = 10, kListLeftCol = 6, kListRightCol = 74;
using platform::scan::kF1, platform::scan::kF2, platform::scan::kF3, platform::scan::kF4, platform::scan::kF10,
    platform::scan::kF11, platform::scan::kF12;
using platform::scan::kHome, platform::scan::kUp, platform::scan::kPgUp, platform::scan::kEnd, platform::scan::kDown,
    platform::scan::kPgDn, platform::scan::kLeft, platform::scan::kRight;

struct {
  Menu menu;
  uint8_t CUR_SCREEN[4096];
} state = {};

Menu& m = state.menu;

// One key as the menu takes it: an extended key's leading 0 is passed
// over, so its scan code stands for it, the same as the character of that
// code would.
uint8_t read_key() {
  uint8_t code;
  do code = platform::keyboard::read_menu_key();
  while (code == 0);
  return code;
}

// A folder of more than 200 files is listed 200 at a time; the row below
// the list box tells which of them, and the keys that list the others, in
// the footer's way: the key in white between dark grey brackets, from the
// footer's column 41, and the field in white. With 200 files or fewer the
// row stays the title screen's.
void draw_files_listed() {
  if (files_found() <= kCatalogueCapacity) return;
  console::go_to(41, 22);
  console::set_text_colour(kDarkGrey);
  console::put_text("[");
  console::set_text_colour(kWhite);
  console::put_text("LEFT/RIGHT");
  console::set_text_colour(kDarkGrey);
  console::put_text("]");
  console::set_text_colour(kWhite);
  console::print(" %-26s", files_listed_text().c_str());
}

void draw_status_fields() {
  console::set_text_colour(kWhite);
  console::go_to(60, 23);
  console::print("%13s", catalogue.ANSi[m.ansion].filename);
  console::go_to(60, 24);
  console::print("%3d", m.speed);
  console::go_to(14, 24);
  console::put_text(m.res == kResAnsi ? "ANSi" : "XGA ");
  console::go_to(14, 25);
  console::print("%s", m.mode);
  draw_files_listed();
}

void save_screen() { console::save_rect(1, 1, 80, 25, state.CUR_SCREEN); }
void restore_screen() { console::put_rect(1, 1, 80, 25, state.CUR_SCREEN); }

// Help and note screens: shown until a key, which stays in `ch`, so Esc
// closes the screen and then ends the program.
void show_screen_until_key(const uint8_t* image) {
  save_screen();
  console::put_rect(1, 1, 80, 25, image);
  m.ch = read_key();
  restore_screen();
}

void view_selected() {
  // An empty catalogue has nothing to view.
  if (catalogue.ansisindir == 0) return;
  save_screen();
  const char* filename = catalogue.ANSi[m.ansion].filename;
  if (m.res == kResXga) {
    vga::show_vga(filename);
  } else {
    std::snprintf(m.junk, sizeof m.junk, "%d", m.speed);
    // SB gives the folder's files aliases of its own: the same as the
    // catalogue's unless the folder changed under one, and then the file
    // is handed on by its real name.
    // After "--", so that a DOS name beginning with "-" (-DASH.ANS) is the
    // file, not an option of SB's.
    const std::string handed_on = platform::dos::name_for_another_program(filename);
    const char* args[] = {"--", handed_on.c_str(), m.mode, m.junk};
    platform::process::run("SB", args);
  }
  restore_screen();
}

// Lists the 200 files after (`step` 1) or before (-1) those the catalogue
// lists; false when there are none.
bool list_other_files(int step) {
  const int first = first_listed() + step * kCatalogueCapacity;
  if (first < 0 || first >= files_found()) return false;
  list_files_from(static_cast<int16_t>(first));
  return true;
}

// Right and Left (keys the menu had no use for) list the next and the
// previous 200 files, the selection staying in its row as far as the
// files go. Down or PgDn on the last entry goes on to the first of the
// next 200, Up or PgUp on the first entry back to the last of the 200
// before; where there are none, these keys act as the key table says.
bool moved_to_other_files(uint8_t ch) {
  if (ch == kRight || ch == kLeft) {
    if (!list_other_files(ch == kRight ? 1 : -1)) return false;
    // Fewer files than rows below the window's top (the last 200 may be
    // only a few): the window shows the last ten, as End would.
    if (m.ansitop > catalogue.ansisindir - 10) m.ansitop = static_cast<int16_t>(std::max(0, catalogue.ansisindir - 10));
    return true;
  }
  if ((ch == kDown || ch == kPgDn) && m.ansion == catalogue.ansisindir - 1 && list_other_files(1)) {
    m.ansion = 0;
    m.ansitop = 0;
    return true;
  }
  if ((ch == kUp || ch == kPgUp) && m.ansion == 0 && list_other_files(-1)) {
    m.ansion = static_cast<int16_t>(catalogue.ansisindir - 1);
    return true;
  }
  return false;
}

// A click of the mouse on a row of the list selects its entry; a click on
// the entry selected already views it, as Enter does, so a second click
// opens what the first chose. A click anywhere else, or on a row past the
// last entry, does nothing; nor does a typed character of the click's code.
void click_on_list() {
  const platform::keyboard::ClickedCell cell = platform::keyboard::menu_key_click();
  if (cell.row < kFirstListRow || cell.row >= kFirstListRow + kListRows || cell.col < kListLeftCol ||
      cell.col > kListRightCol)
    return;
  const int entry = m.ansitop + (cell.row - kFirstListRow);
  if (entry >= catalogue.ansisindir) return;
  if (entry == m.ansion) view_selected();
  else m.ansion = static_cast<int16_t>(entry);
}

void act_on_key() {
  const uint8_t ch = m.ch;
  if (moved_to_other_files(ch)) {
    // The selection rules bring the window to the selection.
  } else if (ch == kEnter) {
    view_selected();
  } else if (ch == kPlus) {
    m.speed = static_cast<int16_t>(m.speed + 1);
    if (m.speed > 99) m.speed = 99;
  } else if (ch == kMinus) {
    m.speed = static_cast<int16_t>(m.speed - 1);
    if (m.speed < 0) m.speed = 0;
  } else if (ch == kF1) {
    show_screen_until_key(HELP);
  } else if (ch == kF2) {
    m.res = static_cast<int16_t>(m.res + 1);
    if (m.res > kResXga) m.res = kResAnsi;
  } else if (ch == kF3) {
    std::strcpy(m.mode, strcasecmp(m.mode, "SHOW") == 0 ? "READ" : "SHOW");
  } else if ((ch >= kF4 && ch <= kF10) || ch == kF11 || ch == kF12) {
    show_screen_until_key(HIDDEN);
  } else if (ch == kHome) {
    m.ansion = 0;
  } else if (ch == kUp) {
    m.ansion = static_cast<int16_t>(m.ansion - 1);
  } else if (ch == kPgUp) {
    m.ansion = static_cast<int16_t>(m.ansion - 10);
  } else if (ch == kEnd) {
    m.ansion = static_cast<int16_t>(catalogue.ansisindir - 1);
  } else if (ch == kDown) {
    m.ansion = static_cast<int16_t>(m.ansion + 1);
  } else if (ch == kPgDn) {
    m.ansion = static_cast<int16_t>(m.ansion + 10);
  } else if (ch == platform::scan::kMouseClick) {
    click_on_list();
  }
  // Every other code, Esc included, has no action of its own.
}

void apply_selection_rules() {
  if (m.ansion < 0) m.ansion = 0;
  if (m.ansion > catalogue.ansisindir - 1) m.ansion = static_cast<int16_t>(catalogue.ansisindir - 1);
  // With no entry at all the rules would point before the first record;
  // the selection rests on the empty first row instead.
  if (m.ansion < 0) m.ansion = 0;
  while (m.ansitop + 9 < m.ansion) m.ansitop = static_cast<int16_t>(m.ansitop + 1);
  while (m.ansion < m.ansitop) m.ansitop = static_cast<int16_t>(m.ansitop - 1);
}

// A colour file that cannot be created is reported at start-up, in the
// banner's window. Those reports stay on the terminal after the program,
// below the screen that held them, so the user learns that the colours
// were not kept (a save at the exit that fails says so again there). The
// colour store's two failure reports both end in this hint; its other
// lines (what it creates, its percentage) are of no use afterwards.
void leave_failure_reports(const std::string& text) {
  constexpr std::string_view kFailureHint = "(Check Hard Drive Space)";
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string_view line(text.data() + start, end - start);
    if (line.ends_with(kFailureHint)) platform::leave_on_terminal(std::string(line) + "\n");
    start = end + 1;
  }
}

void exit_sequence() {
  console::set_cursor_shape(console::CursorShape::Normal);
  console::clear_window();
  // Whatever the exit writes stays on the terminal after the program, as
  // the last screen stayed on DOS.
  platform::record_console_text();
  vga::Save_Colours();
  console::clear_window();
  console::set_text_colour(kDarkGrey);
  platform::leave_on_terminal(platform::take_recorded_console_text());
  // Written to the standard output stream, so it stays on the terminal
  // after the program has given the screen back.
  platform::write_standard_output("Thank you for browsing with Dask View.\n\r");
}

}  // namespace

const Menu& menu() { return state.menu; }

void reset_menu() {
  state = {};
}

void init() {
  console::set_window(8, 12, 73, 20);
  console::set_background(kBlack);
  console::set_text_colour(kDarkGrey);
  console::print("Dask View %s\n\r", DASK_VERSION);
  console::print("Compiled %s\n\r\n\r", "o1/14/96");
  console::pause_seconds(1);
  console::print("Starting Initilization..\n\r");
  platform::record_console_text();
  vga::Load_Palette();
  vga::Load_Cp();
  leave_failure_reports(platform::take_recorded_console_text());
  console::set_window(1, 1, 80, 25);
}

void disp_ansis(int16_t ansitop, int16_t ansion) {
  for (int16_t loop = ansitop; loop <= ansitop + 9; ++loop) {
    console::go_to(6, loop - ansitop + 11);
    console::set_text_colour(loop == ansion ? kWhite : kDarkGrey);
    const A& entry = catalogue.ANSi[loop];
    // Each field fills its whole width: a title or an author that ends
    // early at a NUL would otherwise leave the loading screen's text (or a
    // longer field of the entry shown there before) beside it, and the
    // records past the last entry, all NULs, would leave it whole.
    console::print("%12s ", entry.filename);
    // The title and author are the file's text, in its code page.
    console::set_writing_page(entry.page);
    console::print("%-35.35s %-20.20s", entry.desc, entry.name);
    console::set_writing_page(platform::CodePage::Cp437);
  }
}

void main() {
  m.speed = 50;
  m.res = kResAnsi;
  m.ansion = 0;
  m.ansitop = 0;
  intro();
  init();
  load_ansis();
  console::set_cursor_shape(console::CursorShape::Hidden);
  disp_ansis(0, 0);
  std::strcpy(m.mode, "SHOW");

  do {
    console::set_cursor_shape(console::CursorShape::Hidden);
    draw_status_fields();
    m.ch = read_key();
    act_on_key();
    apply_selection_rules();
    disp_ansis(m.ansitop, m.ansion);
  } while (m.ch != kEsc);
  exit_sequence();
}

}  // namespace shell
