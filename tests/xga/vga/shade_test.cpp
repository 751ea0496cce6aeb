/*
 * Checks how vga::shade turns a foreground, a background and a shading slot into a palette entry.
 * A new combination is mixed, stored in the partition cell and the palette, and loaded into the
 * DAC, and tc moves on to the next free entry; later uses read the cell back. The tests reach it
 * through the shared ansi::view and vga::colours, and the last one through a whole drawn file.
 * They also cover a full palette, where nothing is stored.
 */
#include "xga/vga/shade.h"

#include <string>

#include "xga/ansi/ansi.h"
#include "tests/xga/vga/xga_view.h"

namespace {

using vga::colours;
using vga::PaletteEntry;

class Shade : public dask_test::XgaView {
 protected:
  // Only the two colours change in a copy of the view, so the cursor and the other settings stay
  // as they were. vga::shade takes the pair from ansi::view.
  uint8_t shade_in(int16_t fg, int16_t bg, int16_t slot) {
    ansi::View colours_of = ansi::view;
    colours_of.color = fg;
    colours_of.bcolor = bg;
    ansi::set_view(colours_of);
    return vga::shade(slot);
  }
  // A cell is four signed bytes: red, green and blue of the mix, then its palette entry.
  static const int8_t* cell(int fg, int bg, int slot) { return colours.cp[fg][bg][slot]; }
  static PaletteEntry cell_colour(int fg, int bg, int slot) {
    const int8_t* c = cell(fg, bg, slot);
    return {static_cast<uint8_t>(c[0]), static_cast<uint8_t>(c[1]), static_cast<uint8_t>(c[2])};
  }
  uint32_t dac_loads() const { return platform::machine().dac_loads; }
};

struct MixCase {
  const char* what;
  int16_t fg, bg, slot;
  PaletteEntry mix;
};

TEST_F(Shade, MixesTheTwoColoursByTheSlotsWeightsTruncated) {
  const MixCase cases[] = {
      {"dark shade, light grey on blue", 7, 1, vga::kDarkShadeSlot, {31, 31, 42}},
      {"medium shade, white on black: 31.5 gives 31", 15, 0, vga::kMediumShadeSlot, {31, 31, 31}},
      {"light shade, yellow on red", 14, 4, vga::kLightShadeSlot, {47, 15, 0}},
      {"a colour on itself", 7, 7, vga::kMediumShadeSlot, {42, 42, 42}},
  };
  // The cases depend on their order: each new combination takes the next entry, even a colour
  // mixed with itself.
  int16_t entry = 16;
  for (const MixCase& c : cases) {
    SCOPED_TRACE(c.what);
    const uint32_t loads = dac_loads();
    EXPECT_EQ(shade_in(c.fg, c.bg, c.slot), entry);
    EXPECT_EQ(cell_colour(c.fg, c.bg, c.slot), c.mix);
    EXPECT_EQ(cell(c.fg, c.bg, c.slot)[3], entry);
    EXPECT_EQ(colours.palette[entry], c.mix);
    EXPECT_EQ(platform::machine().dac[entry], (platform::DacColour{c.mix.red, c.mix.green, c.mix.blue}));
    EXPECT_EQ(dac_loads(), loads + 1);
    EXPECT_EQ(colours.tc, ++entry);
  }
}

TEST_F(Shade, CombinationIsMixedOnceAndItsEntryUsedAfterwards) {
  EXPECT_EQ(shade_in(7, 1, vga::kDarkShadeSlot), 16);
  const uint32_t loads = dac_loads();
  EXPECT_EQ(shade_in(7, 1, vga::kDarkShadeSlot), 16);
  EXPECT_EQ(dac_loads(), loads);
  EXPECT_EQ(colours.tc, 17);
}

TEST_F(Shade, EqualMixesOfOtherCombinationsKeepEntriesOfTheirOwn) {
  // A quarter of 1 with three quarters of 7 gives the same 31, 31, 42 as the dark shade of 7 on 1.
  EXPECT_EQ(shade_in(1, 7, vga::kLightShadeSlot), 16);
  EXPECT_EQ(shade_in(7, 1, vga::kDarkShadeSlot), 17);
  EXPECT_EQ(colours.palette[16], colours.palette[17]);
}

TEST_F(Shade, EntriesPastOneHundredTwentySevenAreStoredAsNegativeBytes) {
  colours.tc = 200;
  EXPECT_EQ(shade_in(2, 3, vga::kDarkShadeSlot), 200);
  // 200 does not fit a signed byte and is kept as 200 - 256 = -56; the second use must still
  // return 200.
  EXPECT_EQ(cell(2, 3, vga::kDarkShadeSlot)[3], -56);
  EXPECT_EQ(shade_in(2, 3, vga::kDarkShadeSlot), 200);
}

TEST_F(Shade, FullPaletteDrawsTheNearestColourAndStoresNothing) {
  struct Case {
    const char* what;
    int exact_entry;  // an entry given the mix itself; -1: none
    uint8_t drawn;
  };
  // 7 on 1, dark: 31, 31, 42. Of the default palette, light grey (42, 42,
  // 42) comes closest.
  const Case cases[] = {{"the nearest of the default palette", -1, 7}, {"an exact match anywhere", 250, 250}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Start clean, so that neither a mix nor a planted entry of the previous case can be found.
    vga::reset_colour_store();
    vga::mark_partition_unblended();
    colours.tc = 256;
    if (c.exact_entry >= 0) colours.palette[c.exact_entry] = {31, 31, 42};
    const auto palette_before = colours.palette;
    const uint32_t loads = dac_loads();
    // With nothing stored, the second use has to search again and must reach the same entry.
    for (int use = 0; use < 2; ++use) EXPECT_EQ(shade_in(7, 1, vga::kDarkShadeSlot), c.drawn);
    EXPECT_EQ(cell(7, 1, vga::kDarkShadeSlot)[0], vga::kNotBlended);
    EXPECT_EQ(colours.palette, palette_before);
    EXPECT_EQ(colours.tc, 256);
    EXPECT_EQ(dac_loads(), loads);
  }
}

TEST_F(Shade, HandEditedValuesAboveSixtyThreeMixAsTheDacShowsThem) {
  // Red 92 shows as 28 (the DAC keeps six bits). Mixed as stored, white
  // 92 on black would give red 69, the "not blended" mark.
  colours.palette[15].red = 92;
  EXPECT_EQ(shade_in(15, 0, vga::kDarkShadeSlot), 16);
  // Three quarters of 28 is 21; three quarters of 63 is 47.25, cut to 47.
  EXPECT_EQ(cell_colour(15, 0, vga::kDarkShadeSlot), (PaletteEntry{21, 47, 47}));
  EXPECT_EQ(shade_in(15, 0, vga::kDarkShadeSlot), 16);
  EXPECT_EQ(colours.tc, 17) << "mixed once, not at every use";
}

TEST_F(Shade, ShadingCharactersOfTheViewTakeTheirMixes) {
  // Dark shade twice in 7 on 1, then medium shade and both half-width
  // blocks in white on black, which share one entry.
  view("\x1b[44m\xb2\xb2\x1b[0;1;37m\xb1\xdd\xde\xb0");
  for (int x : {0, 1}) {
    EXPECT_EQ(pixel(x, 0), 16);
    EXPECT_EQ(pixel(x, 1), 16);
  }
  for (int x : {2, 3, 4}) {
    EXPECT_EQ(pixel(x, 0), 17);
    EXPECT_EQ(pixel(x, 1), 17);
  }
  // The light shade is a third combination: a quarter of 63 is 15.75, cut to 15. Six characters
  // thus use three entries, 16 to 18.
  EXPECT_EQ(pixel(5, 0), 18);
  EXPECT_EQ(colours.tc, 19);
  EXPECT_EQ(colours.palette[18], (PaletteEntry{15, 15, 15}));
}

}  // namespace
