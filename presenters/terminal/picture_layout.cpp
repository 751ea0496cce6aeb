#include "presenters/terminal/picture_layout.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>

namespace platform::terminal {
namespace {

// The VGA's screen is 4 wide by 3 high whatever the mode: the 320 x 200
// pixels of mode 13h are each 1.2 times as high as wide.
constexpr long kShapeWidth = 4;
constexpr long kShapeHeight = 3;

CellSize known_or_usual(CellSize cell) {
  if (cell.width_px > 0 && cell.height_px > 0) return cell;
  return CellSize{1, 2};
}

}  // namespace

CellSize reported_cell_size() {
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0)
    return {};
  return CellSize{size.ws_xpixel / size.ws_col, size.ws_ypixel / size.ws_row};
}

CellBox fit_picture(int cols, int rows, CellSize reported) {
  const CellSize cell = known_or_usual(reported);
  if (cols <= 0 || rows <= 0) return {};
  // Full height first; when that is too wide, full width. Rounded to the
  // nearest cell, so the shape is off by less than half a cell.
  const long height_px = static_cast<long>(rows) * cell.height_px;
  long box_cols = (2 * height_px * kShapeWidth / kShapeHeight / cell.width_px + 1) / 2;
  long box_rows = rows;
  if (box_cols > cols) {
    box_cols = cols;
    const long width_px = static_cast<long>(cols) * cell.width_px;
    box_rows = (2 * width_px * kShapeHeight / kShapeWidth / cell.height_px + 1) / 2;
  }
  box_cols = std::max(1L, box_cols);
  box_rows = std::clamp(box_rows, 1L, static_cast<long>(rows));
  return CellBox{static_cast<int>((cols - box_cols) / 2), static_cast<int>((rows - box_rows) / 2),
                 static_cast<int>(box_cols), static_cast<int>(box_rows)};
}

PixelSize picture_pixels(const CellBox& box, CellSize reported) {
  const CellSize cell = known_or_usual(reported);
  const long width = static_cast<long>(box.cols) * cell.width_px;
  const long height = static_cast<long>(box.rows) * cell.height_px;
  if (width * kShapeHeight > height * kShapeWidth)
    return PixelSize{static_cast<int>(height * kShapeWidth / kShapeHeight), static_cast<int>(height)};
  return PixelSize{static_cast<int>(width), static_cast<int>(width * kShapeHeight / kShapeWidth)};
}

}  // namespace platform::terminal
