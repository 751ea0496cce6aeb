#pragma once
// The cursor of a page that text is laid out on, and the controls a text's
// lines are made of, as DOS's console took them. SB's ANSI layout
// (sb/text_ansi.cpp) and the stream formats' page (text_page.h) both drive
// one, each on cells of its own: SB's page keeps a character and an
// attribute a cell (and exact colours beside them only when a file gives
// some), the stream formats fill a decoded picture's cells.
//
// - BS moves back a column without erasing; CR returns the carriage; TAB
//   stops every 8 columns and at the last;
// - LF alone also returns the carriage: DOS files end lines with CR LF, and
//   one copied through Unix has the LF alone;
// - byte 26 ends the text, as DOS's TYPE stopped there;
// - a move past the page's last row stops the layout there.
//
// Any other byte is the caller's: a glyph, or a code of its format. BEL
// (7) is a glyph too, the bullet of the PC's font: a picture makes no
// sound, and the art of the time drew with it, as its editors showed it.

#include <algorithm>
#include <cstdint>

#include "formats/art_picture.h"

namespace formats {

inline constexpr uint8_t kEndOfText = 26;  // Ctrl+Z: DOS's end of a text file
// No byte above this is one of the controls: most bytes of a text are
// glyphs, and they go past the controls' switch at once.
inline constexpr uint8_t kLastTextControl = kEndOfText;

// How the cursor leaves the last column, chosen by the page that drives
// the cursor as it writes a glyph (cursor_past_glyph).
enum class Wrap : uint8_t {
  // On to the next row's start as the glyph is written there, as DOS's
  // console did: 80 glyphs and then CR LF make a row and an empty one.
  AtOnce,
  // Only when the next glyph comes: 80 glyphs and then CR LF make one row.
  // A line end, a tab, a move or an erase cancels the wrap that is due.
  WhenNextGlyph,
};

struct PageCursor {
  int row0 = 0, col0 = 0;
  int cols = 80;              // the columns the text wraps at
  int row_limit = kMaxRows;   // rows the page may have
  bool wrap_due = false;      // the last column was written; the next glyph starts a row
  // Why the layout stopped, if it has: one byte, as every byte of a file
  // asks whether it is done.
  enum class Stop : uint8_t { No, TextEnded, RowsCut } stop = Stop::No;
  int cut_row0 = 0;           // the row the move that cut the layout asked for
};

// The text has ended or been cut: further bytes change nothing.
inline bool cursor_done(const PageCursor& cursor) { return cursor.stop != PageCursor::Stop::No; }

// The cursor to row `row0` of its column, a due wrap cancelled. Past the
// last row the cursor stays and the layout is cut: false.
inline bool cursor_to_row(PageCursor& cursor, int row0) {
  cursor.wrap_due = false;
  if (row0 >= cursor.row_limit) {
    cursor.stop = PageCursor::Stop::RowsCut;
    cursor.cut_row0 = row0;
    return false;
  }
  cursor.row0 = std::max(0, row0);
  return true;
}

// The cursor to the next row's start; false when that cuts the layout.
inline bool cursor_to_next_row(PageCursor& cursor) {
  cursor.col0 = 0;
  return cursor_to_row(cursor, cursor.row0 + 1);
}

// Before a glyph: the wrap that is due taken. False when that cuts the
// layout, and the glyph is not written.
inline bool cursor_ready_for_glyph(PageCursor& cursor) { return !cursor.wrap_due || cursor_to_next_row(cursor); }

// After a glyph at (`row0`, `col0`), the cursor's place as it was read
// before the cell was written: a store into the cells may alias the cursor,
// so the caller moves it before writing the cell. `cols` is the cursor's,
// read then as well, or a constant for a page of one width. False when a
// wrap at once cuts the layout (the glyph itself is still written).
template <Wrap kWrap>
inline bool cursor_past_glyph(PageCursor& cursor, int row0, int col0, int cols) {
  if (col0 + 1 < cols) {
    cursor.col0 = col0 + 1;
    return true;
  }
  if constexpr (kWrap == Wrap::WhenNextGlyph) {
    cursor.wrap_due = true;
    return true;
  }
  cursor.col0 = 0;
  return cursor_to_row(cursor, row0 + 1);
}

// Carries out `c` when it is one of the controls above and says whether it
// was; any other byte is left to the caller.
inline bool carry_out_text_control(PageCursor& cursor, uint8_t c) {
  constexpr int kTabStride = 8;
  if (c > kLastTextControl) return false;
  switch (c) {
    case 8:               // moves, never erases
      cursor.wrap_due = false;
      cursor.col0 = std::max(0, cursor.col0 - 1);
      return true;
    case 9:
      cursor.wrap_due = false;
      cursor.col0 = std::min(cursor.cols - 1, (cursor.col0 / kTabStride + 1) * kTabStride);
      return true;
    case 10: cursor_to_next_row(cursor); return true;
    case 13:
      cursor.wrap_due = false;
      cursor.col0 = 0;
      return true;
    case kEndOfText: cursor.stop = PageCursor::Stop::TextEnded; return true;
    default: return false;
  }
}

}  // namespace formats
