// A cell's colours in each of the terminal's forms, and the SGR sequence
// that sets them: the same numbers the terminal presenter gives its pairs.

#include <gtest/gtest.h>

#include <string>

#include "render/palette_256.h"
#include "render/terminal_colours.h"

namespace {

using platform::CellColours;
using platform::ColourForm;
using platform::ShownCell;

// Runs each cell through cell_colours, then append_sgr, and compares the whole string, so the
// order of the parameters counts too: reset, then blink or bold, then ink, then paper. Attribute
// 0x14 in the sixteen-colour form has ink 4, the VGA's red, and paper 1, its blue; ANSI numbers
// these 1 and 4, hence 31 and 44.
TEST(SgrColours, EachFormSetsTheCellsColoursFromAReset) {
  const struct {
    const char* note;
    ColourForm form;
    // The character and attribute, then for exact cells a true flag with the ink and the paper.
    ShownCell cell;
    // Decides what bit 7 means: 0x9F is blinking white on colour 1 when true, steady white on
    // colour 9 when false.
    bool blinks;
    std::string sgr;
  } cases[] = {
      {"light grey on black", ColourForm::Direct, {'A', 0x07}, true, "\x1B[0;38;2;170;170;170;48;2;0;0;0m"},
      {"brown is the VGA's, not yellow", ColourForm::Direct, {'A', 0x06}, true, "\x1B[0;38;2;170;85;0;48;2;0;0;0m"},
      {"blinking white on blue", ColourForm::Direct, {'A', 0x9F}, true, "\x1B[0;5;38;2;255;255;255;48;2;0;0;170m"},
      {"iCE: bit 7 a bright background", ColourForm::Direct, {'A', 0x9F}, false,
       "\x1B[0;38;2;255;255;255;48;2;85;85;255m"},
      {"exact colours as they are", ColourForm::Direct, {'A', 0x07, true, {1, 2, 3}, {250, 128, 0}}, true,
       "\x1B[0;38;2;1;2;3;48;2;250;128;0m"},
      {"256: the text colours' entries", ColourForm::Palette256, {'A', 0x1E}, true, "\x1B[0;38;5;227;48;5;19m"},
      {"256: exact colours' nearest", ColourForm::Palette256, {'A', 0x07, true, {1, 2, 3}, {255, 135, 0}}, true,
       "\x1B[0;38;5;16;48;5;208m"},
      {"16: dark colours in ANSI's order (red on blue)", ColourForm::Sixteen, {'A', 0x14}, true, "\x1B[0;31;44m"},
      {"16: a bright ink is bold", ColourForm::Sixteen, {'A', 0x0E}, true, "\x1B[0;1;33;40m"},
      {"16: iCE's bright paper is 100-107", ColourForm::Sixteen, {'A', 0xC1}, false, "\x1B[0;34;101m"},
      {"16: with blinking, the paper's dark and it blinks", ColourForm::Sixteen, {'A', 0xC1}, true,
       "\x1B[0;5;34;41m"},
      {"16: exact colours are not shown", ColourForm::Sixteen, {'A', 0x02, true, {1, 2, 3}, {4, 5, 6}}, true,
       "\x1B[0;32;40m"},
      {"none: nothing", ColourForm::None, {'A', 0x9F}, true, ""},
  };
  for (const auto& c : cases) {
    // Starts empty for each case, since append_sgr adds to the string it is given.
    std::string sgr;
    platform::append_sgr(sgr, c.form, platform::cell_colours(c.form, c.cell, c.blinks));
    EXPECT_EQ(sgr, c.sgr) << c.note;
  }
}

// Every attribute, in each form: the numbers are the 16 text colours' own,
// whatever bit 7 means.
TEST(SgrColours, EveryAttributeTakesItsTextColours) {
  // An int, because a uint8_t would wrap at 255 and the loop would never end.
  for (int attribute = 0; attribute < 256; ++attribute)
    for (const bool blinks : {true, false}) {
      const ShownCell cell{'x', static_cast<uint8_t>(attribute)};
      // With 0x9E the high four bits are 9: paper 1 when bit 7 blinks, paper 9 when it does not.
      const int paper = (attribute >> 4) & (blinks ? 7 : 15);
      // ColourForm::None has no numbers to compare; the table above holds its empty sequence.
      for (const ColourForm form : {ColourForm::Sixteen, ColourForm::Palette256, ColourForm::Direct}) {
        const CellColours colours = platform::cell_colours(form, cell, blinks);
        EXPECT_EQ(colours.ink, platform::text_colour_number(form, attribute & 15)) << attribute;
        EXPECT_EQ(colours.paper, platform::text_colour_number(form, paper)) << attribute;
        EXPECT_EQ(colours.blink, blinks && attribute >= 0x80) << attribute;
      }
      EXPECT_EQ(platform::text_colour_number(ColourForm::Palette256, attribute & 15),
                platform::kTextColoursIn256[static_cast<size_t>(attribute & 15)]);
    }
}

// The remembered nearest entries are the ones searched for, colours that
// share a slot of the memory included.
TEST(SgrColours, RememberedNearestEntriesAreTheSearchedOnes) {
  // Steps of 3, 5 and 7 give 86 x 52 x 37 = 165,464 colours.
  for (int r = 0; r < 256; r += 3)
    for (int g = 0; g < 256; g += 5)
      for (int b = 0; b < 256; b += 7) {
        const platform::Rgb8 c{static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
        // Each colour is asked for once, so a slot still holding another colour's different entry
        // fails here.
        ASSERT_EQ(platform::exact_colour_number(ColourForm::Palette256, c), platform::nearest_of_256(c))
            << r << ", " << g << ", " << b;
        // Direct numbers are the packed colour: 3, 5, 7 gives 0x030507.
        ASSERT_EQ(platform::exact_colour_number(ColourForm::Direct, c), r << 16 | g << 8 | b);
      }
}

}  // namespace
