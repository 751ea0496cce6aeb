#pragma once
// A text-mode picture as an art file describes it, whatever its format: a
// grid of cells as wide as the picture, with the file's own font and
// palette where it carries them. Every format's decoder fills one; SB, the
// window and daskview-shot show it.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace formats {

// The widest picture laid out, and the most rows: a file that claims more
// is cut there (and says so), as a hundred megabytes of noise would
// otherwise take gigabytes of cells.
inline constexpr int kMaxWidth = 4096;
inline constexpr int kMaxRows = 100000;
// And the most cells, as many as the ANSI page holds at its longest: a
// small compressed file whose header claims 4,096 columns would otherwise
// unfold into gigabytes.
inline constexpr int kMaxCells = 80 * kMaxRows;

// The rows a picture of `width` columns may have.
constexpr int max_rows(int width) { return width <= kMaxCells / kMaxRows ? kMaxRows : kMaxCells / width; }

// A colour on the 8-bit scale (a 6-bit palette value v is (v * 255 + 31) / 63).
struct Colour {
  uint8_t red = 0, green = 0, blue = 0;
  bool operator==(const Colour&) const = default;
};

struct Cell {
  uint16_t glyph = ' ';      // 0 to 255, or 0 to 511 with a 512-character font
  uint8_t attribute = 0x07;  // foreground in bits 0-3, background in 4-6, bit 7 blink or bright background
  // Formats of 24-bit colours (TundraDraw) give the two colours themselves;
  // then `attribute` is unused.
  bool true_colour = false;
  Colour foreground{}, background{};
  bool operator==(const Cell&) const = default;
};

// A font the file carries: `glyphs` (256 or 512) glyphs of `height` lines,
// a byte per line, bit 7 the leftmost dot.
struct Font {
  int height = 16;
  int glyphs = 256;
  std::vector<uint8_t> lines;  // glyphs * height bytes
};

struct ArtPicture {
  int width = 80;
  int rows = 0;
  std::vector<Cell> cells;  // rows * width, row after row

  // What the file carries of its own; nothing means the VGA's.
  std::optional<std::array<Colour, 16>> palette;
  std::optional<Font> font;
  // Bit 7 of an attribute brightens the background (iCE colours) rather
  // than blinking: from the SAUCE record or the format's own flag.
  bool ice_colours = false;
  // Some cell gives its own 24-bit colours (`Cell::true_colour`).
  bool true_colour_cells = false;

  // The file ended before what its header promised: the picture holds what
  // was there, and `problem` says in one line what was missing.
  bool cut_short = false;
  std::string problem;

  Cell& at(int col0, int row0) {
    return cells[static_cast<size_t>(row0) * static_cast<size_t>(width) + static_cast<size_t>(col0)];
  }
  const Cell& at(int col0, int row0) const {
    return cells[static_cast<size_t>(row0) * static_cast<size_t>(width) + static_cast<size_t>(col0)];
  }
};

}  // namespace formats
