// The font a record's type name names, and the aspect flag beside it: every
// name of the list, written as the drawing programs wrote them (padded with
// NULs or blanks, in any case, with a code page), and names that are none.

#include "formats/font_name.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using platform::RomFont;

using platform::GlyphPage;

struct NameCase {
  const char* type_name;
  RomFont drawn;
  bool stands_in;
  int screen_lines;
  const char* code_page;
  GlyphPage glyph_page = GlyphPage::Cp437;
};

const NameCase kNameCases[] = {
    {"IBM VGA", RomFont::Vga, false, 400, "437"},
    {"IBM VGA50", RomFont::EightLine, false, 400, "437"},
    {"IBM VGA25G", RomFont::Vga, true, 400, "437"},  // no 19-line font: the VGA's stands in
    {"IBM EGA", RomFont::Ega, false, 350, "437"},
    {"IBM EGA43", RomFont::EightLine, false, 350, "437"},
    {"IBM VGA 437", RomFont::Vga, false, 400, "437"},
    {"IBM VGA 850", RomFont::Vga, false, 400, "850", GlyphPage::Cp850},
    {"IBM EGA 866", RomFont::Vga, true, 400, "866", GlyphPage::Cp866},  // 866 is carried in 16 lines only
    {"IBM VGA 866", RomFont::Vga, false, 400, "866", GlyphPage::Cp866},
    {"IBM VGA50 865", RomFont::EightLine, false, 400, "865", GlyphPage::Cp865},
    {"IBM EGA43 852", RomFont::EightLine, true, 350, "852"},  // no font of 852: 437's glyphs
    {"IBM VGA25G 737", RomFont::Vga, true, 400, "737", GlyphPage::Cp737},
    {"IBM EGA 737", RomFont::Ega, false, 350, "737", GlyphPage::Cp737},
    {"IBM VGA50 857", RomFont::EightLine, false, 400, "857", GlyphPage::Cp857},
    {"IBM VGA MIK", RomFont::Vga, false, 400, "MIK", GlyphPage::Mik},
    {"IBM EGA43 MIK", RomFont::Vga, true, 400, "MIK", GlyphPage::Mik},
    {"ibm vga kam", RomFont::Vga, true, 400, "KAM"},
    {"IBM EGA MAZ", RomFont::Ega, true, 350, "MAZ"},
    {"ibm ega43", RomFont::EightLine, false, 350, "437"},
    {"IBM VGA50   ", RomFont::EightLine, false, 400, "437"},  // blank-padded
    {"  IBM EGA", RomFont::Ega, false, 350, "437"},
    // fonts-amiga's Topaz is Kickstart 1's, every other Amiga name's stand-in.
    {"Amiga Topaz 1", RomFont::Vga, false, 400, "437", GlyphPage::Topaz},
    {"Amiga Topaz 1+", RomFont::Vga, true, 400, "437", GlyphPage::Topaz},
    {"Amiga Topaz 2", RomFont::Vga, true, 400, "437", GlyphPage::Topaz},
    {"Amiga Topaz 2+", RomFont::Vga, true, 400, "437", GlyphPage::Topaz},
    {"Amiga P0T-NOoDLE", RomFont::Vga, true, 400, "437", GlyphPage::Topaz},
    {"AMIGA MICROKNIGHT", RomFont::Vga, true, 400, "437", GlyphPage::Topaz},
    {"Amiga MicroKnight+", RomFont::Vga, true, 400, "437", GlyphPage::Topaz},
    {"Amiga mOsOul", RomFont::Vga, true, 400, "437", GlyphPage::Topaz},
    {"C64 PETSCII unshifted", RomFont::Vga, true, 400, "437"},
    {"C64 PETSCII shifted", RomFont::Vga, true, 400, "437"},
    {"Atari ATASCII", RomFont::Vga, true, 400, "437"},
};

