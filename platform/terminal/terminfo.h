#pragma once
// The terminfo questions the terminal presenter asks, kept apart because
// <term.h> defines every capability name as a macro.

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
// say. A terminal that announces true colour through COLORTERM while TERM
// names its 256-colour entry gets the entry's "-direct" twin, so the VGA's
// own colours are shown exactly.
std::string terminal_type();

// For the open terminal: what leaves full-screen mode, resets the colours
// and shows the cursor again.
std::string leave_sequence();

}  // namespace platform::terminal
