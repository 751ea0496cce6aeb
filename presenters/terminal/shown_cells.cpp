/*
 * Condenses one text cell of the machine into a value that ShownCells can compare with what it
 * last recorded.
 */
#include "presenters/terminal/shown_cells.h"

namespace platform::terminal {

CellLook look_of(const Machine& machine, int cell, bool exact_shown) {
  const auto offset = static_cast<std::size_t>(cell * kTextCellBytes);
  CellLook look;
  // Code 0x41 with attribute 0x07 gives 0x0741.
  look.bytes = static_cast<uint16_t>(machine.text[offset] | (machine.text[offset + 1] << 8));
  look.page = cell_code_page(machine, cell);
  if (!exact_shown || !machine.any_exact) return look;
  const ExactCell& exact = machine.exact[static_cast<std::size_t>(cell)];
  // Ink and paper stay at their defaults, so colours left in an unset cell never force a repaint.
  if (!exact.set) return look;
  look.exact = true;
  look.ink = exact.ink;
  look.paper = exact.paper;
  return look;
}

}  // namespace platform::terminal
