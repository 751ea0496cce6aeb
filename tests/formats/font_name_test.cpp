// The font a record's type name names, and the aspect flag beside it: every
// name of the list, written as the drawing programs wrote them (padded with
// NULs or blanks, in any case, with a code page), and names that are none.

#include "formats/font_name.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using platform::RomFont;

// What font_named must give for one type name. The drawn font and the code page are checked
// separately, because a name may ask for a page whose glyphs are not carried and still be known.
struct NameCase {
  const char* type_name;
  RomFont drawn;
  // True where the drawn font only replaces the one named, as for the Amiga, C64 and Atari names,
  // which are all drawn with the VGA font.
  bool stands_in;
  // 350 for the EGA names, EGA43 among them although it shares the eight-line font with VGA50, and
  // 400 for the rest.
  int screen_lines;
  // The page as the name gives it, in capitals ("kam" gives "KAM"), or "437" where the name gives
  // none.
  const char* code_page;
};

const NameCase kNameCases[] = {
    {"IBM VGA", RomFont::Vga, false, 400, "437"},
    {"IBM VGA50", RomFont::EightLine, false, 400, "437"},
    {"IBM VGA25G", RomFont::Vga, true, 400, "437"},  // no 19-line font: the VGA's stands in
    {"IBM EGA", RomFont::Ega, false, 350, "437"},
    {"IBM EGA43", RomFont::EightLine, false, 350, "437"},
    {"IBM VGA 437", RomFont::Vga, false, 400, "437"},
    {"IBM VGA 850", RomFont::Vga, false, 400, "850"},
    {"IBM EGA 866", RomFont::Ega, false, 350, "866"},
    {"IBM VGA50 865", RomFont::EightLine, false, 400, "865"},
    {"IBM EGA43 852", RomFont::EightLine, false, 350, "852"},
    {"IBM VGA25G 737", RomFont::Vga, true, 400, "737"},
    {"IBM VGA MIK", RomFont::Vga, false, 400, "MIK"},
    {"ibm vga kam", RomFont::Vga, false, 400, "KAM"},
    {"IBM EGA MAZ", RomFont::Ega, false, 350, "MAZ"},
    {"ibm ega43", RomFont::EightLine, false, 350, "437"},
    {"IBM VGA50   ", RomFont::EightLine, false, 400, "437"},  // blank-padded
    {"  IBM EGA", RomFont::Ega, false, 350, "437"},
    {"Amiga Topaz 1", RomFont::Vga, true, 400, "437"},
    {"Amiga Topaz 1+", RomFont::Vga, true, 400, "437"},
    {"Amiga Topaz 2", RomFont::Vga, true, 400, "437"},
    {"Amiga Topaz 2+", RomFont::Vga, true, 400, "437"},
    {"Amiga P0T-NOoDLE", RomFont::Vga, true, 400, "437"},
    {"AMIGA MICROKNIGHT", RomFont::Vga, true, 400, "437"},
    {"Amiga MicroKnight+", RomFont::Vga, true, 400, "437"},
    {"Amiga mOsOul", RomFont::Vga, true, 400, "437"},
    {"C64 PETSCII unshifted", RomFont::Vga, true, 400, "437"},
    {"C64 PETSCII shifted", RomFont::Vga, true, 400, "437"},
    {"Atari ATASCII", RomFont::Vga, true, 400, "437"},
};

TEST(FontName, EveryNameOfTheList) {
  for (const NameCase& c : kNameCases) {
    const std::optional<sauce::NamedFont> font = sauce::font_named(c.type_name);
    // An assertion, since the lines below read through the optional; an unknown name ends the test
    // here.
    ASSERT_TRUE(font.has_value()) << c.type_name;
    EXPECT_EQ(font->drawn, c.drawn) << c.type_name;
    EXPECT_EQ(font->stands_in, c.stands_in) << c.type_name;
    EXPECT_EQ(font->screen_lines, c.screen_lines) << c.type_name;
    EXPECT_EQ(font->code_page, c.code_page) << c.type_name;
    // A std::string, so that == below compares the characters and not two addresses.
    const std::string page = c.code_page;
    // Only 850 and 865 have glyph pages of their own here. "IBM EGA 866" keeps the code page "866"
    // but is drawn with the glyphs of Cp437.
    EXPECT_EQ(font->glyph_page, page == "850"   ? platform::GlyphPage::Cp850
                                : page == "865" ? platform::GlyphPage::Cp865
                                                : platform::GlyphPage::Cp437)
        << c.type_name;
  }
}

