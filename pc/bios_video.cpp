#include "pc/bios_video.h"

#include <algorithm>

#include "pc/presenter.h"
#include "pc/text_colours.h"

namespace platform::bios {

namespace {

void set_mode(VideoMode mode, int text_cols, int text_rows) {
  Machine& m = machine();
  m.mode = mode;
  if (mode == VideoMode::Text80x25) {
    blank_text_memory(m);
    m.text_cols = text_cols;
    m.text_rows = text_rows;
    m.cursor_col0 = 0;
    m.cursor_row0 = 0;
    // The mode set loads the VGA's own font again, in 9-dot cells.
    reset_text_look(m);
  } else {
    m.vga.fill(0);
    // The start colours of mode 13h begin with the sixteen text colours; the
    // program loads its own palette right after the switch, so the rest of
    // the VGA's start table is left black here.
    m.dac.fill(DacColour{});
    for (int i = 0; i < 16; ++i) m.dac[i] = kTextColours[i];
  }
  // Any mode set brings the cursor back to its normal shape, and bit 7 of
  // a text attribute back to blinking.
  m.cursor_visible = true;
  m.attribute_blinks = true;
  ++m.generation;
  presenter().present(m);
}

}  // namespace

void set_video_mode(VideoMode mode) { set_mode(mode, kTextCols, kTextRows); }

VideoMode video_mode() { return machine().mode; }

void set_text_columns(int cols) { set_text_size(cols, kTextRows); }

int text_columns() { return machine().text_cols; }

void set_text_size(int cols, int rows) {
  const int wide = std::clamp(cols, kTextCols, kWidestTextCols);
  set_mode(VideoMode::Text80x25, wide, std::clamp(rows, kTextRows, tallest_text_rows(wide)));
}

int text_rows() { return machine().text_rows; }

bool load_font(int height, int glyphs, std::span<const uint8_t> lines) {
  if (height < 1 || height > kMostFontLines || (glyphs != 256 && glyphs != kMostFontGlyphs) ||
      lines.size() < static_cast<size_t>(height) * static_cast<size_t>(glyphs))
    return false;
  Machine& m = machine();
  m.font.loaded = true;
  m.font.height = height;
  m.font.glyphs = glyphs;
  std::copy_n(lines.begin(), height * glyphs, m.font.lines.begin());
  ++m.generation;
  screen_changed();
  return true;
}

void set_nine_dot_cells(bool nine) {
  machine().nine_dot_cells = nine;
  ++machine().generation;
}

void set_monitor_aspect(bool monitor) {
  machine().monitor_aspect = monitor;
  ++machine().generation;
}

void load_dac_block(int first, int count, const uint8_t* rgb) {
  Machine& m = machine();
  for (int i = 0; i < count && first + i < kDacEntries; ++i) {
    if (first + i < 0) continue;
    m.dac[first + i] = DacColour{static_cast<uint8_t>(rgb[3 * i] & 0x3F),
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
