#include "formats/font_name.h"

#include <algorithm>
#include <cstring>

#include "host/visible_text.h"

namespace sauce {
namespace {

using platform::RomFont;

// The VGA's modes showed 400 scan lines (25 rows of 16, or 50 of 8); the
// EGA's 350 (25 rows of 14, or 43 of 8 with 6 lines to spare).
constexpr int kVgaLines = 400, kEgaLines = 350;
constexpr platform::CodePage kLatin1 = platform::CodePage::Latin1;
constexpr platform::GlyphPage kTopaz = platform::GlyphPage::Topaz;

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
    // The Amiga's: fonts-amiga holds Topaz as Kickstart 1.x drew it, which
    // is drawn for every Amiga name, the others' stand-in (the nearest we
    // have); their text is Latin-1, shown so on a terminal.
    {"Amiga Topaz 1", {RomFont::Vga, false, kVgaLines, "437", kTopaz, kLatin1}, false},       // Kickstart 1.x
    {"Amiga Topaz 1+", {RomFont::Vga, true, kVgaLines, "437", kTopaz, kLatin1}, false},       // its + form
    {"Amiga Topaz 2", {RomFont::Vga, true, kVgaLines, "437", kTopaz, kLatin1}, false},        // Kickstart 2.x
    {"Amiga Topaz 2+", {RomFont::Vga, true, kVgaLines, "437", kTopaz, kLatin1}, false},       // its + form
    {"Amiga P0T-NOoDLE", {RomFont::Vga, true, kVgaLines, "437", kTopaz, kLatin1}, false},     // the scene's
    {"Amiga MicroKnight", {RomFont::Vga, true, kVgaLines, "437", kTopaz, kLatin1}, false},    // the scene's
    {"Amiga MicroKnight+", {RomFont::Vga, true, kVgaLines, "437", kTopaz, kLatin1}, false},   // its + form
    {"Amiga mOsOul", {RomFont::Vga, true, kVgaLines, "437", kTopaz, kLatin1}, false},         // the scene's
    // The Commodore 64's and the Atari's: no Debian package carries their
    // fonts drawn as the art used them, so the VGA's stands in.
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

// The glyphs carried for a code page's name; nothing for a page whose
// fonts no Debian package holds.
std::optional<platform::GlyphPage> carried_page(std::string_view page) {
  using platform::GlyphPage;
  if (page == "437") return GlyphPage::Cp437;
  if (page == "737") return GlyphPage::Cp737;
  if (page == "850") return GlyphPage::Cp850;
  if (page == "857") return GlyphPage::Cp857;
  if (page == "865") return GlyphPage::Cp865;
  if (page == "866") return GlyphPage::Cp866;
  if (page == "MIK") return GlyphPage::Mik;
  return std::nullopt;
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
        const std::optional<platform::GlyphPage> page_carried = carried_page(known);
        // A page nobody packages is drawn in 437's glyphs, the nearest we
        // have for an IBM name; one carried in the VGA's 16 lines only
        // (866, MIK) is drawn in those whatever height the name asks, the
        // file's letters mattering more than its rows (ansilove draws them
        // so too), in the VGA's 400 lines.
        font.glyph_page = page_carried.value_or(platform::GlyphPage::Cp437);
        font.characters = platform::code_page_named(known).value_or(platform::CodePage::Cp437);
        if (!page_carried) font.stands_in = true;
        if (!platform::has_rom_font(font.drawn, font.glyph_page)) {
          font.drawn = RomFont::Vga;
          font.screen_lines = kVgaLines;
          font.stands_in = true;
        }
        return font;
      }
  }
  return std::nullopt;
}

std::optional<NamedFont> record_font(const Record& record) {
  if (!record.present) return std::nullopt;
  return font_named(std::string_view(record.type_name, strnlen(record.type_name, sizeof record.type_name)));
}

platform::CodePage record_code_page(const Record& record) {
  const std::optional<NamedFont> font = record_font(record);
  return font ? font->characters : platform::CodePage::Cp437;
}

