#pragma once
// Where the picture of mode 13h goes on a terminal: the largest box of
// whole cells with the shape of the VGA's 4:3 screen, centred.

namespace platform::terminal {

// A terminal cell's size in pixels; 0 where the terminal does not say.
struct CellSize {
  int width_px = 0;
  int height_px = 0;
};

// The cell size the terminal reports through the kernel, if it does.
CellSize reported_cell_size();

struct CellBox {
  int col0 = 0, row0 = 0;  // top left cell, 0-based
  int cols = 0, rows = 0;
  bool operator==(const CellBox&) const = default;
};

// The box on a terminal of `cols` x `rows` cells of `cell` size. Cells of
// unknown size are taken as twice as high as wide, as most fonts draw them.
CellBox fit_picture(int cols, int rows, CellSize cell);

// The picture's size in pixels inside `box`: 4:3, as large as fits.
struct PixelSize {
  int width = 0, height = 0;
  bool operator==(const PixelSize&) const = default;
};
PixelSize picture_pixels(const CellBox& box, CellSize cell);

}  // namespace platform::terminal
