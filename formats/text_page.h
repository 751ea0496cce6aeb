#pragma once
// The page the stream formats write on: 80 columns, as many rows as the
// file reaches, a cursor and the colours the next glyph gets. It keeps SB's
// ANSI layout (sb/text_ansi.cpp) in every point the formats share, so a
// PCBoard or Avatar file reads as the same picture would in ANSI:
//
// - the cursor wraps after column 80 only when the next glyph comes, so 80
//   glyphs and then CR LF make one row, not a row and an empty one;
// - LF alone also returns the carriage (files copied through Unix), CR
//   returns it, TAB stops every 8 columns and at the last, BS moves back
//   without erasing, BEL is silent;
// - byte 26 ends the text, as DOS's TYPE stopped there;
// - rows exist up to the last one written or erased: line ends after the
//   last glyph add none;
// - past kMaxRows rows the layout stops and the picture says so.
//
// Any other control code is a glyph: the PC's font has one for each.

#include <array>
#include <cstdint>
#include <string>

#include "formats/sauce.h"
#include "formats/art_picture.h"

namespace formats {

inline constexpr int kPageWidth = 80;
inline constexpr uint8_t kLightGreyOnBlack = 0x07;

struct TextPage {
  ArtPicture& picture;
  int row0 = 0, col0 = 0;
  bool wrap_due = false;  // the last column was written; the next glyph starts a row
  Cell pen{};             // the colours the next glyph gets; its glyph is unused
  bool done = false;      // the text has ended, been cut, or reached the row limit
  // What a row holds before anything is written on it, copied in whole:
  // filling the cells one by one took most of a megabyte's layout.
  std::array<Cell, kPageWidth> blank_row{};
};

// Empties `picture` for a page 80 wide with no font and no palette of its
// own, iCE colours as the SAUCE record's flag says.
TextPage begin_page(ArtPicture& picture, const sauce::Record& record);

// What the rows hold before anything is written on them, light grey on
// black unless this says otherwise.
void set_blank(TextPage& page, const Cell& blank);

// Gives the page at least one row, so an empty file is an empty page.
void end_page(TextPage& page);

// One byte of text: the controls above, or a glyph.
void put_text(TextPage& page, uint8_t c);
inline void put_glyph(TextPage& page, uint8_t glyph);

// Places the cursor, 0-based; the column is kept on the page, and a row
// past the limit stops the layout.
void move_to(TextPage& page, int row0, int col0);

// Every row so far blank in the pen's colours, and the cursor home, as
// ANSI.SYS cleared the screen.
void erase_page(TextPage& page);
// From the cursor to the end of its row, in the pen's colours.
void erase_to_end_of_row(TextPage& page);

// The file ended inside a code: the picture stops with what came before.
void stop_cut_short(TextPage& page, std::string problem);

// --- The glyph, inline: most bytes of a file are glyphs -------------------

namespace detail {
// The row `row0`, made (with the rows above it) if it is not there yet.
Cell* grown_row(TextPage& page, int row0);
// The cursor to the next row's start, or the layout done at the row limit.
void next_row(TextPage& page);
}  // namespace detail

inline void put_glyph(TextPage& page, uint8_t glyph) {
  if (page.wrap_due) {
    detail::next_row(page);
    if (page.done) return;
  }
  // Everything is read before the cell is written: a byte store may alias
  // any of the page, and reloading it after each cell cost a third of the
  // time.
  const int row0 = page.row0, col0 = page.col0;
  Cell cell = page.pen;
  cell.glyph = glyph;
  ArtPicture& picture = page.picture;
  Cell* row = row0 < picture.rows ? picture.cells.data() + static_cast<size_t>(row0) * kPageWidth
                                  : detail::grown_row(page, row0);
  if (col0 == kPageWidth - 1) page.wrap_due = true;
  else page.col0 = col0 + 1;
  row[col0] = cell;
}

}  // namespace formats
