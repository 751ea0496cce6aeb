#pragma once
// The XGA view's plotting of one cell, by its rules one case at a time, as
// the fuzz target and the drawing loop's test hold the view's own fast ways
// to: for the interpreter fed one byte at a time, the cell it raised `show`
// for, then the cursor one cell on.

#include <cstdint>

#include "xga/ansi/ansi.h"
#include "xga/vga/shade.h"
#include "xga/vga/vga_output.h"

namespace dask_fuzz {

// The cell at the cursor: its colours first, a shade's through the shade
// step on any row, then its pixels where the row has them.
inline void plot_by_the_rules(uint8_t c) {
  const int16_t fg = ansi::view.color;
  const int16_t bg = ansi::view.bcolor;
  int16_t top = bg, bottom = fg;
  switch (c) {
    case 32: top = bottom = bg; break;
    case 219: top = bottom = fg; break;
    case 223: top = fg, bottom = bg; break;
    case 220: break;
    case 178: top = bottom = vga::shade(0); break;
    case 177:
    case 221:
    case 222: top = bottom = vga::shade(1); break;
    case 176: top = bottom = vga::shade(2); break;
    default: break;
  }
  if (ansi::view.pixely >= 0 && ansi::view.pixely <= 99) vga::half(top, bottom);
}

// The cursor one cell on, to the next row's start after the 80th, to the
// next column of the picture after the 99th row; `show` down again.
inline void advance_after_drawn_cell() {
  ansi::View v = ansi::view;
  v.pixelx = static_cast<int16_t>(v.pixelx + 1);
  if (v.pixelx > static_cast<int16_t>(v.xmin + 79)) {
    v.pixely = static_cast<int16_t>(v.pixely + 1);
    if (v.pixely > 98) {
      v.pixely = 0;
      v.xmin = static_cast<int16_t>(v.xmin + 88);
    }
    v.pixelx = v.xmin;
  }
  v.show = 0;
  ansi::set_view(v);
}

}  // namespace dask_fuzz
