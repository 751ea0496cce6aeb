#pragma once
// The one way from text cells to pixels: the window's text mode, the
// pictures daskview-shot makes of text-mode art and of the program's own
// screens all come from draw_text, so they cannot disagree.

#include <cstdint>
#include <span>
#include <vector>

#include "pc/machine.h"
#include "fonts/text_font.h"
#include "render/vga_frame.h"  // Rgb8

namespace platform {

// The VGA drew 9 dots a cell in text mode; converters of the art scene draw
// 8. In a 9-dot cell the ninth column is blank, except for the line-drawing
// codes 192 to 223, whose eighth column is repeated so their lines join.
enum class CellWidth : uint8_t { Eight = 8, Nine = 9 };

// How the cells are to look at this moment.
struct TextLook {
  CellWidth cell_width = CellWidth::Nine;
  // Bit 7 of an attribute: blinks the cell (true), or brightens its
  // background to colours 8 to 15 (false, iCE colours).
  bool attribute_blinks = true;
  // Where the blink is in its cycle: blinking cells show their character
  // (true) or only their background (false).
  bool blink_on = true;
  // The hardware cursor, drawn in the cell's foreground on scan lines 14
  // and 15 when shown (the VGA's default cursor of a 16-line font).
  bool cursor_shown = false;
  int cursor_col0 = 0, cursor_row0 = 0;
};

// A picture of text: one colour number a pixel, row after row, top row
// first. text_palette() gives the colours of draw_text's numbers (0 to 15);
// draw_cells' are those of whatever palette its caller chose (up to 256).
struct TextPicture {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  uint8_t at(int x, int y) const {
    return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
  }
};

// The sixteen text colours on the 8-bit scale.
std::span<const Rgb8, 16> text_palette();

// One cell as draw_cells takes it: a glyph of the font and two colour
// numbers of the picture's palette.
struct DrawnCell {
  uint16_t glyph = ' ';
  uint8_t foreground = 7, background = 0;
  bool hidden = false;  // only the background shows (a blinking cell in its off phase)
};

// The drawing every picture of text comes to: `rows` rows of `cols` cells
// in `font`, into `picture` (resized to cols * cell width by rows * font
// height pixels). In 9-dot cells the line-drawing codes 192 to 223 of a
// 256-glyph font repeat their eighth column, as the VGA did; with 512
// glyphs the VGA repeated none. The cursor, when shown, takes the font's
// two bottom lines.
void draw_cells(std::span<const DrawnCell> cells, int cols, int rows, const TextFont& font, const TextLook& look,
                TextPicture& picture);

// Draws `rows` rows of `cols` cells, each a character byte then an
// attribute byte, row after row, in `font` (the VGA's when not given) and
// the sixteen text colours, into `picture` (resized to cols * cell width by
// rows * font height pixels).
void draw_text(std::span<const uint8_t> cells, int cols, int rows, const TextFont& font, const TextLook& look,
               TextPicture& picture);
void draw_text(std::span<const uint8_t> cells, int cols, int rows, const TextLook& look, TextPicture& picture);

// A picture in the colours themselves, row after row, top row first.
struct RgbPicture {
  int width = 0, height = 0;
  std::vector<Rgb8> pixels;
  Rgb8 at(int x, int y) const {
    return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
  }
};

// The font the machine's text screen shows: the one loaded, or the VGA's.
TextFont machine_font(const Machine& machine);

// The machine's text screen as the VGA shows it: its columns, font and
// cell width, its own blink setting and cursor, each exact cell in its own
// glyph and colours, at the given blink phases.
void draw_text_screen(const Machine& machine, bool blink_on, bool cursor_on, RgbPicture& picture);

}  // namespace platform
