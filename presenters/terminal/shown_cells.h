#pragma once
// What each cell of the terminal shows now, so that a paint sends only the
// cells that changed: the cell's two bytes and, where the terminal shows a
// cell's exact colours, those colours too (an art file's palette can change
// a cell's colours and leave its nearest 16-colour attribute as it was).

#include <cstdint>
#include <vector>

#include "pc/machine.h"

namespace platform::terminal {

struct CellLook {
  uint16_t bytes = 0;  // code, then attribute
  CodePage page = CodePage::Cp437;  // the code's, which tells its character
  bool exact = false;
  Rgb8 ink{}, paper{};
  bool operator==(const CellLook&) const = default;
};

// The look of `machine`'s text cell `cell`, its exact colours included only
// where `exact_shown` (a terminal that paints them).
CellLook look_of(const Machine& machine, int cell, bool exact_shown);

class ShownCells {
 public:
  // Whether `cell` must be painted to show `look`; from then on it counts as
  // shown.
  bool needs_paint(int cell, const CellLook& look) {
    CellLook& shown = shown_[static_cast<std::size_t>(cell)];
    if (shown == look) return false;
    shown = look;
    return true;
  }
 private:
  // On the heap: 160 KB, one look for every cell of the widest text mode.
  std::vector<CellLook> shown_ = std::vector<CellLook>(kTextMemoryCells);
};

}  // namespace platform::terminal
