#include "presenters/terminal/text_screen.h"

#include <curses.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstring>
#include <stdexcept>
#include <string>

#include "pc/cp437.h"
#include "presenters/terminal/terminal_restore.h"
#include "presenters/terminal/terminfo.h"
#include "render/terminal_colours.h"

namespace platform::terminal {
namespace {

// With only 64 colour pairs, light grey on black takes the default pair 0.
constexpr int kDefaultPairIndex = 7 * 8 + 0;
// And of the 16 x 16 on an entry of 256 pairs.
constexpr int kDefaultPairIndex16 = 7 * 16 + 0;

void choose_utf8_locale() {
  // The glyphs of code page 437 need a UTF-8 locale; where the environment
  // names none (or one this machine lacks), C.UTF-8 always exists.
  const char* chosen = std::setlocale(LC_ALL, "");
  if (chosen == nullptr || std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0)
    std::setlocale(LC_ALL, "C.UTF-8");
}

// Without colours only brightness is left. The PC's text colours come in
// three brightnesses (dark grey; the other dark colours; the bright ones),
// and the program's highlights lean on them: the menu's selected row is
// white among dark grey ones. Bright colours show bold, dark grey plain
// (dim where the terminal can dim), so the selection stands out; giving
// every bright colour bold, as before, made both rows bold alike. A
// coloured background shows as reverse video.
attr_t mono_attributes(int foreground, int background) {
  attr_t attrs = A_NORMAL;
  if (foreground == 8) attrs |= A_DIM;
  else if (foreground & 8) attrs |= A_BOLD;
  if (background != 0) attrs |= A_REVERSE;
  return attrs;
}

}  // namespace

ScreenOrigin screen_origin(int text_cols, int text_rows, int cols, int rows) {
  // A screen as tall as the terminal (SB's page, which takes every row) is
  // read as a pager's, from the left edge; a smaller one (the menu's 80 x 25
  // on a big terminal) stands in the middle.
  if (rows <= text_rows) return {.row0 = rows - text_rows, .col0 = 0};
  return {.row0 = (rows - text_rows) / 2, .col0 = std::max(0, (cols - text_cols) / 2)};
}

TextScreen::TextScreen(const std::function<bool()>& answers_direct_colour) {
  // Kept for every restore, the one after a crash included.
  save_terminal_modes();
  choose_utf8_locale();
  const std::string type = terminal_type(answers_direct_colour);
  screen_.reset(newterm(type.c_str(), stdout, stdin));
  if (!screen_) throw std::runtime_error("cannot use terminal type " + type);
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  set_up_colours();
  show_cursor(false);
}

void CursesScreenCloser::operator()(screen* started) const {
  set_term(started);
  curs_set(1);
  endwin();
  delscreen(started);
}

int TextScreen::colour_count() const { return COLORS; }
int TextScreen::cols() const { return COLS; }
int TextScreen::rows() const { return LINES; }

TextScreen::Colours TextScreen::colours_for(int colours, int pairs) {
  if (colours >= 0x1000000 && pairs > 16 * 8) return Colours::Direct;
  // An 88-colour entry (rxvt's) has a cube of 4 x 4 x 4 of its own: it
  // keeps to its 16.
  if (colours >= 256 && pairs > 16 * 8) return Colours::Palette256;
  if (colours >= 16 && pairs > 16 * 8) return Colours::Sixteen;
  if (colours >= 8 && pairs >= 8 * 8) return Colours::Eight;
  return Colours::Mono;
}

void TextScreen::set_up_colours() {
  colours_ = Colours::Mono;
  if (!has_colors() || start_color() != OK) return;
  colours_ = colours_for(COLORS, COLOR_PAIRS);
  if (colours_ == Colours::Mono) return;
  // Bright backgrounds (blinking turned off) need a pair for each of the
  // 16 x 16 combinations; with fewer pairs they show as their dark eight.
  // An entry of exactly 256 pairs (xterm-16color) holds them all once light
  // grey on black is the default pair 0, as 63 pairs and the default one
  // hold the 8 x 8.
  backgrounds_ = colours_ != Colours::Eight && COLOR_PAIRS >= 16 * 16 ? 16 : 8;
  sixteen_in_default_pair_ = colours_ != Colours::Eight && COLOR_PAIRS == 16 * 16;
  if (colours_ == Colours::Eight || sixteen_in_default_pair_) assume_default_colors(COLOR_WHITE, COLOR_BLACK);
  define_pairs();
}

void TextScreen::define_pairs() {
  const int foregrounds = colours_ == Colours::Eight ? 8 : 16;
  fixed_pairs_ = colours_ == Colours::Eight ? 8 * 8 - 1 : foregrounds * backgrounds_ - (sixteen_in_default_pair_ ? 1 : 0);
  for (int fg = 0; fg < foregrounds; ++fg)
    for (int bg = 0; bg < backgrounds_; ++bg) {
      const short pair = pair_for(fg, bg);
      if (pair == 0) continue;
      const ColourForm form = colour_form();
      if (colours_ == Colours::Direct)
        init_extended_pair(pair, text_colour_number(form, fg), text_colour_number(form, bg));
      else
        init_pair(pair, static_cast<short>(text_colour_number(form, fg)),
                  static_cast<short>(text_colour_number(form, bg)));
    }
}

short TextScreen::pair_for(int foreground, int background) const {
  switch (colours_) {
    case Colours::Mono:
      return 0;
    case Colours::Direct:
    case Colours::Palette256:
    case Colours::Sixteen:
      if (sixteen_in_default_pair_) {
        const int index = foreground * 16 + background;
        if (index == kDefaultPairIndex16) return 0;
        return static_cast<short>(index < kDefaultPairIndex16 ? index + 1 : index);
      }
      return static_cast<short>(1 + foreground * backgrounds_ + (background & (backgrounds_ - 1)));
    case Colours::Eight:
      break;
  }
  const int index = (foreground & 7) * 8 + (background & 7);
  if (index == kDefaultPairIndex) return 0;
  return static_cast<short>(index < kDefaultPairIndex ? index + 1 : index);
}

// A cell of exact colours takes a pair of its own colours. ncurses' pairs
// made on demand (alloc_pair) are the route it keeps for this: in a
// direct-colour entry a colour number is 0xRRGGBB, so a pair holds any two
// 24-bit colours, and ncurses sends SGR 38;2 and 48;2 for it and keeps its
// picture of the screen right. Writing those sequences ourselves between
// refreshes would leave ncurses believing the cell has other colours. With
// the 256-colour palette a pair holds the nearest entries of the cube and
// the greys, which come nearer than the nearest of the 16 that the cell's
// attribute names.
//
// The direct-colour entries send colour numbers 0 to 7 as the terminal's
// ANSI colours (0x000001 would come out red), so the darkest blues take a
// green of 1, a difference no eye sees.
int TextScreen::colour_number(int number) const {
  return colours_ == Colours::Direct && number < 8 ? number | 0x000100 : number;
}

ColourForm TextScreen::colour_form() const {
  switch (colours_) {
    case Colours::Mono: return ColourForm::None;
    case Colours::Eight:
    case Colours::Sixteen: return ColourForm::Sixteen;
    case Colours::Palette256: return ColourForm::Palette256;
    case Colours::Direct: return ColourForm::Direct;
  }
  return ColourForm::None;
}

int TextScreen::exact_pair(int ink, int paper) {
  const int fg = colour_number(ink), bg = colour_number(paper);
  const int found = find_pair(fg, bg);
  if (found > 0) return found;
  ++exact_pairs_made_;
  return alloc_pair(fg, bg);
}

// Once every pair is taken, alloc_pair takes back the one used longest ago,
// which may still be a shown cell's (a part of a picture that stayed while
// the rest scrolled). Rather than lean on which one it picks, every pair is
// let go and made anew before a paint could run out, and every cell painted
// again: once in some 30 screens of colours never seen before.
TextScreen::ExactRoom TextScreen::make_room_for_exact_pairs(int cells) {
  const int room = COLOR_PAIRS - 1 - fixed_pairs_;
  if (room < cells) return ExactRoom::none;
  if (exact_pairs_made_ + cells <= room) return ExactRoom::kept;
  reset_color_pairs();
  define_pairs();
  exact_pairs_made_ = 0;
  // The same pair numbers may now stand for other colours: ncurses must
  // not leave a cell out for looking the same as before.
  forget();
  return ExactRoom::renewed;
}

void TextScreen::show_cursor(bool visible) {
  if (cursor_shown_ == static_cast<int>(visible)) return;
  curs_set(visible ? 1 : 0);
  cursor_shown_ = visible;
}

void TextScreen::paint(const Machine& machine, bool all) {
  if (showing_notice_) {
    erase();
    all = true;
    showing_notice_ = false;
  }
  // The same attribute looks different once bit 7 changes its meaning.
  if (machine.attribute_blinks != shown_blinking_) {
    shown_blinking_ = machine.attribute_blinks;
    all = true;
  }
  // A text mode of another width puts every cell somewhere else.
  if (machine.text_cols != shown_cols_ || machine.text_rows != shown_rows_) {
    shown_cols_ = machine.text_cols;
    shown_rows_ = machine.text_rows;
    erase();
    all = true;
  }
  // A screen that stands elsewhere now (the terminal resized, a text mode
  // of another width) leaves nothing of itself where it stood before.
  const ScreenOrigin origin = screen_origin(machine.text_cols, machine.text_rows, COLS, LINES);
  if (origin != origin_) {
    origin_ = origin;
    erase();
    all = true;
  }
  const int background_mask = machine.attribute_blinks ? 0x07 : 0x0F;
  const int top_row0 = std::max(0, -origin_.row0);  // the row left out, if any
  // Only drawn when fits(), but never past the terminal's right edge.
  const int cols = std::min(machine.text_cols, COLS);
  const int text_rows = std::min(machine.text_rows, top_row0 + LINES);
  bool exact_shown = (colours_ == Colours::Direct || colours_ == Colours::Palette256) && machine.any_exact;
  if (exact_shown) {
    switch (make_room_for_exact_pairs(cols * (text_rows - top_row0))) {
      case ExactRoom::none:
        exact_shown = false;
        break;
      case ExactRoom::renewed:
        all = true;
        break;
      case ExactRoom::kept:
        break;
    }
  }
  for (int row0 = top_row0; row0 < text_rows; ++row0) {
    for (int col0 = 0; col0 < cols; ++col0) {
      const int cell_index = row0 * machine.text_cols + col0;
      const CellLook look = look_of(machine, cell_index, exact_shown);
      if (!shown_.needs_paint(cell_index, look) && !all) continue;
      const uint8_t code = static_cast<uint8_t>(look.bytes & 0xFF);
      const uint8_t attribute = static_cast<uint8_t>(look.bytes >> 8);

      const int fg = attribute & 0x0F;
      const int bg = (attribute >> 4) & background_mask;
      const CellColours colours =
          cell_colours(colour_form(), ShownCell{code, attribute, look.exact, look.ink, look.paper}, machine.attribute_blinks);
      attr_t attrs = colours.blink ? A_BLINK : A_NORMAL;
      if (colours.exact) {
        // The file's own colours: brightness needs no bold.
      } else if (colours_ == Colours::Mono) {
        attrs |= mono_attributes(fg, bg);
      } else if ((fg & 8) && colours_ == Colours::Eight) {
        attrs |= A_BOLD;
      }
      const wchar_t glyph[2] = {static_cast<wchar_t>(to_unicode(look.page, code)), L'\0'};
      int pair = colours.exact ? exact_pair(colours.ink, colours.paper) : -1;
      if (pair < 0) pair = pair_for(fg, bg);
      cchar_t wide{};
      setcchar(&wide, glyph, attrs, static_cast<short>(pair), &pair);
      mvadd_wch(origin_.row0 + row0, origin_.col0 + col0, &wide);
    }
  }
  // The cursor in the row left out cannot be shown.
  show_cursor(machine.cursor_visible && machine.cursor_row0 >= top_row0);
  move(std::max(0, origin_.row0 + machine.cursor_row0), origin_.col0 + machine.cursor_col0);
  refresh();
}

void TextScreen::paint_too_small_notice(int text_cols, int text_rows) {
  erase();
  const std::string first = "Dask View needs a terminal of at least " + std::to_string(text_cols) + " x " +
                            std::to_string(least_rows(text_rows)) + ".";
  const std::string second =
      "This one is " + std::to_string(COLS) + " x " + std::to_string(LINES) + ": please make it larger.";
  mvaddnstr(LINES / 2 - 1, std::max(0, (COLS - static_cast<int>(first.size())) / 2), first.c_str(), COLS);
  mvaddnstr(LINES / 2, std::max(0, (COLS - static_cast<int>(second.size())) / 2), second.c_str(), COLS);
  show_cursor(false);
  refresh();
  showing_notice_ = true;
}

void TextScreen::forget() { clearok(curscr, TRUE); }

void TextScreen::follow_size() {
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
    resize_term(size.ws_row, size.ws_col);
  forget();
}

void TextScreen::bell() { beep(); }

}  // namespace platform::terminal
