#pragma once
// The form of colours a text for the terminal on standard output is
// written in.

#include "render/terminal_colours.h"

namespace platform::terminal {

// As SB's screen would paint the terminal, from TERM, COLORTERM and the
// entry (without asking the terminal); none for a terminal that SB could
// not open.
ColourForm colour_form_of_terminal();

}  // namespace platform::terminal
