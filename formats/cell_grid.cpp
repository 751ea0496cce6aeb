/*
 * Scales 6-bit palette values to 8 bits and readies a picture for a decoder. The CellGrid
 * constructor settles the width, row limit and reserved memory; put, in the header, then calls
 * start_row as each row begins.
 */
#include "formats/cell_grid.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace formats {

namespace {

uint8_t scale_6bit(uint8_t value) {
  const int six_bits = value & 0x3F;
  // Adding 31 rounds to the nearest value: 32 gives 8191 / 63 = 130, and 63 gives 255.
  return static_cast<uint8_t>((six_bits * 255 + 31) / 63);
}

}  // namespace

Colour colour_from_6bit(uint8_t red, uint8_t green, uint8_t blue) {
  return Colour{scale_6bit(red), scale_6bit(green), scale_6bit(blue)};
}

std::array<Colour, 16> palette_from_6bit(std::span<const uint8_t, 48> bytes) {
  std::array<Colour, 16> palette{};
  for (size_t i = 0; i < palette.size(); ++i)
    palette[i] = colour_from_6bit(bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2]);
  return palette;
}

void clear_picture(ArtPicture& picture) {
  // Moved out first, since assigning a fresh ArtPicture would lose the buffer.
  std::vector<Cell> cells = std::move(picture.cells);
  cells.clear();
  picture = ArtPicture{};
  picture.cells = std::move(cells);
}

void say_cut_short(ArtPicture& picture, std::string problem) {
  if (picture.cut_short) return;
  picture.cut_short = true;
  picture.problem = std::move(problem);
}

CellGrid::CellGrid(ArtPicture& picture, int file_width, int row_limit, size_t expected_cells)
    : picture_(picture), file_width_(file_width) {
  picture_.width = std::clamp(file_width, 0, kMaxWidth);
  row_limit_ = std::clamp(row_limit, 0, max_rows(picture_.width));
  cut_by_cells_ = row_limit_ < row_limit && row_limit_ < kMaxRows;
  picture_.rows = 0;
  picture_.cells.clear();
  if (file_width_ <= 0) return;
  const size_t width = static_cast<size_t>(file_width_);
  // Rounds up for a partial last row: 170 cells at width 80 need 249 / 80 = 3 rows.
  const size_t rows = std::min((expected_cells + width - 1) / width, static_cast<size_t>(row_limit_));
  picture_.cells.reserve(rows * static_cast<size_t>(picture_.width));
}

void CellGrid::start_row() {
  // An index, unlike a pointer, survives the resize moving the cells.
  row_start_ = picture_.cells.size();
  picture_.cells.resize(row_start_ + static_cast<size_t>(picture_.width));
  ++picture_.rows;
}

}  // namespace formats
