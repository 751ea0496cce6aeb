#pragma once
// The emulated PC that the program runs on: the colour text screen, the VGA's
// mode 13h memory window and its colour registers, and the video mode. The
// units change this state through the console, BIOS and VGA services; a
// presenter shows it.

#include <array>
#include <cstddef>
#include <cstdint>

#include "pc/code_page.h"

namespace platform {

inline constexpr int kTextCols = 80;
inline constexpr int kTextRows = 25;
inline constexpr int kTextCellBytes = 2;  // character byte, then attribute byte
inline constexpr int kTextScreenBytes = kTextCols * kTextRows * kTextCellBytes;  // 4000
// The VGA's text memory at B800h: 32 KB, of which mode 3 shows the first
// 4,000 bytes. A wider text mode of 25 rows (an art picture of 160 columns
// shown whole) takes more of it, up to 655 columns.
inline constexpr int kTextMemoryBytes = 32768;
inline constexpr int kTextMemoryCells = kTextMemoryBytes / kTextCellBytes;
inline constexpr int kWidestTextCols = kTextMemoryCells / kTextRows;  // 655

inline constexpr int kVgaWidth = 320;
inline constexpr int kVgaHeight = 200;
inline constexpr int kVgaDisplayedBytes = kVgaWidth * kVgaHeight;  // 64,000
inline constexpr int kVgaWindowBytes = 65536;                      // segment A000h
inline constexpr int kDacEntries = 256;

// The attribute that a freshly set text mode fills the screen with.
inline constexpr uint8_t kLightGreyOnBlack = 0x07;

enum class VideoMode : uint8_t { Text80x25 = 0x03, Vga320x200 = 0x13 };

// An 8-bit intensity, as a picture on today's screens holds it.
struct Rgb8 {
  uint8_t red = 0, green = 0, blue = 0;
  bool operator==(const Rgb8&) const = default;
};

// A font loaded into the VGA's character generator in place of its own:
// `glyphs` (256 or 512) glyphs of `height` lines (1 to 32), a byte a line,
// bit 7 the leftmost dot, glyph after glyph.
inline constexpr int kMostFontGlyphs = 512, kMostFontLines = 32;
struct LoadedFont {
  bool loaded = false;  // false: the VGA's own 8 x 16 font
  int height = 16;
  int glyphs = 256;
  std::array<uint8_t, kMostFontGlyphs * kMostFontLines> lines{};
};

// What a cell looks like where a program gave it more than the character
// and attribute bytes hold: a glyph of a 512-glyph font, and colours of its
// own (an art file's palette, or its 24-bit colours). The cell's two bytes
// keep what a screen of code page 437 and 16 colours shows of it, so a
// presenter that can show no more reads those. Any other write to the cell
// ends it.
struct ExactCell {
  uint16_t glyph = 0;
  Rgb8 ink{}, paper{};
  bool set = false;
};

// One DAC colour register: 6 bits each of red, green and blue (0 to 63).
struct DacColour {
  uint8_t red = 0, green = 0, blue = 0;
  bool operator==(const DacColour&) const = default;
};

struct Machine {
  // Row after row of `text_cols` cells, each a character byte then an
  // attribute byte.
  std::array<uint8_t, kTextMemoryBytes> text{};
  int text_cols = kTextCols;  // 80 in mode 3, more in a wide text mode
  int text_rows = kTextRows;  // 25 in mode 3, more in a tall text mode
  std::array<uint8_t, kVgaWindowBytes> vga{};
  std::array<DacColour, kDacEntries> dac{};
  VideoMode mode = VideoMode::Text80x25;
  // The hardware cursor, 0-based screen cell.
  int cursor_col0 = 0;
  int cursor_row0 = 0;
  bool cursor_visible = true;
  // How many times a block of colour registers was loaded: each load is a
  // pass over 768 bytes that the VGA made while the picture was drawn.
  uint32_t dac_loads = 0;
  // What bit 7 of a text attribute does: blink the cell (the VGA's default)
  // or, with blinking turned off, brighten its background to colours 8-15.
  bool attribute_blinks = true;
  // The VGA's 9-dot cells (its default) or 8-dot ones, which art drawn on
  // other cards wants.
  bool nine_dot_cells = true;
  // The text screen shows a picture drawn for the monitor's 4:3 shape (its
  // SAUCE record says so): a presenter that can shape its pixels shows it
  // so.
  bool monitor_aspect = false;
  LoadedFont font;
  std::array<ExactCell, kTextMemoryCells> exact{};
  bool any_exact = false;  // whether some cell of `exact` may be set
  // The code page of each cell's byte, for a presenter that shows it as a
  // character: 437 but where text of a file in another page was written
  // (the console writes every cell in `writing_page`, console.h).
  std::array<CodePage, kTextMemoryCells> cell_page{};
  bool any_paged = false;  // whether some cell of `cell_page` may be other than 437
  CodePage writing_page = CodePage::Cp437;
  // Raised on every change, so a presenter can tell an unchanged frame.
  uint32_t generation = 0;
};

// The one machine the program runs on. Inline, because the view's pixel
// writes reach it millions of times a second.
extern Machine the_machine;
inline Machine& machine() { return the_machine; }

// A PC just switched on in text mode: blank light grey screen, cursor shown
// at the top left, VGA memory and registers cleared.
void reset_machine();

// Every cell of text memory a light grey blank, none of them exact.
void blank_text_memory(Machine& machine);

// The VGA's own 8 x 16 font in 9-dot cells, square pixels: the text mode
// as a mode set leaves it.
void reset_text_look(Machine& machine);

// `count` cells from `first_cell` on were written: they are in the page
// the text is written in now.
inline void mark_written_page(int first_cell, int count) {
  Machine& m = the_machine;
  if (!m.any_paged && m.writing_page == CodePage::Cp437) return;
  m.any_paged = true;
  for (int i = 0; i < count; ++i) m.cell_page[static_cast<std::size_t>(first_cell + i)] = m.writing_page;
}

// The page of cell `cell`'s byte.
inline CodePage cell_code_page(const Machine& m, int cell) {
  return m.any_paged ? m.cell_page[static_cast<std::size_t>(cell)] : CodePage::Cp437;
}

// The most rows a text mode of `cols` columns has room for in text memory.
inline constexpr int tallest_text_rows(int cols) { return kTextMemoryCells / (cols < kTextCols ? kTextCols : cols); }

// Text screen cell access, 0-based, in the text mode's own width.
inline int text_cell(int col0, int row0) { return row0 * the_machine.text_cols + col0; }
inline int text_offset(int col0, int row0) { return text_cell(col0, row0) * kTextCellBytes; }

// Ends the exact look of `count` cells from `first_cell` on, which a write
// of their bytes has replaced.
inline void forget_exact(int first_cell, int count) {
  if (!the_machine.any_exact) return;
  for (int i = 0; i < count; ++i) the_machine.exact[static_cast<std::size_t>(first_cell + i)].set = false;
}

// The text mode's screen as a copy of its 80 x 25 cells (what a test keeps
// of each frame).
using TextScreen80x25 = std::array<uint8_t, kTextScreenBytes>;
TextScreen80x25 copy_text_screen(const Machine& machine);

}  // namespace platform