TEST(FontName, EveryNameOfTheList) {
  for (const NameCase& c : kNameCases) {
    const std::optional<sauce::NamedFont> font = sauce::font_named(c.type_name);
    ASSERT_TRUE(font.has_value()) << c.type_name;
    EXPECT_EQ(font->drawn, c.drawn) << c.type_name;
    EXPECT_EQ(font->stands_in, c.stands_in) << c.type_name;
    EXPECT_EQ(font->screen_lines, c.screen_lines) << c.type_name;
    EXPECT_EQ(font->code_page, c.code_page) << c.type_name;
    EXPECT_EQ(font->glyph_page, c.glyph_page) << c.type_name;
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
  const std::string filled = "IBM VGA50" + std::string(13, ' ');
  ASSERT_EQ(filled.size(), 22u);
  EXPECT_EQ(sauce::record_font(record_named(filled, 22))->drawn, RomFont::EightLine);
  sauce::Record absent = record_named("IBM EGA", 22);
  absent.present = false;
  EXPECT_FALSE(sauce::record_font(absent).has_value());

  EXPECT_EQ(sauce::named_text_font(record_named("IBM EGA", 22)).height, 14);
  EXPECT_EQ(sauce::named_text_font(record_named("IBM VGA50", 22)).height, 8);
  EXPECT_EQ(sauce::named_text_font(record_named("Amiga Topaz 2", 22)).height, 16);
  EXPECT_EQ(sauce::named_text_font(record_named("no such font", 22)).lines.data(),
            platform::vga_font().lines.data());
  EXPECT_EQ(sauce::named_text_font(absent).height, 16);
  // The code pages whose glyphs are carried, and one that is not.
  EXPECT_EQ(sauce::named_text_font(record_named("IBM EGA 850", 22)).lines.data(), platform::kEgaFont850.data());
  EXPECT_EQ(sauce::named_text_font(record_named("IBM VGA50 865", 22)).lines.data(),
            platform::kEightLineFont865.data());
  EXPECT_EQ(sauce::named_text_font(record_named("IBM VGA 850", 22)).lines.data(), platform::kVgaFont850.data());
  EXPECT_EQ(sauce::named_text_font(record_named("IBM VGA25G 850", 22)).lines.data(), platform::kVgaFont850.data());
  // 866 in the VGA's 16 lines, whatever height the name asks; 852, which
  // no Debian package has a font of, in 437's.
  EXPECT_EQ(sauce::named_text_font(record_named("IBM EGA 866", 22)).lines.data(), platform::kVgaFont866.data());
  EXPECT_EQ(sauce::named_text_font(record_named("IBM VGA50 MIK", 22)).lines.data(), platform::kVgaFontMik.data());
  EXPECT_EQ(sauce::named_text_font(record_named("IBM EGA43 737", 22)).lines.data(),
            platform::kEightLineFont737.data());
  EXPECT_EQ(sauce::named_text_font(record_named("IBM EGA 852", 22)).lines.data(), platform::kEgaFont.data());
}

// The one line said when the font drawn is not the one named: none for a
// font carried, for no record, or for a name of blanks or control bytes
// (no name at all); the name's own control bytes made visible.
TEST(FontName, AFallbackIsSaidInOneLine) {
  struct Case {
    std::string type_name;
    const char* note;
  };
  const Case cases[] = {
      {"IBM VGA", ""},
      {"IBM EGA43 850", ""},
      {"IBM VGA 866", ""},
      {"", ""},
      {std::string(22, ' '), ""},
      {"\x01\x02\x1b\x7f\x1f \x10", ""},
      {"Amiga MicroKnight", "font \"Amiga MicroKnight\" is not carried: drawn in Amiga Topaz 1"},
      {"Amiga Topaz 1", ""},
      {"C64 PETSCII shifted", "font \"C64 PETSCII shifted\" is not carried: drawn in IBM VGA"},
      {"IBM EGA 852", "font \"IBM EGA 852\" is not carried: drawn in IBM EGA"},
      {"IBM VGA50 866", "font \"IBM VGA50 866\" is not carried: drawn in IBM VGA 866"},
      {"IBM EGA43 MIK", "font \"IBM EGA43 MIK\" is not carried: drawn in IBM VGA MIK"},
      {"IBM VGA25G", "font \"IBM VGA25G\" is not carried: drawn in IBM VGA"},
      {"Courier\x1b[31m", "font \"Courier\\x1b[31m\" is not one we know: drawn in IBM VGA"},
  };
  for (const Case& c : cases) EXPECT_EQ(sauce::font_fallback_note(record_named(c.type_name, 22)), c.note) << c.type_name;
  EXPECT_EQ(sauce::font_fallback_note(sauce::Record{}), "");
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
