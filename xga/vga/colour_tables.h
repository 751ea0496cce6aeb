#pragma once
// The colour store's tables: the 256-entry VGA palette, the colour partition
// that records which palette entry holds each blend of a foreground, a
// background and a shading proportion, and the next free palette entry.
// The XGA view extends them while it draws; DASK.PAL and DASK.CP keep them
// from one run to the next.

#include <array>
#include <cstdint>

namespace vga {

inline constexpr int kPaletteEntries = 256;
inline constexpr int kForegrounds = 16;
inline constexpr int kBackgrounds = 8;
inline constexpr int kShadeSlots = 3;  // 0: char 178; 1: 177, 221, 222; 2: 176
inline constexpr int kCellBytes = 4;   // red, green, blue, palette index

// The cell bytes.
inline constexpr int kCellRed = 0;
inline constexpr int kCellGreen = 1;
inline constexpr int kCellBlue = 2;
inline constexpr int kCellIndex = 3;

// In a cell's red byte: no palette entry yet. It is the letter "E", above
// the DAC's 0-63, so no blend of two DAC values can look like it.
inline constexpr int8_t kNotBlended = 69;

// Entries 0-15 are the text colours; blends take 16 to 255 in turn.
inline constexpr int16_t kFirstBlendEntry = 16;
inline constexpr int16_t kPaletteFull = 256;

// One DAC colour register as the program keeps it. Intensities are 0-63;
// a hand-edited DASK.PAL can bring in anything up to 255.
struct PaletteEntry {
  uint8_t red = 0, green = 0, blue = 0;
  bool operator==(const PaletteEntry&) const = default;
};

struct ColourTables {
  std::array<PaletteEntry, kPaletteEntries> palette;
  // [foreground][background][shade slot][cell byte]. The palette index is
  // kept as a signed byte, so entries 128-255 read as -128 to -1.
  int8_t cp[kForegrounds][kBackgrounds][kShadeSlots][kCellBytes];
  int16_t tc;  // the next free palette entry, 16-256; 256: the palette is full
};
extern ColourTables colours;

// What a new DASK.PAL holds: the text colours, then a hue ramp and its
// repeats in the entries that blends will take.
const std::array<PaletteEntry, kPaletteEntries>& default_palette();

// Every cell of the colour partition back to "not blended"; `tc` is left
// alone.
void mark_partition_unblended();

// The tables as a program just started has them: the default palette, the
// partition all zero (start-up loads or marks it before any use), `tc` 16.
// The shade step forgets what it worked out for the palette before at its
// next use (see colour_store_resets).
void reset_colour_store();
// How many times reset_colour_store has run, wrapping: a new count tells
// the shade step that the palette it searched is gone.
uint16_t colour_store_resets();

}  // namespace vga
