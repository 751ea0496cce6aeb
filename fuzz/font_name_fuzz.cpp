// The font of a record's type name, under libFuzzer: any 22 bytes (a shorter
// input NUL-padded, as a record holds it). The name must read the same in
// upper and lower case and with blanks and NULs about it, and a font found
// must be one the program carries, at a text mode's lines. --font reads
// the same bytes as a record's name or a short one; the one line said of a
// fallback holds no byte a terminal would obey.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "formats/font_name.h"

namespace {

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "font_name_fuzz: %s\n", what);
  std::abort();
}

bool same(const std::optional<sauce::NamedFont>& a, const std::optional<sauce::NamedFont>& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || (a->drawn == b->drawn && a->stands_in == b->stands_in && a->screen_lines == b->screen_lines &&
                a->code_page == b->code_page && a->glyph_page == b->glyph_page && a->characters == b->characters);
}

std::string with_case(std::string text, bool upper) {
  for (char& c : text) {
    if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  sauce::Record record;
  record.present = true;
  std::memcpy(record.type_name, data, std::min(size, sizeof record.type_name - 1));
  const std::optional<sauce::NamedFont> font = sauce::record_font(record);
  const std::string name(record.type_name);

  if (!same(font, sauce::font_named(name))) fail("the record and its name read differently");
  if (!same(font, sauce::font_named(with_case(name, true)))) fail("upper case reads differently");
  if (!same(font, sauce::font_named(with_case(name, false)))) fail("lower case reads differently");
  if (!same(font, sauce::font_named("  " + name + std::string(3, '\0') + " "))) fail("blanks about it read differently");
  if (font) {
    if (font->screen_lines != 350 && font->screen_lines != 400) fail("a text mode of other lines");
    if (font->code_page.size() != 3) fail("a code page not of the list");
    const platform::TextFont glyphs = platform::rom_font(font->drawn, font->glyph_page);
    if (glyphs.lines.size() != static_cast<std::size_t>(glyphs.glyphs) * static_cast<std::size_t>(glyphs.height))
      fail("a font without its glyphs");
    if (font->stands_in == sauce::font_fallback_note(record).empty()) fail("a fallback said otherwise than it is");
  }
  // --font takes every name a record may hold, the same way.
  const std::optional<sauce::NamedFont> option = sauce::font_option(name);
  if (font && !same(font, option)) fail("--font reads a record's name otherwise");
  for (const std::string& note : {sauce::font_fallback_note(record), sauce::fallback_note_for(name)})
    for (const char c : note) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte < 0x20 || byte == 0x7F) fail("a control byte in what is said of a fallback");
      if (note.find('\n') != std::string::npos) fail("more than one line said");
    }
  return 0;
}
