#pragma once
// What the two pixels of a miniature cell take, by the cell's code page 437
// code. A glyph is too small to show, so every character that is not a
// block or a shade stands for a letter: the background above, the ink
// below, the way a line of text looks from afar. Shades and the half-width
// blocks take a mix of the two colours, the slot says which.

#include <array>
#include <cstdint>

#include "xga/ansi/ansi.h"
#include "xga/vga/colour_tables.h"
#include "xga/vga/shade.h"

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

struct CellPixels {
  int16_t top, bottom;  // palette indexes
};

// The cells come in few kinds, each drawn alike: a letter, a space, the
// full and the upper half block, the three mixes, and a control code (drawn
// as a letter when it is drawn at all, but one that ends a run of glyphs in
// plain text).
enum CellKind : uint8_t { kLetterCell, kSpaceCell, kFullCell, kUpperHalfCell, kDarkMixCell, kMediumMixCell,
                          kLightMixCell, kControlCell, kCellKinds };

inline constexpr std::array<uint8_t, 256> kCellKindOf = [] {
  std::array<uint8_t, 256> kinds{};
  for (int code = 0; code < 256; ++code) {
    const CellPlot& p = kCellPlots[code];
    uint8_t kind = kLetterCell;
    if (p.slot != kNoMix)
      kind = static_cast<uint8_t>(kDarkMixCell + p.slot);
    else if (p.top == kBackground && p.bottom == kBackground)
      kind = kSpaceCell;
    else if (p.top == kForeground && p.bottom == kForeground)
      kind = kFullCell;
    else if (p.top == kForeground)
      kind = kUpperHalfCell;
    if (!ansi::is_glyph(static_cast<uint8_t>(code))) kind = kControlCell;
    kinds[code] = kind;
  }
  return kinds;
}();

// Each kind has one code that stands for it.
inline constexpr uint8_t kCodeOfKind[kCellKinds] = {'A', ' ', 219, 223, 178, 177, 176, 0};
static_assert(kCellKindOf['A'] == kLetterCell && kCellKindOf[0] == kControlCell && kCellKindOf[220] == kLetterCell);

// The two pixels of each kind of cell in one foreground and background,
// worked out once and then looked up cell by cell: the top pixel's palette
// index in bits 0-7 of a kind's word, the bottom's in bits 8-15. A word
// with kLookCloser set asks for more: a control code, which ends a run of
// glyphs, or a shade whose mix has no palette entry yet. The table is a
// few words a pair, so all the pairs a picture uses stay in the cache.
class CellColours {
 public:
  static constexpr uint32_t kUnmixed = 1u << 16;
  static constexpr uint32_t kNotAGlyph = 1u << 17;
  static constexpr uint32_t kLookCloser = kUnmixed | kNotAGlyph;

  CellColours(int16_t fg, int16_t bg) : fg_(fg), bg_(bg), mixes_(colours.cp[fg][bg]) {
    for (int8_t slot = 0; slot < kShadeSlots; ++slot) {
      const int8_t* mix = mixes_[slot];
      // A combination not met yet takes its palette entry at its first
      // cell, not before: only cells drawn may take entries.
      if (mix[kCellRed] == kNotBlended)
        unsettled_[slot] = true;
      else
        mix_index_[slot] = static_cast<uint8_t>(mix[kCellIndex]);
    }
    for (uint8_t kind = 0; kind < kCellKinds; ++kind) words_[kind] = word_for(kind);
  }

  uint32_t word(uint8_t code) const { return words_[kCellKindOf[code]]; }

  // The palette indexes the cells draw with: the two colours, and each
  // mix's once it is settled.
  bool all_settled() const { return !(unsettled_[0] || unsettled_[1] || unsettled_[2]); }
  uint8_t background() const { return static_cast<uint8_t>(bg_); }
  uint8_t foreground() const { return static_cast<uint8_t>(fg_); }
  uint8_t mix(int slot) const { return mix_index_[slot]; }

  // The pixels of a cell of `code`, settling its mix first if need be.
  CellPixels pixels(uint8_t code) {
    const uint8_t kind = kCellKindOf[code];
    if (words_[kind] & kUnmixed) settle(kind);
    const uint32_t w = words_[kind];
    return {static_cast<int16_t>(w & 0xFF), static_cast<int16_t>((w >> 8) & 0xFF)};
  }

 private:
  uint8_t source(PixelSource s, int8_t slot) const {
    switch (s) {
      case kBackground: return static_cast<uint8_t>(bg_);
      case kForeground: return static_cast<uint8_t>(fg_);
      case kMix: break;
    }
    return mix_index_[slot];
  }

  uint32_t word_for(uint8_t kind) const {
    const CellPlot& p = kCellPlots[kCodeOfKind[kind]];
    uint32_t w = source(p.top, p.slot) | static_cast<uint32_t>(source(p.bottom, p.slot)) << 8;
    if (p.slot != kNoMix && unsettled_[p.slot]) w |= kUnmixed;
    if (kind == kControlCell) w |= kNotAGlyph;
    return w;
  }

  // A combination met for the first time goes through the shade step,
  // which takes a palette entry for it; with the palette full it gets none
  // and is drawn in the nearest colour, an answer that stands as long as the
  // palette does.
  void settle(uint8_t kind) {
    const int8_t slot = kCellPlots[kCodeOfKind[kind]].slot;
    mix_index_[slot] = shade(slot);
    unsettled_[slot] = false;
    words_[kind] = word_for(kind);
  }

  int16_t fg_, bg_;
  const int8_t (*mixes_)[kCellBytes];
  uint8_t mix_index_[kShadeSlots] = {};
  bool unsettled_[kShadeSlots] = {};
  uint32_t words_[kCellKinds];
};

}  // namespace vga
