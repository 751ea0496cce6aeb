#include "render/text_picture.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <stdexcept>

#include "pc/text_colours.h"
#include "fonts/vga_font.h"

namespace platform {
namespace {

// The line-drawing codes whose eighth column the VGA repeated in the ninth
// in 9-dot mode, so that horizontal lines and blocks run on unbroken.
constexpr int kFirstLineCode = 192, kLastLineCode = 223;
// The VGA's default cursor: the font's two bottom scan lines (14 and 15 of
// a 16-line font).
constexpr int kCursorLines = 2;

constexpr std::array<Rgb8, 16> kPalette = [] {
  std::array<Rgb8, 16> palette{};
  for (size_t i = 0; i < palette.size(); ++i) palette[i] = to_rgb8(kTextColours[i]);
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

DrawnCell cell_of(uint8_t code, uint8_t attribute, const TextLook& look) {
  const bool blink_bit = (attribute & 0x80) != 0;
  if (look.attribute_blinks)
    return {code, static_cast<uint8_t>(attribute & 0x0F), static_cast<uint8_t>((attribute >> 4) & 0x07),
            blink_bit && !look.blink_on};
  return {code, static_cast<uint8_t>(attribute & 0x0F), static_cast<uint8_t>(attribute >> 4), false};
}

// One cell into the picture at `top_left`, a row of the picture `stride`
// bytes long.
void draw_cell(const DrawnCell& cell, const TextFont& font, bool with_cursor, int cell_width, uint8_t* top_left,
               size_t stride) {
  const int code = cell.glyph < font.glyphs ? cell.glyph : cell.glyph % font.glyphs;
  const uint8_t* glyph = font.lines.data() + static_cast<size_t>(code) * static_cast<size_t>(font.height);
  const uint64_t ink = cell.foreground * kEveryByte;
  const uint64_t paper = cell.background * kEveryByte;
  uint8_t* line_start = top_left;
  // Nearly every cell of a picture: eight dots, no cursor. Its lines are
  // the paper with the ink's difference wherever a dot is set, without the
  // tests for the ninth dot and the cursor at every line, which were much
  // of the drawing's instructions.
  if (cell_width == 8 && !with_cursor) {
    const uint64_t ink_over_paper = cell.hidden ? 0 : ink ^ paper;
    const uint8_t* const glyph_end = glyph + font.height;  // read once: the stores below may alias it
    for (const uint8_t* dots = glyph; dots != glyph_end; ++dots, line_start += stride) {
      const uint64_t pixels = paper ^ (ink_over_paper & kDotMasks[*dots]);
      std::memcpy(line_start, &pixels, sizeof pixels);
    }
    return;
  }
  const bool repeats_eighth = font.glyphs == kGlyphCount && code >= kFirstLineCode && code <= kLastLineCode;
  for (int line = 0; line < font.height; ++line, line_start += stride) {
    uint8_t dots = cell.hidden ? 0 : glyph[line];
    bool ninth_inked = repeats_eighth && (dots & 0x01) != 0;
    if (with_cursor && line >= font.height - kCursorLines) {
      dots = 0xFF;
      ninth_inked = true;
    }
    const uint64_t mask = kDotMasks[dots];
    const uint64_t pixels = (ink & mask) | (paper & ~mask);
    std::memcpy(line_start, &pixels, sizeof pixels);
    if (cell_width == 9) line_start[8] = ninth_inked ? cell.foreground : cell.background;
  }
}

}  // namespace

std::span<const Rgb8, 16> text_palette() { return kPalette; }

void draw_cells(std::span<const DrawnCell> cells, int cols, int rows, const TextFont& font, const TextLook& look,
                TextPicture& picture) {
  if (cols < 0 || rows < 0 || cells.size() < static_cast<size_t>(cols) * static_cast<size_t>(rows))
    throw std::invalid_argument("draw_cells: fewer cells than cols * rows");
  if (font.height < 1 || font.glyphs < 1 ||
      font.lines.size() < static_cast<size_t>(font.glyphs) * static_cast<size_t>(font.height))
    throw std::invalid_argument("draw_cells: a font without its glyphs");
  const int cell_width = static_cast<int>(look.cell_width);
  picture.width = cols * cell_width;
  picture.height = rows * font.height;
  const size_t stride = static_cast<size_t>(picture.width);
  picture.pixels.resize(stride * static_cast<size_t>(picture.height));

  const DrawnCell* cell = cells.data();
  for (int row0 = 0; row0 < rows; ++row0) {
    uint8_t* row_start = picture.pixels.data() + static_cast<size_t>(row0) * static_cast<size_t>(font.height) * stride;
    for (int col0 = 0; col0 < cols; ++col0, ++cell) {
      const bool with_cursor = look.cursor_shown && col0 == look.cursor_col0 && row0 == look.cursor_row0;
      draw_cell(*cell, font, with_cursor, cell_width,
                row_start + static_cast<size_t>(col0) * static_cast<size_t>(cell_width), stride);
    }
  }
}

void draw_text(std::span<const uint8_t> cells, int cols, int rows, const TextFont& font, const TextLook& look,
               TextPicture& picture) {
  if (cols < 0 || rows < 0 || cells.size() < static_cast<size_t>(cols) * static_cast<size_t>(rows) * kTextCellBytes)
    throw std::invalid_argument("draw_text: fewer cells than cols * rows");
  std::vector<DrawnCell> drawn(static_cast<size_t>(cols) * static_cast<size_t>(rows));
  for (size_t i = 0; i < drawn.size(); ++i)
    drawn[i] = cell_of(cells[i * kTextCellBytes], cells[i * kTextCellBytes + 1], look);
  draw_cells(drawn, cols, rows, font, look, picture);
}

void draw_text(std::span<const uint8_t> cells, int cols, int rows, const TextLook& look, TextPicture& picture) {
  draw_text(cells, cols, rows, vga_font(), look, picture);
}

TextFont machine_font(const Machine& machine) {
  if (!machine.font.loaded) return vga_font();
  const LoadedFont& font = machine.font;
  return {font.height, font.glyphs,
          std::span(font.lines.data(), static_cast<size_t>(font.glyphs) * static_cast<size_t>(font.height))};
}

void draw_text_screen(const Machine& machine, bool blink_on, bool cursor_on, RgbPicture& picture) {
  TextLook look;
  look.cell_width = machine.nine_dot_cells ? CellWidth::Nine : CellWidth::Eight;
  look.attribute_blinks = machine.attribute_blinks;
  look.blink_on = blink_on;
  look.cursor_shown = machine.cursor_visible && cursor_on;
  look.cursor_col0 = machine.cursor_col0;
  look.cursor_row0 = machine.cursor_row0;
  const int cols = std::clamp(machine.text_cols, 1, kWidestTextCols);
  const int rows = std::clamp(machine.text_rows, 1, tallest_text_rows(cols));
  const size_t cells = static_cast<size_t>(cols) * static_cast<size_t>(rows);

  // Exact cells are drawn in two colour numbers beyond the sixteen, their
  // ink and their paper, which become the cell's own colours below.
  constexpr uint8_t kExactInk = 16, kExactPaper = 17;
  std::vector<DrawnCell> drawn(cells);
  for (size_t i = 0; i < cells; ++i) {
    drawn[i] = cell_of(machine.text[i * kTextCellBytes], machine.text[i * kTextCellBytes + 1], look);
    if (machine.any_exact && machine.exact[i].set) {
      drawn[i].glyph = machine.exact[i].glyph;
      drawn[i].foreground = kExactInk;
      drawn[i].background = kExactPaper;
    }
  }
  TextPicture numbers;
  draw_cells(drawn, cols, rows, machine_font(machine), look, numbers);

  picture.width = numbers.width;
  picture.height = numbers.height;
  picture.pixels.resize(numbers.pixels.size());
  const int cell_width = static_cast<int>(look.cell_width);
  const int font_height = numbers.height / rows;
  const uint8_t* number = numbers.pixels.data();
  Rgb8* out = picture.pixels.data();
  for (int y = 0; y < numbers.height; ++y) {
    const ExactCell* exact = machine.exact.data() + static_cast<size_t>(y / font_height) * static_cast<size_t>(cols);
    for (int x = 0; x < numbers.width; ++x, ++number, ++out) {
      if (*number < 16) *out = kPalette[*number];
      else *out = *number == kExactInk ? exact[x / cell_width].ink : exact[x / cell_width].paper;
    }
  }
}

}  // namespace platform
