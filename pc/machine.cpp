#include "pc/machine.h"

#include <algorithm>

namespace platform {
Machine the_machine;

// Every field as a new Machine has it. The VGA window is 64 KB of the
// machine's 70 and a program just started holds it clear: writing it
// anyway would take its 16 pages afresh, each dear on a virtual machine,
// together about as long as a small picture's drawing (see
// docs/PERFORMANCE.md). So it is cleared only when something was drawn in
// it, and the other fields are set one by one (the size check below stops
// a new field from being forgotten here).
void reset_machine() {
  static_assert(sizeof(Machine) == 295732, "a new field of Machine: give it its start value here");
  Machine& m = the_machine;
  if (std::any_of(m.vga.begin(), m.vga.end(), [](uint8_t byte) { return byte != 0; })) m.vga.fill(0);
  m.writing_page = CodePage::Cp437;
  blank_text_memory(m);
  m.text_cols = kTextCols;
  m.text_rows = kTextRows;
  m.dac.fill(DacColour{});
  m.mode = VideoMode::Text80x25;
  m.cursor_col0 = 0;
  m.cursor_row0 = 0;
  m.cursor_visible = true;
  m.dac_loads = 0;
  m.attribute_blinks = true;
  reset_text_look(m);
  m.generation = 0;
}

void reset_text_look(Machine& m) {
  m.font.loaded = false;
  m.font.height = 16;
  m.font.glyphs = 256;
  m.nine_dot_cells = true;
  m.monitor_aspect = false;
}

void blank_text_memory(Machine& m) {
  for (int i = 0; i < kTextMemoryBytes; i += kTextCellBytes) {
    m.text[i] = ' ';
    m.text[i + 1] = kLightGreyOnBlack;
  }
  if (m.any_exact) {
    for (ExactCell& cell : m.exact) cell.set = false;
    m.any_exact = false;
  }
  if (m.any_paged) {
    m.cell_page.fill(CodePage::Cp437);
    m.any_paged = false;
  }
}

TextScreen80x25 copy_text_screen(const Machine& machine) {
  TextScreen80x25 screen;
  for (int row0 = 0; row0 < kTextRows; ++row0)
    std::copy_n(machine.text.begin() + row0 * machine.text_cols * kTextCellBytes, kTextCols * kTextCellBytes,
                screen.begin() + row0 * kTextCols * kTextCellBytes);
  return screen;
}

}  // namespace platform
