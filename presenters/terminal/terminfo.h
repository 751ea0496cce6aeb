#pragma once
// The terminfo questions the terminal presenter asks, kept apart because
// <term.h> defines every capability name as a macro.

#include <functional>
#include <string>

namespace platform::terminal {

// Why the terminal that TERM names cannot show the program, as one line
// for the user, or "" when it can. A full-screen program needs a terminal
// type with a terminfo entry that can place the cursor: not "dumb", not a
// TERM left unset or set to a name this machine does not know. Guessing a
// type instead would fill such a terminal with sequences it does not
// understand.
std::string unusable_terminal_reason();

// The terminal type to open, once unusable_terminal_reason() had nothing to
// say: TERM's entry, or its direct-colour twin (see direct_colour_type), so
// that the VGA's colours and an art file's own are shown exactly.
// `answers_direct_colour` asks the terminal itself; it is called only when
// the environment and the entry leave the question open.
std::string terminal_type(const std::function<bool()>& answers_direct_colour);

// What tells that the terminal shows 24-bit colour while TERM names an entry
// of 256 colours or fewer.
struct TrueColourSigns {
  std::string term;
  std::string colorterm;  // COLORTERM, "" when unset
  bool entry_says_rgb;    // TERM's entry has the RGB flag, or tmux's Tc
};

// The entry of direct colours to open for a terminal that shows true
// colour, or `signs.term` itself. Many terminals announce true colour with
// COLORTERM=truecolor (or 24bit) and keep TERM at the 256-colour entry that
// every remote machine knows; some entries say it with a flag. Others say
// nothing: xterm removes COLORTERM from its children's environment, and
// tmux sets none in its panes. Those are asked (`answers_direct_colour`),
// but only where there is a twin to open, so that a terminal that has none
// (screen, the Linux console) starts without waiting for an answer.
// ncurses itself takes colour numbers as 0xRRGGBB only in an entry of 2^24
// colours, the "-direct" twin of the terminal's entry, so the twin is opened
// where `entry_exists` finds it ("xterm-256color" and "xterm" both have
// "xterm-direct").
std::string direct_colour_type(const TrueColourSigns& signs,
                               const std::function<bool(const std::string&)>& entry_exists,
                               const std::function<bool()>& answers_direct_colour);

// The colour counts of the entry SB's screen would open for the terminal
// on standard output, chosen from TERM, COLORTERM and the entries without
// asking the terminal; -1 where the entry has none.
struct EntryColours {
  int colours = -1, pairs = -1;
};
EntryColours colours_of_terminal();

// For the open terminal: what turns the mouse's reports off, leaves
// full-screen mode, resets the colours and shows the cursor again.
std::string leave_sequence();

}  // namespace platform::terminal
