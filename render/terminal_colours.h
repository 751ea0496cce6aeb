#pragma once
// A text cell's colours in the forms a terminal takes them: the 16 ANSI
// colours, the 256-colour palette's cube and greys, or 24 bits. The
// terminal presenter gives these numbers to ncurses' colour pairs; the
// text that SB and daskview-shot write for files and pipes sends them as
// SGR sequences. Both go through cell_colours, so a cell looks the same in
// SB on a terminal and in the text written for one.

#include <cstdint>
#include <string>

#include "pc/machine.h"

namespace platform {

// How colours are sent: not at all, as the 16 ANSI colours, as the nearest
// entries of the 256-colour palette, or as the VGA's exact 24-bit values.
enum class ColourForm { None, Sixteen, Palette256, Direct };

// The number `form` gives text colour `text_colour` (0 to 15): ANSI's 0 to
// 15 (8 to 15 the bright ones), the palette's nearest entry, or 0xRRGGBB.
// Nothing (0) for None.
int text_colour_number(ColourForm form, int text_colour);
// The number `form` gives an exact colour: the palette's nearest entry or
// 0xRRGGBB; for the 16 forms, which show no exact colours, -1.
int exact_colour_number(ColourForm form, Rgb8 colour);

// A cell as the screen holds it: its attribute and, where set, the exact
// colours it is shown in.
struct ShownCell {
  uint8_t code = 0x20;
  uint8_t attribute = 0x07;
  bool exact = false;
  Rgb8 ink{}, paper{};
};

// The colours a terminal of `form` shows `cell` in, as the numbers above,
// and whether it blinks. With `blinks`, bit 7 of the attribute blinks and
// the background is one of the dark eight; without, it is one of the 16
// (iCE colours). Exact colours count only where the form shows them.
struct CellColours {
  int ink = 0, paper = 0;
  bool blink = false;
  bool exact = false;  // the numbers are exact_colour_number's
  bool operator==(const CellColours&) const = default;
};
CellColours cell_colours(ColourForm form, const ShownCell& cell, bool blinks);

// Appends the one SGR sequence that sets `colours` in `form` from any
// state before it (it begins with a reset): the 16 as ANSI's 8 with bold
// for a bright ink and 100 to 107 for a bright paper, the palette's as
// 38;5 and 48;5, 24 bits as 38;2 and 48;2; blink as 5. Nothing for None.
void append_sgr(std::string& out, ColourForm form, const CellColours& colours);

}  // namespace platform
