#pragma once
// A decoded picture (BIN, XBin, ArtWorx, iCE Draw, TundraDraw, PCBoard,
// Avatar, ASCII) onto SB's page, as the terminal can show it: code page
// 437 glyphs and the 16 text colours.

#include <cstdint>

#include "sb/formats/art_picture.h"

namespace sb {

// The text colour (0 to 15) nearest to `colour` by squared distance over
// red, green and blue; the first of equals.
uint8_t nearest_text_colour(formats::Colour colour);

// The attribute `cell` shows in on the page: its own, or for a cell of
// 24-bit colours the nearest text colours, both as iCE colours (the
// background 0 to 15, no blink).
uint8_t page_attribute(const formats::Cell& cell);

// Makes `picture` SB's page: as wide as the picture but never narrower than
// the screen's 80 columns (a narrower one is filled with blanks, light grey
// on black), each cell's glyph taken to its low 8 bits.
void picture_onto_page(const formats::ArtPicture& picture);

// Whether the page needs iCE colours: the picture's own flag, or a cell of
// 24-bit colours, whose background may be any of the 16.
bool picture_ice_colours(const formats::ArtPicture& picture);

}  // namespace sb
