#include "sb/page.h"

#include <algorithm>
#include <array>

namespace sb {
namespace {

constexpr uint8_t kBlank = ' ';
constexpr uint8_t kLightGreyOnBlack = 0x07;

// A row of blanks, light grey on black, as wide as a page may be: made as
// the program is built, where making it at the first row was a good part
// of a small file's layout.
constexpr auto kBlankRow = [] {
  std::array<uint8_t, static_cast<size_t>(formats::kMaxWidth) * 2> cells{};
  for (size_t at = 0; at < cells.size(); at += 2) {
    cells[at] = kBlank;
    cells[at + 1] = kLightGreyOnBlack;
  }
  return cells;
}();

// The exact colours of a row that has none, on a page that has some.
const std::array<TrueColours, formats::kMaxWidth> kNoTrueColours{};

Page sb_page;

}  // namespace

const uint8_t* Page::row(int row0) const {
  return row0 < rows_ ? cells_.data() + index(row0, 0) * 2 : kBlankRow.data();
}

const TrueColours* Page::true_colours_row(int row0) const {
  if (!has_true_colours()) return nullptr;
  if (row0 >= rows_ || !rows_with_true_colours_[static_cast<size_t>(row0)]) return kNoTrueColours.data();
  return true_colours_.data() + index(row0, 0);
}

void Page::clear(int cols) {
  cells_.clear();
  true_colours_.clear();
  rows_with_true_colours_.clear();
  rows_ = 0;
  cols_ = std::max(cols, kPageCols);
}

void Page::add_rows_to(int row0) {
  const auto row_bytes = static_cast<std::ptrdiff_t>(index(1, 0) * 2);
  cells_.resize(index(rows_, 0) * 2);  // the slack off, and on again after the new rows
  for (; rows_ <= row0; ++rows_) cells_.insert(cells_.end(), kBlankRow.begin(), kBlankRow.begin() + row_bytes);
  cells_.resize(cells_.size() + kCellSlackBytes);
  if (!true_colours_.empty()) {
    true_colours_.resize(index(rows_, 0));
    rows_with_true_colours_.resize(static_cast<size_t>(rows_));
  }
}

TrueColours* Page::true_colours_of_row_to_write(int row0, int col0, bool set) {
  if (true_colours_.empty()) {
    if (!set) return nullptr;
    true_colours_.resize(std::max<size_t>(index(rows_, 0), 1));
    rows_with_true_colours_.resize(static_cast<size_t>(std::max(rows_, 1)));
  }
  uint8_t& row_has = rows_with_true_colours_[static_cast<size_t>(row0)];
  if (!row_has) {
    if (!set) return nullptr;
    std::fill_n(true_colours_.begin() + static_cast<std::ptrdiff_t>(index(row0, 0)), cols_, TrueColours{});
    row_has = 1;
  }
  return true_colours_.data() + index(row0, col0);
}

void Page::copy_row(int from_row0, int to_row0) {
  const size_t from = index(from_row0, 0), to = index(to_row0, 0), row_cells = index(1, 0);
  std::copy_n(cells_.begin() + static_cast<std::ptrdiff_t>(from * 2), row_cells * 2,
              cells_.begin() + static_cast<std::ptrdiff_t>(to * 2));
  if (true_colours_.empty()) return;
  const uint8_t from_has = rows_with_true_colours_[static_cast<size_t>(from_row0)];
  rows_with_true_colours_[static_cast<size_t>(to_row0)] = from_has;
  if (from_has)
    std::copy_n(true_colours_.begin() + static_cast<std::ptrdiff_t>(from), row_cells,
                true_colours_.begin() + static_cast<std::ptrdiff_t>(to));
}

uint8_t* Page::fill(int cols, int rows) {
  clear(rows > 0 ? cols : kPageCols);
  rows_ = rows;
  cells_.resize(index(rows_, 0) * 2 + kCellSlackBytes);
  return cells_.data();
}

Page& page() { return sb_page; }

}  // namespace sb
