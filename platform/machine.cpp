#include "platform/machine.h"

#include <algorithm>

namespace platform {
Machine the_machine;

// Every field as a new Machine has it. The VGA window is 64 KB of the
// machine's 70 and a program just started holds it clear: writing it
// anyway took its 16 pages afresh, at 3 to 4 us each on a virtual machine,
// about as long as a small picture's drawing. So it is cleared only when
// something was drawn in it, and the other fields are set one by one (the
// size check below stops a new field from being forgotten here).
void reset_machine() {
  static_assert(sizeof(Machine) == 70332, "a new field of Machine: give it its start value here");
  Machine& m = the_machine;
  if (std::any_of(m.vga.begin(), m.vga.end(), [](uint8_t byte) { return byte != 0; })) m.vga.fill(0);
  for (int i = 0; i < kTextScreenBytes; i += kTextCellBytes) {
    m.text[i] = ' ';
    m.text[i + 1] = kLightGreyOnBlack;
  }
  m.dac.fill(DacColor{});
  m.mode = VideoMode::Text80x25;
  m.cursor_col0 = 0;
  m.cursor_row0 = 0;
  m.cursor_visible = true;
  m.dac_loads = 0;
  m.attribute_blinks = true;
  m.generation = 0;
}

}  // namespace platform
