#pragma once
// SB's page as text for today's terminals, files and pipes: each row of the
// page a line of UTF-8, in the glyphs and colours that SB shows on a
// terminal, or one HTML page of that text. The page is the one the layout
// left (lay_out_file), for ANSI and every decoded format alike.

#include <cstdio>
#include <string>
#include <string_view>

#include "render/terminal_colours.h"

namespace sb {

// Writes every row of the page to `out`: the row's cells as code page 437
// glyphs in UTF-8, with an SGR sequence of `form` wherever the colours
// change, and a reset at the end of the line so that every line stands
// alone. Blanks at the end of a row on the screen's own black are left out.
// Nothing but SGR sequences and the glyphs is written: no cursor moves, no
// clears, and no byte below 32 but ESC and the line feeds. False when
// `out` would not take it.
bool write_page_text(std::FILE* out, platform::ColourForm form);

// What the page leaves out of the file, in one line for standard error:
// what the decoder found missing, or that the file reaches past the row
// limit; empty for a file laid out whole.
std::string page_problem();

// Writes the page to `out` as one HTML page titled `title`: one <pre> of
// the rows (ended as write_page_text ends them), a span of the VGA's
// colours for each run of one look, every character escaped.
bool write_page_html(std::FILE* out, std::string_view title);

}  // namespace sb
