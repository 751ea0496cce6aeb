#pragma once
// The page the stream formats write on: 80 columns (or as many as a text's
// record gives), as many rows as the file reaches, a cursor and the
// colours the next glyph gets. Its cursor
// and the controls BS, TAB, LF, CR and byte 26 are the ones SB's ANSI
// layout drives (page_cursor.h), so a PCBoard or Avatar file reads as the
// same text would in ANSI, but for the wrap:
//
// - the cursor wraps after the last column only when the next glyph comes,
//   so 80 glyphs and then CR LF make one row, not a row and an empty one. These
//   files were read in text viewers and BBS terminals more than through
//   DOS's console, and a text drawn 80 columns wide (an NFO's frame, a
//   PCBoard screen) ends each full line with CR LF: a wrap at once would
//   put an empty row under every one;
// - rows exist up to the last one written or erased: line ends after the
//   last glyph add none;
// - past kMaxRows rows (fewer on a page wider than 80, max_rows) the
//   layout stops and the picture says so.
//
// Any other control code is a glyph, BEL among them: the PC's font has one
// for each.

#include <cstdint>
#include <string>
#include <vector>

#include "formats/art_picture.h"
#include "formats/page_cursor.h"
#include "formats/sauce.h"

namespace formats {

inline constexpr int kPageWidth = 80;
inline constexpr uint8_t kLightGreyOnBlack = 0x07;

struct TextPage {
  ArtPicture& picture;
  // The text ends at byte 26 and where the file ends inside a code. Its
  // `cols` are the picture's width.
  PageCursor cursor{.cols = kPageWidth, .row_limit = kMaxRows};
  Cell pen{};  // the colours the next glyph gets; its glyph is unused
  // What a row holds before anything is written on it, copied in whole:
  // filling the cells one by one took most of a megabyte's layout.
  std::vector<Cell> blank_row{};
};

// The text has ended, been cut, or reached the row limit: further bytes
// change nothing.
inline bool page_done(const TextPage& page) { return cursor_done(page.cursor); }

// Empties `picture` for a page `cols` wide (1 to kMaxWidth) with no font
// and no palette of its own, iCE colours as the SAUCE record's flag says.
TextPage begin_page(ArtPicture& picture, const sauce::Record& record, int cols = kPageWidth);

// What the rows hold before anything is written on them, light grey on
// black unless this says otherwise.
void set_blank(TextPage& page, const Cell& blank);

// Gives the page at least one row, so an empty file is an empty page.
void end_page(TextPage& page);

// One byte of text: a control of page_cursor.h, or a glyph.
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

// The picture shows the file otherwise than it asks (`problem` says how),
// and the layout goes on. Problems told before are kept, in front.
void tell_problem(TextPage& page, const std::string& problem);

// --- The glyph, inline: most bytes of a file are glyphs -------------------

namespace detail {
// The row `row0`, made (with the rows above it) if it is not there yet.
Cell* grown_row(TextPage& page, int row0);
// Says in the picture that the layout was cut at the row limit.
void say_rows_cut(TextPage& page);
// The wrap that is due taken before a glyph; false when that cuts the
// layout. Out of line: it comes once a row, and inlined at every glyph it
// cost the decoders' loops their registers.
bool took_wrap(TextPage& page);
}  // namespace detail

inline void put_glyph(TextPage& page, uint8_t glyph) {
  if (page.cursor.wrap_due && !detail::took_wrap(page)) return;
  // Everything is read before the cell is written: a byte store may alias
  // any of the page, and reloading it after each cell cost much of the
  // time.
  const int row0 = page.cursor.row0, col0 = page.cursor.col0, cols = page.cursor.cols;
  Cell cell = page.pen;
  cell.glyph = glyph;
  ArtPicture& picture = page.picture;
  Cell* row = row0 < picture.rows ? picture.cells.data() + static_cast<size_t>(row0) * static_cast<size_t>(cols)
                                  : detail::grown_row(page, row0);
  cursor_past_glyph<Wrap::WhenNextGlyph>(page.cursor, row0, col0, cols);
  row[col0] = cell;
}

}  // namespace formats
