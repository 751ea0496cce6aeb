#include "xga/vga/shade.h"

#include "xga/ansi/ansi.h"
#include "xga/vga/colour_tables.h"
#include "xga/vga/vga_output.h"

namespace vga {
namespace {

struct Weights {
  float foreground, background;
};

// Quarters are exact in single precision, so every mix of two whole
// channel values is an exact multiple of a quarter before it is truncated.
constexpr Weights kSlotWeights[kShadeSlots] = {{0.75f, 0.25f}, {0.5f, 0.5f}, {0.25f, 0.75f}};

// A hand-edited DASK.PAL can hold values above 63, of which the DAC keeps
// only the low six bits. Mixes are made from the values as the DAC shows
// them: the blend then matches what is on the screen, and it always stays
// within 0-63, so its red can never read as the "not blended" mark (69)
// and have the mix made anew at every cell.
uint8_t shown(uint8_t value) { return value & 0x3F; }

uint8_t mix(uint8_t foreground, uint8_t background, const Weights& w) {
  return static_cast<uint8_t>(static_cast<int>(shown(foreground) * w.foreground +
                                               shown(background) * w.background));
}

int distance(const PaletteEntry& a, const PaletteEntry& b) {
  const int dr = shown(a.red) - shown(b.red);
  const int dg = shown(a.green) - shown(b.green);
  const int db = shown(a.blue) - shown(b.blue);
  return dr * dr + dg * dg + db * db;
}

// With every entry from 16 to 255 handed out there is no room for a new
// mix. Such a cell is drawn in the palette entry that comes closest to the
// mix, and nothing is stored in the colour files: they stay as they are.
// The palette cannot change while it is full, so the answer is kept for
// the rest of the run rather than searched for at every cell.
struct NearestEntry {
  bool searched = false;
  uint8_t index = 0;
};

struct {
  NearestEntry nearest[kForegrounds][kBackgrounds][kShadeSlots];
  uint16_t store_resets = 0;  // the colour store's count of resets these were searched after
} state = {};

uint8_t search_nearest_entry(const PaletteEntry& wanted) {
  int best = 0;
  int best_distance = distance(colours.palette[0], wanted);
  for (int i = 1; i < kPaletteEntries && best_distance > 0; ++i) {
    const int d = distance(colours.palette[i], wanted);
    if (d < best_distance) {
      best = i;
      best_distance = d;
    }
  }
  return static_cast<uint8_t>(best);
}

uint8_t nearest_entry(int16_t fg, int16_t bg, int16_t slot, const PaletteEntry& wanted) {
  // A reset of the colour store brought another palette: nothing found in
  // the one before holds.
  if (state.store_resets != colour_store_resets()) {
    state = {};
    state.store_resets = colour_store_resets();
  }
  NearestEntry& nearest = state.nearest[fg][bg][slot];
  if (!nearest.searched) nearest = {true, search_nearest_entry(wanted)};
  return nearest.index;
}

// Whether a new combination gets no palette entry of its own. The loaders
// keep `tc` within 16-256, 256 meaning the palette is full; whatever `tc`
// holds, no entry outside the palette or among the text colours is ever
// written.
bool shade_without_entry() { return colours.tc < kFirstBlendEntry || colours.tc >= kPaletteFull; }

}  // namespace

void reset_shades() { state = {}; }

uint8_t shade(int16_t slot) {
  const int16_t fg = ansi::view.color;
  const int16_t bg = ansi::view.bcolor;
  int8_t* cell = colours.cp[fg][bg][slot];
  if (cell[kCellRed] != kNotBlended) return static_cast<uint8_t>(cell[kCellIndex]);

  const PaletteEntry& f = colours.palette[fg];
  const PaletteEntry& b = colours.palette[bg];
  const Weights& w = kSlotWeights[slot];
  const PaletteEntry blend = {mix(f.red, b.red, w), mix(f.green, b.green, w), mix(f.blue, b.blue, w)};

  if (shade_without_entry()) return nearest_entry(fg, bg, slot, blend);

  cell[kCellRed] = static_cast<int8_t>(blend.red);
  cell[kCellGreen] = static_cast<int8_t>(blend.green);
  cell[kCellBlue] = static_cast<int8_t>(blend.blue);
  cell[kCellIndex] = static_cast<int8_t>(colours.tc);
  colours.palette[colours.tc] = blend;
  // The new entry is in the colour registers before its first cell is drawn.
  SetupPalette();
  colours.tc = static_cast<int16_t>(colours.tc + 1);
  return static_cast<uint8_t>(cell[kCellIndex]);
}

}  // namespace vga