// Near misses: a page must be a whole known one, set off by exactly one blank, and only the IBM
// names take one. Blanks are dropped at the ends of a name but not inside it.
TEST(FontName, NamesThatAreNoneOfTheList) {
  for (const char* name : {"", "   ", "IBM", "IBM VGA51", "IBM VGA 999", "IBM VGA 85", "IBM VGA 8500", "IBM VGA  850",
                           "IBM VGA850", "IBM VGA-850", "Amiga Topaz 1 850", "Amiga Topaz", "Amiga Topaz 3",
                           "Topaz 2", "IBM CGA", "Courier", "IBM EGA43+"})
    EXPECT_FALSE(sauce::font_named(name).has_value()) << '"' << name << '"';
}

// The record's 22 bytes as a file holds them: NUL-padded, or filled to the
// last byte with no NUL of their own.
sauce::Record record_named(const std::string& name, size_t bytes) {
  sauce::Record record;
  record.present = true;
  // Copies no closing NUL, so a name of 22 characters fills the field as a full record would. A
  // longer name is cut at `bytes`, which must not exceed the field's size.
  std::memcpy(record.type_name, name.data(), std::min(name.size(), bytes));
  return record;
}

TEST(FontName, TheRecordsTypeName) {
  EXPECT_EQ(sauce::record_font(record_named("IBM EGA", 22))->drawn, RomFont::Ega);
  // 9 characters and 13 blanks make the 22 bytes, leaving no NUL to stop at.
  const std::string filled = "IBM VGA50" + std::string(13, ' ');
  ASSERT_EQ(filled.size(), 22u);
  EXPECT_EQ(sauce::record_font(record_named(filled, 22))->drawn, RomFont::EightLine);
  // The name stays a good one, so only the cleared flag can account for the empty result.
  sauce::Record absent = record_named("IBM EGA", 22);
  absent.present = false;
  EXPECT_FALSE(sauce::record_font(absent).has_value());

  EXPECT_EQ(sauce::named_text_font(record_named("IBM EGA", 22)).height, 14);
  EXPECT_EQ(sauce::named_text_font(record_named("IBM VGA50", 22)).height, 8);
  EXPECT_EQ(sauce::named_text_font(record_named("Amiga Topaz 2", 22)).height, 16);
  // Where record_font gives nothing, named_text_font falls back to the VGA font. Comparing data()
  // shows that it is the very same table, not just one with equal bytes.
  EXPECT_EQ(sauce::named_text_font(record_named("no such font", 22)).lines.data(),
            platform::vga_font().lines.data());
  // The name left in the absent record would give a height of 14, so 16 shows that it was not
  // used.
  EXPECT_EQ(sauce::named_text_font(absent).height, 16);
  // The code pages whose glyphs are carried, and one that is not.
  EXPECT_EQ(sauce::named_text_font(record_named("IBM EGA 850", 22)).lines.data(), platform::kEgaFont850.data());
  EXPECT_EQ(sauce::named_text_font(record_named("IBM VGA50 865", 22)).lines.data(),
            platform::kEightLineFont865.data());
  EXPECT_EQ(sauce::named_text_font(record_named("IBM VGA 850", 22)).lines.data(), platform::kVgaFont850.data());
  // A font that stands in still follows the code page of the name.
  EXPECT_EQ(sauce::named_text_font(record_named("IBM VGA25G 850", 22)).lines.data(), platform::kVgaFont850.data());
  // Without glyphs for 866 the page falls back to the plain table, but the font stays the EGA's.
  EXPECT_EQ(sauce::named_text_font(record_named("IBM EGA 866", 22)).lines.data(), platform::kEgaFont.data());
}

// Bits 3 and 4 of the flags; the other flags leave them alone.
TEST(AspectRatio, BitsThreeAndFour) {
  struct Case {
    uint8_t flags;
    sauce::AspectRatio ratio;
  };
  // One bit alone decides, while both or neither say nothing: 0x0F & 0x18 is 0x08, Legacy; 0xF7 &
  // 0x18 is 0x10, Square; 0x18 itself is Unsaid.
  const Case cases[] = {
      {0x00, sauce::AspectRatio::Unsaid}, {0x08, sauce::AspectRatio::Legacy}, {0x10, sauce::AspectRatio::Square},
      {0x18, sauce::AspectRatio::Unsaid}, {0x0F, sauce::AspectRatio::Legacy}, {0x07, sauce::AspectRatio::Unsaid},
      {0xE8, sauce::AspectRatio::Legacy}, {0xF7, sauce::AspectRatio::Square},
  };
  for (const Case& c : cases) {
    sauce::Record record;
    record.flags = c.flags;
    // Cast to int because a uint8_t would be printed as a character.
    EXPECT_EQ(sauce::aspect_ratio(record), c.ratio) << int(c.flags);
  }
}

}  // namespace
