#pragma once
// The mouse of a terminal that reports it: xterm's reports of button
// presses (mode 1000) in its SGR form (mode 1006, ESC [ < b ; col ; row M),
// which tmux passes on to its panes and which has no limit on the
// coordinates. The key decoder turns the reports into keys
// (key_decoder.h); a click's cell is the terminal's until on_screen()
// makes it the PC screen's.
//
// A terminal left reporting the mouse fills the shell with the reports of
// every click, so the reports are on only while the program has the
// terminal: off while another program has it (lend_terminal), while the
// job is stopped (a suspend), and on every way out, the ones that leave no
// time for an orderly exit included (the sequence below is part of the
// restore's, terminal_restore.h).

#include <optional>
#include <string_view>

#include "pc/key.h"
#include "presenters/terminal/screen_origin.h"

namespace platform::terminal {

// What turns the reports on, and off again.
inline constexpr std::string_view kMouseReportsOn = "\x1b[?1000h\x1b[?1006h";
inline constexpr std::string_view kMouseReportsOff = "\x1b[?1006l\x1b[?1000l";

// A click at a terminal cell (click_key's column and row, 1-based) as a
// click on the PC screen's cell drawn there, for a screen of `text_cols` x
// `text_rows` drawn from `origin` (a terminal of 24 rows leaves the PC's
// first row out: the origin's row is then -1); nothing for a click beside the screen.
// Every other key is passed on as it is.
std::optional<Key> on_screen(const Key& key, ScreenOrigin origin, int text_cols, int text_rows);

// The terminal reports the mouse for as long as this lives, but for the
// spells of Off below. While it lives a suspend (SIGTSTP) turns the
// reports off before the job stops and on again once it goes on: the
// handler wraps the one found (ncurses', which gives the terminal back and
// repaints the screen afterwards). Made once the terminal is in
// full-screen mode, gone before it leaves it.
class MouseReports {
 public:
  MouseReports();
  ~MouseReports();
  MouseReports(const MouseReports&) = delete;
  MouseReports& operator=(const MouseReports&) = delete;

  // The reports are off for as long as this lives (another program has the
  // terminal), and on again after, where a MouseReports lives.
  class Off {
   public:
    Off();
    ~Off();
    Off(const Off&) = delete;
    Off& operator=(const Off&) = delete;

   private:
    bool was_on_;
  };
};

}  // namespace platform::terminal
