#pragma once
// The terminfo questions the terminal presenter asks, kept apart because
// <term.h> defines every capability name as a macro.

#include <string>

namespace platform::terminal {

// The terminal type to open. A terminal that announces true colour through
// COLORTERM while TERM names its 256-colour entry gets the entry's "-direct"
// twin, so the VGA's own colours are shown exactly; an unknown TERM falls
// back to xterm-256color, whose sequences nearly every terminal speaks.
std::string terminal_type();

// For the open terminal: what leaves full-screen mode, resets the colours
// and shows the cursor again.
std::string leave_sequence();

}  // namespace platform::terminal
