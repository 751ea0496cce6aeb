#include "platform/text_picture.h"

#include <array>
#include <bit>
#include <cstring>
#include <stdexcept>

#include "platform/text_colors.h"
#include "platform/vga_font.h"

namespace platform {
namespace {

// The line-drawing codes whose eighth column the VGA repeated in the ninth
// in 9-dot mode, so that horizontal lines and blocks run on unbroken.
constexpr int kFirstLineCode = 192, kLastLineCode = 223;
// The cursor of a 16-line font: its two bottom scan lines.
constexpr int kCursorFirstLine = 14, kCursorLastLine = 15;

constexpr std::array<Rgb8, 16> kPalette = [] {
  std::array<Rgb8, 16> palette{};
  for (size_t i = 0; i < palette.size(); ++i) palette[i] = to_rgb8(kTextColors[i]);
  return palette;
}();

// For each line byte, its eight dots as bytes of 0xFF (ink) or 0 (paper),
// leftmost first, so a line is drawn with one mask instead of eight tests.
using DotMasks = std::array<uint64_t, 256>;
constexpr DotMasks kDotMasks = [] {
  DotMasks masks{};
  for (int line = 0; line < 256; ++line) {
    std::array<uint8_t, 8> dots{};
    for (int x = 0; x < 8; ++x) dots[static_cast<size_t>(x)] = (line & (0x80 >> x)) != 0 ? 0xFF : 0x00;
    masks[static_cast<size_t>(line)] = std::bit_cast<uint64_t>(dots);
  }
  return masks;
}();

constexpr uint64_t kEveryByte = 0x0101010101010101ull;

struct CellColours {
  uint8_t foreground, background;
  bool hidden;  // a blinking cell in the blink's off phase
};

CellColours colours_of(uint8_t attribute, const TextLook& look) {
  const bool blink_bit = (attribute & 0x80) != 0;
  if (look.attribute_blinks)
    return {static_cast<uint8_t>(attribute & 0x0F), static_cast<uint8_t>((attribute >> 4) & 0x07),
            blink_bit && !look.blink_on};
  return {static_cast<uint8_t>(attribute & 0x0F), static_cast<uint8_t>(attribute >> 4), false};
}

// One cell into the picture at `top_left`, a row of the picture `stride`
// bytes long.
void draw_cell(uint8_t code, CellColours colours, bool with_cursor, int cell_width, uint8_t* top_left,
               size_t stride) {
  const Glyph& glyph = kVgaFont[code];
  const uint64_t ink = colours.foreground * kEveryByte;
  const uint64_t paper = colours.background * kEveryByte;
  const bool repeats_eighth = code >= kFirstLineCode && code <= kLastLineCode;
  uint8_t* line_start = top_left;
  for (int line = 0; line < kGlyphHeight; ++line, line_start += stride) {
    uint8_t dots = colours.hidden ? 0 : glyph[static_cast<size_t>(line)];
    bool ninth_inked = repeats_eighth && (dots & 0x01) != 0;
    if (with_cursor && line >= kCursorFirstLine && line <= kCursorLastLine) {
      dots = 0xFF;
      ninth_inked = true;
    }
    const uint64_t mask = kDotMasks[dots];
    const uint64_t pixels = (ink & mask) | (paper & ~mask);
    std::memcpy(line_start, &pixels, sizeof pixels);
    if (cell_width == 9) line_start[8] = ninth_inked ? colours.foreground : colours.background;
  }
}

}  // namespace

std::span<const Rgb8, 16> text_palette() { return kPalette; }

void draw_text(std::span<const uint8_t> cells, int cols, int rows, const TextLook& look, TextPicture& picture) {
  if (cols < 0 || rows < 0 || cells.size() < static_cast<size_t>(cols) * static_cast<size_t>(rows) * kTextCellBytes)
    throw std::invalid_argument("draw_text: fewer cells than cols * rows");
  const int cell_width = static_cast<int>(look.cell_width);
  picture.width = cols * cell_width;
  picture.height = rows * kGlyphHeight;
  const size_t stride = static_cast<size_t>(picture.width);
  picture.pixels.resize(stride * static_cast<size_t>(picture.height));

  const uint8_t* cell = cells.data();
  for (int row0 = 0; row0 < rows; ++row0) {
    uint8_t* row_start = picture.pixels.data() + static_cast<size_t>(row0) * kGlyphHeight * stride;
    for (int col0 = 0; col0 < cols; ++col0, cell += kTextCellBytes) {
      const bool with_cursor = look.cursor_shown && col0 == look.cursor_col0 && row0 == look.cursor_row0;
      draw_cell(cell[0], colours_of(cell[1], look), with_cursor, cell_width,
                row_start + static_cast<size_t>(col0) * static_cast<size_t>(cell_width), stride);
    }
  }
}

void draw_text_screen(const Machine& machine, CellWidth cell_width, bool blink_on, bool cursor_on,
                      TextPicture& picture) {
  TextLook look;
  look.cell_width = cell_width;
  look.attribute_blinks = machine.attribute_blinks;
  look.blink_on = blink_on;
  look.cursor_shown = machine.cursor_visible && cursor_on;
  look.cursor_col0 = machine.cursor_col0;
  look.cursor_row0 = machine.cursor_row0;
  draw_text(machine.text, kTextCols, kTextRows, look, picture);
}

}  // namespace platform
