#pragma once
// What the two pixels of a miniature cell take, by the cell's code page 437
// code. A glyph is too small to show, so every character that is not a
// block or a shade stands for a letter: the background above, the ink
// below, the way a line of text looks from afar. Shades and the half-width
// blocks take a mix of the two colours, the slot says which.

#include <array>
#include <cstdint>

#include "vga/colour_tables.h"
#include "vga/shade.h"

namespace vga {

enum PixelSource : uint8_t { kBackground, kForeground, kMix };

// The slot of a cell that takes no mix: its choices are the two colours.
inline constexpr int8_t kNoMix = kShadeSlots;

struct CellPlot {
  PixelSource top, bottom;
  int8_t slot;  // the shade slot of a mix, or kNoMix
};
static_assert(sizeof(CellPlot) == 3);

inline constexpr std::array<CellPlot, 256> kCellPlots = [] {
  std::array<CellPlot, 256> plots{};
  plots.fill({kBackground, kForeground, kNoMix});           // letters and the rest, as 220
  plots[32] = {kBackground, kBackground, kNoMix};           // space
  plots[219] = {kForeground, kForeground, kNoMix};          // full block
  plots[223] = {kForeground, kBackground, kNoMix};          // upper half block
  plots[220] = {kBackground, kForeground, kNoMix};          // lower half block
  plots[178] = {kMix, kMix, kDarkShadeSlot};                // dark shade
  plots[177] = {kMix, kMix, kMediumShadeSlot};              // medium shade
  plots[221] = plots[222] = {kMix, kMix, kMediumShadeSlot};  // left and right half blocks,
                                                             // half the cell seen from afar
  plots[176] = {kMix, kMix, kLightShadeSlot};               // light shade
  return plots;
}();

// The same table packed a word a cell for the drawing loop: the shift that
// picks the top pixel's colour from a CellColours word, the bottom's, and
// the slot, a byte each.
inline constexpr std::array<uint32_t, 256> kPackedCellPlots = [] {
  std::array<uint32_t, 256> packed{};
  for (int code = 0; code < 256; ++code) {
    const CellPlot& p = kCellPlots[code];
    packed[code] = 8u * p.top | (8u * p.bottom) << 8 | static_cast<uint32_t>(p.slot) << 16;
  }
  return packed;
}();

struct CellPixels {
  int16_t top, bottom;  // palette indexes
};

// The colours a run of cells in one foreground and background can take: the
// two, and for each shade slot the mix, side by side in one word a byte
// each, so that a cell picks its pixels by shifting.
class CellColours {
 public:
  CellColours(int16_t fg, int16_t bg)
      : fg_(fg), bg_(bg), mixes_(colours.cp[fg][bg]), choices_{0, 0, 0, two_colours()} {}

  CellPixels pixels(uint8_t code) {
    const uint32_t plot = kPackedCellPlots[code];
    const uint32_t slot = plot >> 16;
    if (unsettled_[slot]) settle(static_cast<int8_t>(slot));
    const uint32_t sources = choices_[slot];
    return {static_cast<int16_t>((sources >> (plot & 0xFF)) & 0xFF),
            static_cast<int16_t>((sources >> ((plot >> 8) & 0xFF)) & 0xFF)};
  }

 private:
  uint32_t two_colours() const { return static_cast<uint32_t>(bg_) | static_cast<uint32_t>(fg_) << 8; }

  // A slot's mix, looked up at its first cell of the run. A combination met
  // for the first time goes through the shade step, which takes a palette
  // entry for it; with the palette full it gets none and is drawn in the
  // nearest colour, an answer that stands as long as the palette does.
  void settle(int8_t slot) {
    const int8_t* mix = mixes_[slot];
    const uint32_t index = mix[kCellRed] == kNotBlended ? shade(slot) : static_cast<uint8_t>(mix[kCellIndex]);
    choices_[slot] = two_colours() | index << 16;
    unsettled_[slot] = false;
  }

  int16_t fg_, bg_;
  const int8_t (*mixes_)[kCellBytes];
  uint32_t choices_[kShadeSlots + 1];
  bool unsettled_[kShadeSlots + 1] = {true, true, true, false};
};

// The pixels of one cell of `code` in the view's colours `fg` on `bg`.
inline CellPixels cell_pixels(uint8_t code, int16_t fg, int16_t bg) { return CellColours(fg, bg).pixels(code); }

}  // namespace vga
