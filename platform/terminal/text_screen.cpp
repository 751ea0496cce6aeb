#include "platform/terminal/text_screen.h"

#include <curses.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/cp437.h"
#include "platform/terminal/terminal_restore.h"
#include "platform/terminal/terminfo.h"
#include "platform/text_colors.h"
#include "platform/vga_frame.h"

namespace platform::terminal {
namespace {

// The text colours in DOS order, as the terminal's ANSI colour numbers.
constexpr short kAnsiColor[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                 COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// With only 64 colour pairs, light grey on black takes the default pair 0.
constexpr int kDefaultPairIndex = 7 * 8 + 0;

void choose_utf8_locale() {
  // The glyphs of code page 437 need a UTF-8 locale; where the environment
  // names none (or one this machine lacks), C.UTF-8 always exists.
  const char* chosen = std::setlocale(LC_ALL, "");
  if (chosen == nullptr || std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0)
    std::setlocale(LC_ALL, "C.UTF-8");
}

int direct_rgb(int text_color) {
  const DacColor c = kTextColors[text_color];
  return (dac_to_8bit(c.red) << 16) | (dac_to_8bit(c.green) << 8) | dac_to_8bit(c.blue);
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

TextScreen::TextScreen() {
  // Kept for every restore, the one after a crash included.
  save_terminal_modes();
  choose_utf8_locale();
  const std::string type = terminal_type();
  screen_.reset(newterm(type.c_str(), stdout, stdin));
  if (!screen_) throw std::runtime_error("cannot use terminal type " + type);
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  set_up_colors();
  show_cursor(false);
}

void CursesScreenCloser::operator()(screen* started) const {
  set_term(started);
  curs_set(1);
  endwin();
  delscreen(started);
}

int TextScreen::color_count() const { return COLORS; }
int TextScreen::cols() const { return COLS; }
int TextScreen::rows() const { return LINES; }

void TextScreen::set_up_colors() {
  colors_ = Colors::Mono;
  if (!has_colors() || start_color() != OK) return;
  if (COLORS >= 0x1000000 && COLOR_PAIRS > 16 * 8) {
    colors_ = Colors::Direct;
  } else if (COLORS >= 16 && COLOR_PAIRS > 16 * 8) {
    colors_ = Colors::Sixteen;
  } else if (COLORS >= 8 && COLOR_PAIRS >= 8 * 8) {
    // 63 pairs and the default one: light grey on black must be the
    // terminal's own default colours.
    colors_ = Colors::Eight;
    assume_default_colors(COLOR_WHITE, COLOR_BLACK);
  } else {
    return;
  }
  const int foregrounds = colors_ == Colors::Eight ? 8 : 16;
  // Bright backgrounds (blinking turned off) need a pair for each of the
  // 16 x 16 combinations; with fewer pairs they show as their dark eight.
  backgrounds_ = colors_ != Colors::Eight && COLOR_PAIRS > 16 * 16 ? 16 : 8;
  for (int fg = 0; fg < foregrounds; ++fg)
    for (int bg = 0; bg < backgrounds_; ++bg) {
      const short pair = pair_for(fg, bg);
      if (pair == 0) continue;
      if (colors_ == Colors::Direct)
        init_extended_pair(pair, direct_rgb(fg), direct_rgb(bg));
      else
        init_pair(pair, static_cast<short>(kAnsiColor[fg & 7] + (fg & 8)),
                  static_cast<short>(kAnsiColor[bg & 7] + (bg & 8)));
    }
}

short TextScreen::pair_for(int foreground, int background) const {
  switch (colors_) {
    case Colors::Mono:
      return 0;
    case Colors::Direct:
    case Colors::Sixteen:
      return static_cast<short>(1 + foreground * backgrounds_ + (background & (backgrounds_ - 1)));
    case Colors::Eight:
      break;
  }
  const int index = (foreground & 7) * 8 + (background & 7);
  if (index == kDefaultPairIndex) return 0;
  return static_cast<short>(index < kDefaultPairIndex ? index + 1 : index);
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
  const int background_mask = machine.attribute_blinks ? 0x07 : 0x0F;
  const int top_row0 = top_shown_row() - 1;
  for (int row0 = top_row0; row0 < kTextRows; ++row0) {
    for (int col0 = 0; col0 < kTextCols; ++col0) {
      const int offset = text_offset(col0, row0);
      const uint8_t code = machine.text[offset];
      const uint8_t attribute = machine.text[offset + 1];
      const auto cell = static_cast<uint16_t>(code | (attribute << 8));
      uint16_t& shown = shown_[row0 * kTextCols + col0];
      if (!all && shown == cell) continue;
      shown = cell;

      const int fg = attribute & 0x0F;
      const int bg = (attribute >> 4) & background_mask;
      attr_t attrs = (machine.attribute_blinks && (attribute & 0x80)) ? A_BLINK : A_NORMAL;
      if (colors_ == Colors::Mono) {
        attrs |= mono_attributes(fg, bg);
      } else if ((fg & 8) && colors_ == Colors::Eight) {
        attrs |= A_BOLD;
      }
      const wchar_t glyph[2] = {static_cast<wchar_t>(cp437::to_unicode(code)), L'\0'};
      int pair = pair_for(fg, bg);
      cchar_t wide{};
      setcchar(&wide, glyph, attrs, static_cast<short>(pair), &pair);
      mvadd_wch(row0 - top_row0, col0, &wide);
    }
  }
  // The cursor in the row left out cannot be shown.
  show_cursor(machine.cursor_visible && machine.cursor_row0 >= top_row0);
  move(std::max(0, machine.cursor_row0 - top_row0), machine.cursor_col0);
  refresh();
}

void TextScreen::paint_too_small_notice() {
  erase();
  const std::string first = "Dask View needs a terminal of at least 80 x 24.";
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
