#pragma once
// What the decoders of screen memory images share: cells placed row after
// row into a picture, and the VGA's 6-bit colours.

#include <cstdint>
#include <span>
#include <string>

#include "formats/art_picture.h"

namespace formats {

// The VGA's DAC took 6 bits a colour and ignored the top two, so a file's
// value is masked the same way before it is scaled to 8 bits.
Colour colour_from_6bit(uint8_t red, uint8_t green, uint8_t blue);

// The 16 colours of a 48-byte palette (red, green, blue a colour).
std::array<Colour, 16> palette_from_6bit(std::span<const uint8_t, 48> bytes);

// Empties the picture for a new decode, keeping the memory of its cells:
// a viewer that decodes file after file into one picture does not fault
// in megabytes of fresh pages for each.
void clear_picture(ArtPicture& picture);

// Marks the picture as ended early. The first problem met is the one
// told: later ones follow from it.
void say_cut_short(ArtPicture& picture, std::string problem);

// Places cells left to right, `file_width` to a row as the file lays them
// out; the picture keeps the first kMaxWidth columns of a wider file and
// at most `row_limit` rows (itself at most max_rows of the width). A row is added whole
// when its first cell arrives, so a row the file leaves unfinished is
// blank at its end. `expected_cells` is how many cells the file seems to
// hold, room made for them at once rather than row by row.
class CellGrid {
 public:
  CellGrid(ArtPicture& picture, int file_width, int row_limit, size_t expected_cells);

  // False once every row allowed is full (the cell is not placed), and
  // always when the file's rows are 0 columns wide.
  bool put(uint16_t glyph, uint8_t attribute) {
    if (full()) return false;
    if (col0_ == 0) start_row();
    if (col0_ < picture_.width) {
      Cell& cell = picture_.cells[row_start_ + static_cast<size_t>(col0_)];
      cell.glyph = glyph;
      cell.attribute = attribute;
    }
    if (++col0_ == file_width_) {
      col0_ = 0;
      ++rows_done_;
    }
    return true;
  }

  bool full() const { return file_width_ <= 0 || rows_done_ >= row_limit_; }
  // The most rows this picture may have: the limit asked for, or fewer
  // when a wide picture would pass kMaxCells.
  int row_limit() const { return row_limit_; }
  // Whether kMaxCells, rather than the limit asked for, set row_limit().
  bool cut_by_cells() const { return cut_by_cells_; }
  // Rows that hold at least one cell.
  int rows_begun() const { return picture_.rows; }

 private:
  void start_row();

  ArtPicture& picture_;
  int file_width_;
  int row_limit_ = 0;
  bool cut_by_cells_ = false;
  int col0_ = 0;
  int rows_done_ = 0;
  size_t row_start_ = 0;
};

}  // namespace formats
