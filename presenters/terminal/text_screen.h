#pragma once
// The terminal as ncursesw sees it: the text screen (80 x 25, or a wider
// text mode) painted cell by cell in the terminal's best colours, the
// cursor, and the notice shown while the terminal is too small for the
// screen.
//
// A terminal of 24 rows, the size most terminal windows open at, shows the
// screen's rows 2 to 25 and leaves out row 1. The browser's title screen
// holds only the top edge of its logo and the decorations above it there;
// every row below carries something the program needs (the list in rows 11
// to 20, the footer and the status fields in rows 23 to 25, SB's status
// line in row 25), and the help screen's row 1 is blank.
//
// A terminal larger than the text screen shows it in its middle, as it is,
// with the rest of the terminal blank: the menu's 80 x 25 in a 200 x 60
// terminal, or a text mode as wide as the terminal from its left edge.

#include <cstdint>
#include <functional>
#include <memory>

#include "pc/machine.h"
#include "render/terminal_colours.h"
#include "presenters/terminal/screen_origin.h"
#include "presenters/terminal/shown_cells.h"

struct screen;  // ncurses' SCREEN, kept out of this header with its macros

namespace platform::terminal {

// Owns an ncurses screen: the terminal is given back (cursor shown, full
// screen left) and the screen freed when it goes, a constructor that fails
// half-way included.
struct CursesScreenCloser {
  void operator()(screen* started) const;
};
using CursesScreen = std::unique_ptr<screen, CursesScreenCloser>;

class TextScreen {
 public:
  // How the PC's colours are sent: not at all (brightness alone), as the
  // terminal's 8 or 16 ANSI colours, as the nearest entries of the
  // 256-colour palette's cube and greys, or as 24-bit colours.
  enum class Colours { Mono, Eight, Sixteen, Palette256, Direct };
  // The way for an open entry of `colours` colours and `pairs` colour pairs
  // (ncurses' COLORS and COLOR_PAIRS) that has colours at all.
  static Colours colours_for(int colours, int pairs);

  // Starts ncurses on standard input and output (full screen, raw keys,
  // hidden cursor), through the direct-colour entry where the terminal
  // shows 24-bit colour (see terminal_type); throws std::runtime_error when
  // it cannot.
  explicit TextScreen(const std::function<bool()>& answers_direct_colour);
  TextScreen(const TextScreen&) = delete;
  TextScreen& operator=(const TextScreen&) = delete;

  Colours colours() const { return colours_; }
  // How many colours the terminal has, as its terminfo entry says.
  int colour_count() const;
  int cols() const;
  int rows() const;
  // Whether the terminal shows a text mode of `text_cols` columns and
  // `text_rows` rows whole (of 25 rows, the first may be left out).
  bool fits(int text_cols, int text_rows = kTextRows) const {
    return rows() >= least_rows(text_rows) && cols() >= text_cols;
  }
  // The first screen row (1-based) that the terminal shows: 1, or 2 on a
  // terminal one row short.
  int top_shown_row() const { return rows() >= kTextRows ? 1 : 1 + kRowsLeftOutAtMost; }
  // Where the last paint drew the text screen: the one place that says
  // which terminal cell shows which cell of the screen.
  ScreenOrigin origin() const { return origin_; }

  // Brings the terminal up to date with the machine's text screen: the
  // cells that changed since the last paint, or every cell with `all`. A
  // cell of exact colours shows them where the terminal has true colour,
  // and their nearest entries where it has the 256-colour palette.
  void paint(const Machine& machine, bool all);
  // Tells that a terminal of at least `text_cols` x 24 (or the taller
  // mode's rows) is needed.
  void paint_too_small_notice(int text_cols, int text_rows = kTextRows);
  void hide_cursor() { show_cursor(false); }

  // Something other than ncurses drew on the terminal (a picture, a
  // command): the next paint clears the terminal and draws every cell.
  void forget();
  // Takes the terminal's new size from the kernel, then forgets.
  void follow_size();
  void bell();

 private:
  static constexpr int kRowsLeftOutAtMost = 1;
  // A taller mode than 25 rows is only ever set for a terminal that shows
  // all of it: none of its rows is left out.
  static int least_rows(int text_rows) {
    return text_rows > kTextRows ? text_rows : kTextRows - kRowsLeftOutAtMost;
  }

  void set_up_colours();
  void define_pairs();
  short pair_for(int foreground, int background) const;
  // The form of terminal_colours that the terminal's colours take.
  ColourForm colour_form() const;
  // The number ncurses takes for a colour of the form's.
  int colour_number(int number) const;
  int exact_pair(int ink, int paper);
  // Whether pairs for `cells` cells of exact colours are to be had: none
  // (the terminal has too few pairs), kept, or renewed (every cell must be
  // painted again).
  enum class ExactRoom { none, kept, renewed };
  ExactRoom make_room_for_exact_pairs(int cells);
  void show_cursor(bool visible);

  ShownCells shown_;
  int shown_cols_ = kTextCols;  // the text mode's width at the last paint
  ScreenOrigin origin_;         // where the last paint drew the screen
  int shown_rows_ = kTextRows;  // and its height
  bool showing_notice_ = false;
  int cursor_shown_ = -1;
  Colours colours_ = Colours::Mono;
  int backgrounds_ = 8;         // background colours with pairs of their own: 8 or 16
  bool shown_blinking_ = true;  // what bit 7 of an attribute meant at the last paint
  int fixed_pairs_ = 0;         // the pairs of the 16 colours, numbered from 1
  bool sixteen_in_default_pair_ = false;  // light grey on black is pair 0, so 256 pairs hold the 16 x 16
  int exact_pairs_made_ = 0;    // pairs made for exact colours since the last reset
  CursesScreen screen_;
};

}  // namespace platform::terminal
