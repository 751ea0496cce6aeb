#pragma once
// Up to sixteen cells of a run of glyphs drawn without a branch on the
// run's length. Real art's runs between two sequences are one to three
// glyphs long, and a loop that tests each byte for the run's end is guessed
// wrong about once a run; here the run's end is found among sixteen bytes
// at once, every one of their cells is worked out, and only the run's are
// written into the window, the bytes after them written back as they were.

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "pc/machine.h"
#include "xga/ansi/ansi.h"
#include "xga/vga/cell_plot.h"

namespace vga {

// Sixteen bytes as one value, GCC's and Clang's vectors: SSE2 registers on
// the PC, plain words elsewhere.
using Bytes16 = uint8_t __attribute__((vector_size(16)));

inline constexpr int kCellsAtOnce = 16;

// The palette indexes a pair of colours draws its kinds of cells with, each
// in all sixteen bytes. Only a pair whose mixes are all settled is drawn
// with them: an unsettled mix holds no palette index yet.
struct PairPixels {
  Bytes16 background, foreground, dark, medium, light;
};

inline PairPixels pixels_of_pair(const CellColours& pair) {
  return {Bytes16{} + pair.background(), Bytes16{} + pair.foreground(),
          Bytes16{} + pair.mix(kDarkShadeSlot), Bytes16{} + pair.mix(kMediumShadeSlot),
          Bytes16{} + pair.mix(kLightShadeSlot)};
}

namespace detail {

// The codes told apart below by value: those of the kinds of cells that are
// not letters, and the controls that end a run.
inline constexpr uint8_t kSpace = 32, kFullBlock = 219, kUpperHalfBlock = 223;
inline constexpr uint8_t kDarkShade = 178, kLightShade = 176;
inline constexpr uint8_t kMediumShade = 177, kLeftHalfBlock = 221, kRightHalfBlock = 222;
inline constexpr uint8_t kFirstRunEnds = 8, kLastRunEnds = 13, kNotARunEnd = 11;  // BS to CR but VT
inline constexpr uint8_t kNul = 0, kEsc = 27, kDel = 127;

// They are exactly the cell kinds that are not letters, and the controls.
inline constexpr bool kinds_by_value_hold = [] {
  for (int code = 0; code < 256; ++code) {
    const bool ends_a_run = code == kNul || (code >= kFirstRunEnds && code <= kLastRunEnds && code != kNotARunEnd) ||
                            code == kEsc || code == kDel;
    if (ends_a_run != !ansi::is_glyph(static_cast<uint8_t>(code))) return false;
    uint8_t kind = kLetterCell;
    if (ends_a_run) kind = kControlCell;
    else if (code == kSpace) kind = kSpaceCell;
    else if (code == kFullBlock) kind = kFullCell;
    else if (code == kUpperHalfBlock) kind = kUpperHalfCell;
    else if (code == kDarkShade) kind = kDarkMixCell;
    else if (code == kMediumShade || code == kLeftHalfBlock || code == kRightHalfBlock) kind = kMediumMixCell;
    else if (code == kLightShade) kind = kLightMixCell;
    if (kCellKindOf[code] != kind) return false;
  }
  return true;
}();
static_assert(kinds_by_value_hold);

inline Bytes16 select(Bytes16 mask, Bytes16 if_set, Bytes16 otherwise) {
  return (mask & if_set) | (~mask & otherwise);
}

inline Bytes16 equal(Bytes16 bytes, uint8_t code) { return reinterpret_cast<Bytes16>(bytes == code); }

// Of the first `count` bytes of sixteen, all set.
inline constexpr auto kFirstBytes = [] {
  std::array<uint8_t, 2 * kCellsAtOnce> masks{};
  for (int at = 0; at < kCellsAtOnce; ++at) masks[at] = 0xFF;  // read from 16 - count on
  return masks;
}();

}  // namespace detail

// The glyphs from `text` (kCellsAtOnce bytes at hand) up to the first
// control, at most `room` of them and at most kCellsAtOnce, drawn at
// `top_pixel` and one row of 320 below it, kCellsAtOnce bytes at hand in
// each; returns how many. Every mix of `pixels` must be settled.
[[gnu::always_inline]] inline int draw_cells_at_once(const uint8_t* text, int room, uint8_t* top_pixel,
                                                     const PairPixels& pixels) {
  using namespace detail;
  Bytes16 bytes;
  std::memcpy(&bytes, text, sizeof bytes);
  // NUL, BS to CR but VT, ESC and DEL end the run.
  const Bytes16 from_bs = bytes - kFirstRunEnds;
  const Bytes16 bs_to_cr = reinterpret_cast<Bytes16>(from_bs <= kLastRunEnds - kFirstRunEnds);
  const Bytes16 controls = bs_to_cr & ~equal(bytes, kNotARunEnd);
  const Bytes16 ends = controls | equal(bytes, kNul) | equal(bytes, kEsc) | equal(bytes, kDel);
  uint64_t low_ends, high_ends;
  std::memcpy(&low_ends, &ends, sizeof low_ends);
  std::memcpy(&high_ends, reinterpret_cast<const uint8_t*>(&ends) + 8, sizeof high_ends);
  const int low_run = std::countr_zero(low_ends) / 8, high_run = std::countr_zero(high_ends) / 8;  // 8 for none
  int count = low_run < 8 ? low_run : 8 + high_run;
  count = count < room ? count : room;

  const Bytes16 full = equal(bytes, kFullBlock), upper = equal(bytes, kUpperHalfBlock);
  const Bytes16 dark = equal(bytes, kDarkShade), light = equal(bytes, kLightShade);
  const Bytes16 medium = equal(bytes, kMediumShade) | equal(bytes, kLeftHalfBlock) | equal(bytes, kRightHalfBlock);
  const Bytes16 mixed = dark | medium | light;
  const Bytes16 mixes = select(dark, pixels.dark, select(medium, pixels.medium, pixels.light));
  // A letter is the background above its ink; a space the background in
  // both, the full block the foreground in both, the upper half block the
  // foreground above the background.
  const Bytes16 top = select(mixed, mixes, select(full | upper, pixels.foreground, pixels.background));
  const Bytes16 bottom =
      select(mixed, mixes, select(equal(bytes, kSpace) | upper, pixels.background, pixels.foreground));

  Bytes16 run, top_before, bottom_before;
  std::memcpy(&run, kFirstBytes.data() + kCellsAtOnce - count, sizeof run);
  uint8_t* const bottom_pixel = top_pixel + platform::kVgaWidth;  // one pixel row below
  std::memcpy(&top_before, top_pixel, sizeof top_before);
  std::memcpy(&bottom_before, bottom_pixel, sizeof bottom_before);
  const Bytes16 top_after = select(run, top, top_before), bottom_after = select(run, bottom, bottom_before);
  std::memcpy(top_pixel, &top_after, sizeof top_after);
  std::memcpy(bottom_pixel, &bottom_after, sizeof bottom_after);
  return count;
}

}  // namespace vga
