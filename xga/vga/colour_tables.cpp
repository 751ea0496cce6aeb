#include "xga/vga/colour_tables.h"

#include <cstring>

namespace vga {
namespace {

constexpr int kRampStart = 16;
constexpr int kRampEntries = 74;  // entries 16 to 89
constexpr uint8_t kRampTop = 60;
constexpr uint8_t kRampStep = 4;

// Two entries are not quite the VGA's own text colours (platform::
// kTextColours): light magenta has red 62 and yellow has no blue. Every
// DASK.PAL the program has made holds these values, and the blends stored
// beside them were mixed from them, so they stay.
constexpr PaletteEntry kTextColours[16] = {
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
    {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
    {63, 21, 21}, {62, 21, 63}, {63, 63, 0},  {63, 63, 63},
};

constexpr uint8_t up(int steps) { return static_cast<uint8_t>(kRampStep * steps); }
constexpr uint8_t down(int steps) { return static_cast<uint8_t>(kRampTop - kRampStep * steps); }

// Yellow to green to cyan to blue to magenta and back towards red, one DAC
// component moving at a time.
constexpr std::array<PaletteEntry, kPaletteEntries> build_default_palette() {
  std::array<PaletteEntry, kPaletteEntries> palette{};
  for (int k = 0; k < 16; ++k) palette[k] = kTextColours[k];
  int entry = kRampStart;
  for (int s = 0; s <= 15; ++s) palette[entry++] = {down(s), kRampTop, 0};
  for (int s = 1; s <= 15; ++s) palette[entry++] = {0, kRampTop, up(s)};
  for (int s = 1; s <= 15; ++s) palette[entry++] = {0, down(s), kRampTop};
  for (int s = 1; s <= 15; ++s) palette[entry++] = {up(s), 0, kRampTop};
  for (int s = 1; s <= 13; ++s) palette[entry++] = {kRampTop, 0, down(s)};
  // The ninety entries so far, then again, then as far as they fit: the
  // text colours 0-4 once more and the ramp from its fourth entry.
  constexpr int kFirstRound = kRampStart + kRampEntries;
  for (int k = kFirstRound; k < 2 * kFirstRound; ++k) palette[k] = palette[k - kFirstRound];
  for (int k = 2 * kFirstRound; k <= 184; ++k) palette[k] = palette[k - 2 * kFirstRound];
  for (int k = 185; k < kPaletteEntries; ++k) palette[k] = palette[k - 185 + 19];
  return palette;
}

constexpr std::array<PaletteEntry, kPaletteEntries> kDefaultPalette = build_default_palette();
static_assert(kDefaultPalette[31] == PaletteEntry{0, 60, 0});
static_assert(kDefaultPalette[89] == PaletteEntry{60, 0, 8});
static_assert(kDefaultPalette[255] == PaletteEntry{60, 0, 8});

constexpr ColourTables kProgramStart = {kDefaultPalette, {}, kFirstBlendEntry};

uint16_t resets = 0;  // of the store, since the program started

}  // namespace

ColourTables colours = kProgramStart;

const std::array<PaletteEntry, kPaletteEntries>& default_palette() { return kDefaultPalette; }

void mark_partition_unblended() { std::memset(colours.cp, kNotBlended, sizeof colours.cp); }

void reset_colour_store() {
  colours = kProgramStart;
  ++resets;
}

uint16_t colour_store_resets() { return resets; }

}  // namespace vga
