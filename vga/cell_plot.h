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

struct CellPlot {
  PixelSource top, bottom;
  bool mixed;
  int8_t slot;  // the shade slot of a mix
};

inline constexpr std::array<CellPlot, 256> kCellPlots = [] {
  std::array<CellPlot, 256> plots{};
  plots.fill({kBackground, kForeground, false, 0});               // letters and the rest, as 220
  plots[32] = {kBackground, kBackground, false, 0};               // space
  plots[219] = {kForeground, kForeground, false, 0};              // full block
  plots[223] = {kForeground, kBackground, false, 0};              // upper half block
  plots[220] = {kBackground, kForeground, false, 0};              // lower half block
  plots[178] = {kMix, kMix, true, kDarkShadeSlot};                // dark shade
  plots[177] = {kMix, kMix, true, kMediumShadeSlot};              // medium shade
  plots[221] = plots[222] = {kMix, kMix, true, kMediumShadeSlot};  // left and right half blocks,
                                                                   // half the cell seen from afar
  plots[176] = {kMix, kMix, true, kLightShadeSlot};               // light shade
  return plots;
}();

struct CellPixels {
  int16_t top, bottom;  // palette indexes
};

// The pixels of a cell of `code` in the view's colours `fg` on `bg`.
inline CellPixels cell_pixels(uint8_t code, int16_t fg, int16_t bg) {
  const CellPlot& p = kCellPlots[code];
  // Every cell looks its mix up, needed or not: in busy art a branch on the
  // kind of cell would go either way at random.
  const int8_t* mix = colours.cp[fg][bg][p.slot];
  int16_t sources[3] = {bg, fg, static_cast<uint8_t>(mix[kCellIndex])};
  // A combination met for the first time (or one that a full palette has
  // no entry for) goes through the shade step.
  if (p.mixed & (mix[kCellRed] == kNotBlended)) sources[kMix] = shade(p.slot);
  return {sources[p.top], sources[p.bottom]};
}

}  // namespace vga
