#pragma once
// SB's page: an art file laid out as text, rows of cells as wide as the
// file was drawn for (80 columns at least) and as long as it needs. The
// interpreter (sb/text_ansi) and a decoded picture (sb/picture_page) write
// it; the viewer, daskview-shot's picture of the text and the tests read it.
//
// Each cell is two bytes, a code page 437 glyph and a PC text attribute
// (foreground in bits 0-3, background in bits 4-6, blink in bit 7). A cell
// the file gave 24-bit or 256-colour colours keeps them beside (its
// attribute holds the nearest text colours), for the rows that have any.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/art_picture.h"

namespace sb {

inline constexpr int kPageCols = 80;

// The exact colours of a cell, where the file gave it colours that the 16
// text colours cannot hold.
struct TrueColours {
  formats::Colour foreground{}, background{};
  bool set = false;
};

class Page {
 public:
  // --- Reading -------------------------------------------------------------

  // Rows laid out: every row written or erased, at least one.
  int rows() const { return rows_ > 0 ? rows_ : 1; }
  // The width: 80 columns at least, formats::kMaxWidth at most.
  int cols() const { return cols_; }
  // The 2 * cols() bytes of row `row0` (0-based, below rows()): glyph,
  // attribute, glyph, ... A row not made yet reads as blanks, light grey
  // on black.
  const uint8_t* row(int row0) const;
  // Whether some cell has exact colours.
  bool has_true_colours() const { return !true_colours_.empty(); }
  // The exact colours of the cols() cells of row `row0`, or nullptr when no
  // cell of the page has any.
  const TrueColours* true_colours_row(int row0) const;

  // --- Writing -------------------------------------------------------------

  // Empty, `cols` columns wide (taken to 80 at least); the memory stays for
  // the next file.
  void clear(int cols = kPageCols);
  // Rows made so far, 0 for an empty page.
  int rows_made() const { return rows_; }
  // Blank rows, light grey on black, made up to row `row0`. The cells go
  // on kCellSlackBytes past the last row made, so that eight cells can be
  // read and written back whole from any cell.
  void make_rows_to(int row0) {
    if (row0 >= rows_) add_rows_to(row0);
  }
  static constexpr size_t kCellSlackBytes = 16;
  // The two bytes of cell (row0, col0), of a row made.
  uint8_t* cell(int row0, int col0) { return cells_.data() + index(row0, col0) * 2; }
  // Where exact colours go for the cells of row `row0` (made) from column
  // `col0` on, when the cells are to get `set` ones or none: nullptr when
  // the row has none and is to have none. The first cell of exact colours
  // gives the page its exact colours, and a row its own (none set) when it
  // first gets one.
  TrueColours* true_colours_to_write(int row0, int col0, bool set) {
    if (!set && (true_colours_.empty() || !rows_with_true_colours_[static_cast<size_t>(row0)]))
      return nullptr;  // most pages, and most rows of the rest
    return true_colours_of_row_to_write(row0, col0, set);
  }
  // Row `to_row0` made a copy of row `from_row0`, exact colours and all;
  // both made.
  void copy_row(int from_row0, int to_row0);
  // `rows` rows of `cols` columns (at least 80 when there are rows), to be
  // written whole, two bytes a cell, through the pointer returned: a
  // picture decoded whole. No exact colours.
  uint8_t* fill(int cols, int rows);

 private:
  size_t index(int row0, int col0) const {
    return static_cast<size_t>(row0) * static_cast<size_t>(cols_) + static_cast<size_t>(col0);
  }
  void add_rows_to(int row0);
  TrueColours* true_colours_of_row_to_write(int row0, int col0, bool set);

  std::vector<uint8_t> cells_;
  int rows_ = 0;
  int cols_ = kPageCols;
  // Once a cell gets exact colours: each cell's, held for the rows that
  // have some (the others' are left as they were and read as none).
  std::vector<TrueColours> true_colours_;
  std::vector<uint8_t> rows_with_true_colours_;  // 1 for each such row
};

// SB's page: the one the viewer shows, which the file's layout fills.
Page& page();

// The same read through SB's page.
inline int page_rows() { return page().rows(); }
inline int page_cols() { return page().cols(); }
inline const uint8_t* page_row(int row0) { return page().row(row0); }
inline bool page_has_true_colours() { return page().has_true_colours(); }
inline const TrueColours* page_true_colours_row(int row0) { return page().true_colours_row(row0); }

}  // namespace sb