std::string drawn_font_name(const NamedFont& font) {
  if (font.glyph_page == kTopaz) return "Amiga Topaz 1";
  std::string name = font.drawn == RomFont::Ega         ? "IBM EGA"
                     : font.drawn == RomFont::EightLine ? (font.screen_lines == kEgaLines ? "IBM EGA43" : "IBM VGA50")
                                                        : "IBM VGA";
  constexpr std::string_view kPageNames[] = {"437", "737", "850", "857", "865", "866", "MIK", ""};
  const auto page = static_cast<size_t>(font.glyph_page);
  if (font.glyph_page != platform::GlyphPage::Cp437 && page < std::size(kPageNames))
    name += " " + std::string(kPageNames[page]);
  return name;
}

namespace {

// The note for `type_name`, read as `read` reads it.
std::string note_for(std::string_view type_name, std::optional<NamedFont> (*read)(std::string_view)) {
  const std::string_view name = trimmed(type_name);
  // A name of blanks and control bytes only is no name (a record left
  // unfilled, or filled with junk): the VGA's, as for no name, unsaid.
  if (std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == 0x7F; }))
    return "";
  const std::optional<NamedFont> font = read(name);
  if (font && !font->stands_in) return "";
  const std::string shown = platform::visible_text(name);
  if (!font) return "font \"" + shown + "\" is not one we know: drawn in IBM VGA";
  return "font \"" + shown + "\" is not carried: drawn in " + drawn_font_name(*font);
}

}  // namespace

std::string fallback_note_for(std::string_view name) { return note_for(name, font_option); }

std::string font_fallback_note(const Record& record) {
  if (!record.present) return "";
  return note_for(std::string_view(record.type_name, strnlen(record.type_name, sizeof record.type_name)), font_named);
}

namespace {

// ansilove's short names of its fonts, each as the record's name of the
// same font; terminus and spleen, fonts of today's consoles that no record
// names and we do not carry, stand in as the VGA's.
struct ShortName {
  std::string_view name, type_name;
};
constexpr ShortName kShortNames[] = {
    {"80x25", "IBM VGA"},
    {"80x50", "IBM VGA50"},
    {"cp437", "IBM VGA 437"},
    {"cp737", "IBM VGA 737"},
    {"cp775", "IBM VGA 775"},
    {"cp850", "IBM VGA 850"},
    {"cp852", "IBM VGA 852"},
    {"cp855", "IBM VGA 855"},
    {"cp857", "IBM VGA 857"},
    {"cp860", "IBM VGA 860"},
    {"cp861", "IBM VGA 861"},
    {"cp862", "IBM VGA 862"},
    {"cp863", "IBM VGA 863"},
    {"cp865", "IBM VGA 865"},
    {"cp866", "IBM VGA 866"},
    {"cp869", "IBM VGA 869"},
    {"topaz500", "Amiga Topaz 1"},
    {"topaz500+", "Amiga Topaz 1+"},
    {"topaz", "Amiga Topaz 2"},
    {"topaz+", "Amiga Topaz 2+"},
    {"microknight", "Amiga MicroKnight"},
    {"microknight+", "Amiga MicroKnight+"},
    {"mosoul", "Amiga mOsOul"},
    {"pot-noodle", "Amiga P0T-NOoDLE"},
    {"terminus", ""},
    {"spleen", ""},
};

}  // namespace

std::optional<NamedFont> font_option(std::string_view name) {
  if (std::optional<NamedFont> font = font_named(name)) return font;
  for (const ShortName& known : kShortNames)
    if (same_letters(trimmed(name), known.name)) {
      if (!known.type_name.empty()) return font_named(known.type_name);
      NamedFont stand_in;
      stand_in.stands_in = true;
      return stand_in;
    }
  return std::nullopt;
}

std::vector<std::string> font_option_names() {
  std::vector<std::string> names;
  for (const Family& family : kFamilies) {
    names.emplace_back(family.name);
    if (family.takes_code_page)
      for (const std::string_view page : kCodePages) names.push_back(std::string(family.name) + " " + std::string(page));
  }
  for (const ShortName& known : kShortNames) names.emplace_back(known.name);
  return names;
}

bool always_eight_dots(const NamedFont& font) { return font.glyph_page == kTopaz; }

platform::TextFont named_text_font(const Record& record) {
  const std::optional<NamedFont> font = record_font(record);
  return font ? platform::rom_font(font->drawn, font->glyph_page) : platform::vga_font();
}

}  // namespace sauce
