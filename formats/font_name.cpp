#include "formats/font_name.h"

#include <algorithm>
#include <cstring>

namespace sauce {
namespace {

using platform::RomFont;

// The VGA's modes showed 400 scan lines (25 rows of 16, or 50 of 8); the
// EGA's 350 (25 rows of 14, or 43 of 8 with 6 lines to spare).
constexpr int kVgaLines = 400, kEgaLines = 350;

struct Family {
  std::string_view name;
  NamedFont font;
  bool takes_code_page;  // the name may go on with a blank and a code page
};

// The names the drawing programs wrote, each with what we draw for it.
constexpr Family kFamilies[] = {
    // 80 x 25 in 9 x 16 cells, 720 x 400: the VGA's own text mode.
    {"IBM VGA", {RomFont::Vga, false, kVgaLines}, true},
    // 80 x 50 in 8-line glyphs, the VGA's 400 lines.
    {"IBM VGA50", {RomFont::EightLine, false, kVgaLines}, true},
    // 80 x 25 of 8 x 19 glyphs in the VGA's 640 x 480 graphics mode.
    // console-data has no 19-line font of code page 437: the VGA's text
    // mode stands in for it, in its own 16 lines and 400 scan lines.
    {"IBM VGA25G", {RomFont::Vga, true, kVgaLines}, true},
    // 80 x 25 in 8 x 14 cells, the EGA's 640 x 350.
    {"IBM EGA", {RomFont::Ega, false, kEgaLines}, true},
    // 80 x 43 in 8-line glyphs, 344 of the EGA's 350 lines.
    {"IBM EGA43", {RomFont::EightLine, false, kEgaLines}, true},
    // The Amiga's fonts, the Commodore 64's and the Atari's: no Debian
    // package carries them as bitmaps (fonts-amiga is a vector font), so
    // the VGA's stands in, and such a file's codes above 127 show the PC's
    // letters rather than the Amiga's Latin-1.
    {"Amiga Topaz 1", {RomFont::Vga, true, kVgaLines}, false},       // Workbench's, Kickstart 1.x
    {"Amiga Topaz 1+", {RomFont::Vga, true, kVgaLines}, false},      // its + form
    {"Amiga Topaz 2", {RomFont::Vga, true, kVgaLines}, false},       // Workbench's, Kickstart 2.x
    {"Amiga Topaz 2+", {RomFont::Vga, true, kVgaLines}, false},      // its + form
    {"Amiga P0T-NOoDLE", {RomFont::Vga, true, kVgaLines}, false},    // the Amiga scene's
    {"Amiga MicroKnight", {RomFont::Vga, true, kVgaLines}, false},   // the Amiga scene's
    {"Amiga MicroKnight+", {RomFont::Vga, true, kVgaLines}, false},  // its + form
    {"Amiga mOsOul", {RomFont::Vga, true, kVgaLines}, false},        // the Amiga scene's
    {"C64 PETSCII unshifted", {RomFont::Vga, true, kVgaLines}, false},  // capitals and graphics
    {"C64 PETSCII shifted", {RomFont::Vga, true, kVgaLines}, false},    // small letters and capitals
    {"Atari ATASCII", {RomFont::Vga, true, kVgaLines}, false},          // the Atari 8-bit's
};

// The code pages the IBM names may end in: DOS's numbered ones, and
// Kamenický (Czech and Slovak), Mazovia (Polish) and MIK (Bulgarian).
constexpr std::string_view kCodePages[] = {
    "437", "720", "737", "775", "819", "850", "852", "855", "857", "858", "860",
    "861", "862", "863", "864", "865", "866", "869", "872", "KAM", "MAZ", "MIK",
};

bool same_letters(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

std::string_view trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\0'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

std::optional<NamedFont> font_named(std::string_view type_name) {
  const std::string_view name = trimmed(type_name);
  for (const Family& family : kFamilies) {
    if (same_letters(name, family.name)) return family.font;
    if (!family.takes_code_page || name.size() <= family.name.size() + 1 ||
        !same_letters(name.substr(0, family.name.size()), family.name) || name[family.name.size()] != ' ')
      continue;
    const std::string_view page = name.substr(family.name.size() + 1);
    for (const std::string_view known : kCodePages)
      if (same_letters(page, known)) {
        NamedFont font = family.font;
        font.code_page = known;
        font.glyph_page = known == "850"   ? platform::GlyphPage::Cp850
                          : known == "865" ? platform::GlyphPage::Cp865
                                           : platform::GlyphPage::Cp437;
        return font;
      }
  }
  return std::nullopt;
}

std::optional<NamedFont> record_font(const Record& record) {
  if (!record.present) return std::nullopt;
  return font_named(std::string_view(record.type_name, strnlen(record.type_name, sizeof record.type_name)));
}

platform::TextFont named_text_font(const Record& record) {
  const std::optional<NamedFont> font = record_font(record);
  return font ? platform::rom_font(font->drawn, font->glyph_page) : platform::vga_font();
}

}  // namespace sauce
