#pragma once
// A decoded picture (BIN, XBin, ArtWorx, iCE Draw, TundraDraw, PCBoard,
// Avatar, ASCII) onto SB's page, as the terminal can show it: code page
// 437 glyphs and the 16 text colours.

#include <cstdint>

#include "pc/machine.h"
#include "formats/art_picture.h"
#include "sb/page.h"

namespace sb {

// The text colour (0 to 15) nearest to `colour` by squared distance over
// red, green and blue; the first of equals.
uint8_t nearest_text_colour(formats::Colour colour);
// The same among the first 8, the backgrounds a blinking screen has.
uint8_t nearest_text_background(formats::Colour colour);
// Text colour `number` (0 to 15) on the 8-bit scale of a picture's colours.
formats::Colour text_colour(int number);

// The attribute `cell` shows in on the page: its own, or for a cell of
// 24-bit colours the nearest text colours, both as iCE colours (the
// background 0 to 15, no blink).
uint8_t page_attribute(const formats::Cell& cell);

// Whether the text colours and code page 437 glyphs of the page fall short
// of `picture`: it has a palette of its own, 24-bit colours or a font of
// 512 glyphs. Then the screen shows its cells in their exact look where it
// can (see exact_row).
bool picture_needs_exact_look(const formats::ArtPicture& picture);

// The exact look of `count` cells of row `row0` of `picture` from column
// `first_col0` on, into `exact`: each cell's glyph and its colours in the
// file's palette (or its own 24-bit ones), the background as bit 7 shows
// it with the picture's iCE colours on or off. Columns past the picture's
// width are the page's blanks, light grey on black.
void exact_row(const formats::ArtPicture& picture, int row0, int first_col0, int count, platform::ExactCell* exact);

// The same for `count` cells of row `row0` of an ANSI `page` from column
// `first_col0` on: the colours of 24 bits or of the 256 the file gave a
// cell, else its attribute's text colours, the background as bit 7 shows
// it with `ice_colours` on or off.
void exact_page_row(const Page& page, int row0, int first_col0, int count, bool ice_colours,
                    platform::ExactCell* exact);

// Makes `picture` the `page`: as wide as the picture but never narrower than
// the screen's 80 columns (a narrower one is filled with blanks, light grey
// on black), each cell's glyph taken to its low 8 bits. A picture of its
// own palette gets the text colours nearest to its colours (the background
// among the first 8 unless the picture has iCE colours).
void picture_onto_page(const formats::ArtPicture& picture, Page& page);

// Whether the page needs iCE colours: the picture's own flag, or a cell of
// 24-bit colours, whose background may be any of the 16.
bool picture_ice_colours(const formats::ArtPicture& picture);

}  // namespace sb
