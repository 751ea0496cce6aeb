#include "platform/bios_video.h"

#include "platform/presenter.h"
#include "platform/text_colors.h"

namespace platform::bios {

void set_video_mode(VideoMode mode) {
  Machine& m = machine();
  m.mode = mode;
  if (mode == VideoMode::Text80x25) {
    for (int i = 0; i < kTextScreenBytes; i += kTextCellBytes) {
      m.text[i] = ' ';
      m.text[i + 1] = kLightGreyOnBlack;
    }
    m.cursor_col0 = 0;
    m.cursor_row0 = 0;
  } else {
    m.vga.fill(0);
    // The start colours of mode 13h begin with the sixteen text colours; the
    // program loads its own palette right after the switch, so the rest of
    // the VGA's start table is left black here.
    m.dac.fill(DacColor{});
    for (int i = 0; i < 16; ++i) m.dac[i] = kTextColors[i];
  }
  // Any mode set brings the cursor back to its normal shape, and bit 7 of
  // a text attribute back to blinking.
  m.cursor_visible = true;
  m.attribute_blinks = true;
  ++m.generation;
  presenter().present(m);
}

VideoMode video_mode() { return machine().mode; }

void load_dac_block(int first, int count, const uint8_t* rgb) {
  Machine& m = machine();
  for (int i = 0; i < count && first + i < kDacEntries; ++i) {
    if (first + i < 0) continue;
    m.dac[first + i] = DacColor{static_cast<uint8_t>(rgb[3 * i] & 0x3F),
                                static_cast<uint8_t>(rgb[3 * i + 1] & 0x3F),
                                static_cast<uint8_t>(rgb[3 * i + 2] & 0x3F)};
  }
  ++m.dac_loads;
  ++m.generation;
  screen_changed();
}

}  // namespace platform::bios

namespace platform::vga {

uint8_t* window() { return machine().vga.data(); }

void pixels_changed() {
  ++machine().generation;
  screen_changed();
}

}  // namespace platform::vga
