// Turns Debian's console fonts into the fonts of code page 437 the program
// carries, as C++ source files, so no font file is read at run time.
//
//   font_compiler FONT.psf.gz OUTPUT.cpp
//   font_compiler --gather NAME HEIGHT PAGE OUTPUT.cpp SOURCE...
//
// The first form makes the VGA's 8 x 16 font, kVgaFont, from
// `default8x16.psf.gz` of console-data: a gzip'd PSF 1 file of 256 glyphs,
// 8 dots wide and 16 lines high, with a Unicode table. Each glyph must
// stand at the index of its code page 437 code, as the VGA's character
// generator held them; the Unicode table is how that is checked, entry for
// entry, against the program's own code page table (cp437.cpp).
// The fonts of console-setup (`*-VGA16`) are laid out differently: each
// lacks some of the symbols of codes 1 to 31 and a few letters, and would
// fail here.
//
// Codes 1 to 31 and 127: the font's table gives them the same symbols as
// ours (smileys, card suits, arrows, the house), some with a second code
// point besides (U+266C beside U+266B, U+25B6 beside U+25BA); a glyph passes
// when its entries include our code point, so those alternatives are fine.
//
// Code 0: the VGA drew it blank. Our table gives it U+0020, as the text
// screen shows it; the font gives it U+2008 (a punctuation space), having
// U+0020 at 32 already. No code point tells a blank glyph, so code 0 is
// checked by its dots instead: every line of it must be clear.
//
// The second form gathers a font of code page PAGE (437, or one that
// code_page_table.h knows through iconv: 737, 850, 857, 865, 866, MIK, ...) of
// HEIGHT lines, named NAME in the source, from fonts that each hold only
// part of it: every code takes the glyph of its code point from the first
// SOURCE that has it, and a code point that none has stops the build. A
// SOURCE is a font with a Unicode table, or `FONT.psf.gz:PAGE` for one
// without a table, laid out in code page PAGE, whose code points the same
// tables give. Code 0 is blank, as the VGA drew it.
//
// Any fault stops the build with the file and the reason. The source is
// written only when every check has passed.

#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "pc/cp437.h"
#include "tools/code_page_table.h"

namespace {

constexpr int kGlyphCount = 256;
constexpr int kVgaGlyphHeight = 16;
constexpr int kMostLines = 32;  // the most a character generator's glyph had

// PSF 1's header: two magic bytes, the mode, the bytes per glyph.
constexpr uint8_t kMagic0 = 0x36, kMagic1 = 0x04;
constexpr int kHeaderBytes = 4;
constexpr uint8_t kMode512 = 0x01;       // 512 glyphs rather than 256
constexpr uint8_t kModeHasTable = 0x02;  // a Unicode table follows the glyphs
// In the table: the end of one glyph's entries, and the start of its
// sequences of combining code points (which we do not need).
constexpr uint16_t kTableSeparator = 0xFFFF;
constexpr uint16_t kTableStartSequence = 0xFFFE;

// A glyph: a byte a line, top first.
using Glyph = std::vector<uint8_t>;

struct Fault {
  std::string message;
};

std::string hex(unsigned value, int digits) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%0*X", digits, value);
  return buffer;
}

std::string file_name(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

// A code page's characters (code_page_table.h), or a fault for one we or
// iconv do not know.
using CodePoints = std::array<char32_t, kGlyphCount>;

CodePoints code_page(const std::string& page) {
  std::string why;
  const std::optional<CodePoints> table = tools::code_page_table(page, why);
  if (!table) throw Fault{why};
  return *table;
}

std::vector<uint8_t> read_gzip(const std::string& path) {
  gzFile file = gzopen(path.c_str(), "rb");
  if (file == nullptr) throw Fault{path + ": cannot be opened"};
  std::vector<uint8_t> bytes;
  uint8_t buffer[4096];
  int n = 0;
  while ((n = gzread(file, buffer, sizeof buffer)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
  int error = Z_OK;
  const std::string message = n < 0 ? gzerror(file, &error) : "";
  gzclose(file);
  if (n < 0) throw Fault{path + ": cannot be read: " + message};
  return bytes;
}

struct Font {
  std::string path;
  std::array<Glyph, kGlyphCount> glyphs;
  std::array<std::vector<char32_t>, kGlyphCount> code_points;  // from the Unicode table or the code page
};

// What a font must be: its height, and whether its Unicode table is needed
// (it is not when its code page is known).
struct Expected {
  int height = kVgaGlyphHeight;
  bool needs_table = true;
};

Font parse_psf1(const std::string& path, const std::vector<uint8_t>& bytes, const Expected& expected) {
  const auto fail = [&](const std::string& why) -> Fault { return Fault{path + ": " + why}; };
  if (bytes.size() < kHeaderBytes || bytes[0] != kMagic0 || bytes[1] != kMagic1)
    throw fail("not a PSF 1 font (its magic is not 36 04)");
  const uint8_t mode = bytes[2];
  const int height = bytes[3];
  if ((mode & kMode512) != 0) throw fail("holds 512 glyphs; code page 437 has 256");
  if (height != expected.height)
    throw fail("has glyphs " + std::to_string(height) + " lines high, not " + std::to_string(expected.height));
  const bool has_table = (mode & kModeHasTable) != 0;
  if (!has_table && expected.needs_table) throw fail("has no Unicode table to check its glyphs against");
  const size_t table_start = kHeaderBytes + static_cast<size_t>(kGlyphCount) * static_cast<size_t>(height);
  if (bytes.size() < table_start) throw fail("ends inside its glyphs");

  Font font;
  font.path = path;
  for (int code = 0; code < kGlyphCount; ++code) {
    const auto first = bytes.begin() + kHeaderBytes + static_cast<std::ptrdiff_t>(code) * height;
    font.glyphs[code].assign(first, first + height);
  }
  if (!has_table) return font;

  size_t at = table_start;
  for (int code = 0; code < kGlyphCount; ++code) {
    bool in_sequences = false;
    for (;;) {
      if (at + 2 > bytes.size())
        throw fail("its Unicode table ends inside the entries of glyph " + std::to_string(code));
      const uint16_t entry = static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
      at += 2;
      if (entry == kTableSeparator) break;
      if (entry == kTableStartSequence) in_sequences = true;
      if (!in_sequences) font.code_points[code].push_back(entry);
    }
  }
  return font;
}

void check_layout(const std::string& path, const Font& font) {
  std::string faults;
  for (int code = 0; code < kGlyphCount; ++code) {
    if (code == 0) {
      for (const uint8_t line : font.glyphs[0])
        if (line != 0) {
          faults += "  code 00: not blank, as the VGA drew it\n";
          break;
        }
      continue;
    }
    const char32_t wanted = platform::cp437::to_unicode(static_cast<uint8_t>(code));
    bool found = false;
    for (const char32_t cp : font.code_points[code]) found = found || cp == wanted;
    if (!found) {
      faults += "  code " + hex(static_cast<unsigned>(code), 2) + ": expected U+" +
                hex(static_cast<unsigned>(wanted), 4) + ", the font has";
      if (font.code_points[code].empty()) faults += " nothing";
      for (const char32_t cp : font.code_points[code]) faults += " U+" + hex(static_cast<unsigned>(cp), 4);
      faults += "\n";
    }
  }
  if (!faults.empty())
    throw Fault{path + ": its glyphs are not laid out as code page 437:\n" + faults};
}

std::string vga_source_text(const Font& font, const std::string& path) {
  std::ostringstream out;
  out << "// Generated by font_compiler from " << file_name(path)
      << ".\n// Each glyph: 16 lines, top first, bit 7 the leftmost dot.\n\n";
  out << "#include \"fonts/vga_font.h\"\n\nnamespace platform {\n\n";
  out << "const std::array<Glyph, kGlyphCount> kVgaFont = {{\n";
  for (int code = 0; code < kGlyphCount; ++code) {
    out << "    {";
    for (int line = 0; line < kVgaGlyphHeight; ++line)
      out << (line == 0 ? "" : ", ") << "0x" << hex(font.glyphs[code][static_cast<size_t>(line)], 2);
    out << "},  // " << hex(static_cast<unsigned>(code), 2) << " U+"
        << hex(static_cast<unsigned>(platform::cp437::to_unicode(static_cast<uint8_t>(code))), 4) << "\n";
  }
  out << "}};\n\n}  // namespace platform\n";
  return out.str();
}

// A SOURCE argument: the font, and the code page it is laid out in when it
// has no Unicode table.
Font read_source(const std::string& argument, int height) {
  const size_t colon = argument.rfind(':');
  if (colon == std::string::npos) return parse_psf1(argument, read_gzip(argument), {height, true});
  const std::string path = argument.substr(0, colon), page = argument.substr(colon + 1);
  CodePoints code_point{};
  try {
    code_point = code_page(page);
  } catch (const Fault& fault) {
    throw Fault{path + ": " + fault.message};
  }
  Font font = parse_psf1(path, read_gzip(path), {height, false});
  // Code 0 is left out: it is blank in every code page, and our table's
  // U+0020 for it belongs to code 32.
  for (int code = 1; code < kGlyphCount; ++code)
    if (code_point[static_cast<size_t>(code)] != 0) font.code_points[code] = {code_point[static_cast<size_t>(code)]};
  font.path = argument;
  return font;
}

struct Gathered {
  std::array<Glyph, kGlyphCount> glyphs;
  std::array<const Font*, kGlyphCount> from{};
};

Gathered gather(const std::vector<Font>& sources, int height, const std::string& page) {
  const CodePoints code_point = code_page(page);
  Gathered gathered;
  gathered.glyphs[0].assign(static_cast<size_t>(height), 0);  // the VGA drew code 0 blank
  std::string faults;
  for (int code = 1; code < kGlyphCount; ++code) {
    const char32_t wanted = code_point[static_cast<size_t>(code)];
    if (wanted == 0) {
      // A code the page leaves without a character: the first font's glyph
      // there, as DOS showed it with that font loaded.
      gathered.glyphs[code] = sources.front().glyphs[code];
      gathered.from[code] = &sources.front();
      continue;
    }
    for (const Font& font : sources) {
      for (int glyph = 0; glyph < kGlyphCount && gathered.from[code] == nullptr; ++glyph)
        for (const char32_t cp : font.code_points[glyph])
          if (cp == wanted) {
            gathered.glyphs[code] = font.glyphs[glyph];
            gathered.from[code] = &font;
            break;
          }
      if (gathered.from[code] != nullptr) break;
    }
    if (gathered.from[code] == nullptr)
      faults += "  code " + hex(static_cast<unsigned>(code), 2) + ": U+" + hex(static_cast<unsigned>(wanted), 4) +
                " is in none of them\n";
  }
  if (!faults.empty()) {
    faults.pop_back();  // the line's end comes with the message's
    throw Fault{"the fonts given do not hold all of code page " + page + ":\n" + faults};
  }
  return gathered;
}

std::string gathered_source_text(const Gathered& gathered, const std::vector<Font>& sources, const std::string& name,
                                 int height, const std::string& page) {
  const CodePoints code_point = code_page(page);
  std::ostringstream out;
  out << "// Generated by font_compiler from";
  for (const Font& font : sources) out << " " << file_name(font.path);
  out << ", in code page " << page << ".\n// Each glyph: " << height << " lines, top first, bit 7 the leftmost dot.\n\n";
  out << "#include \"fonts/rom_fonts.h\"\n\nnamespace platform {\n\n";
  out << "const std::array<uint8_t, kGlyphCount * " << height << "> " << name << " = {{\n";
  for (int code = 0; code < kGlyphCount; ++code) {
    out << "   ";
    for (const uint8_t line : gathered.glyphs[code]) out << " 0x" << hex(line, 2) << ",";
    out << "  // " << hex(static_cast<unsigned>(code), 2) << " U+"
        << hex(static_cast<unsigned>(code_point[static_cast<size_t>(code)]), 4);
    if (gathered.from[code] != nullptr) out << " " << file_name(gathered.from[code]->path);
    out << "\n";
  }
  out << "}};\n\n}  // namespace platform\n";
  return out.str();
}

int usage(const char* program) {
  std::fprintf(stderr, "usage: %s FONT.psf.gz OUTPUT.cpp\n       %s --gather NAME HEIGHT PAGE OUTPUT.cpp SOURCE...\n",
               program, program);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const bool gathering = argc >= 2 && std::string(argv[1]) == "--gather";
  if (gathering ? argc < 7 : argc != 3) return usage(argv[0]);
  const std::string output = gathering ? argv[5] : argv[2];
  std::string source;
  try {
    if (gathering) {
      const std::string name = argv[2];
      char* end = nullptr;
      const long height = std::strtol(argv[3], &end, 10);
      if (*end != '\0' || height < 1 || height > kMostLines) return usage(argv[0]);
      const std::string page = argv[4];
      std::vector<Font> sources;
      for (int i = 6; i < argc; ++i) sources.push_back(read_source(argv[i], static_cast<int>(height)));
      source = gathered_source_text(gather(sources, static_cast<int>(height), page), sources, name,
                                    static_cast<int>(height), page);
    } else {
      const std::string font_path = argv[1];
      const Font font = parse_psf1(font_path, read_gzip(font_path), {});
      check_layout(font_path, font);
      source = vga_source_text(font, font_path);
    }
  } catch (const Fault& fault) {
    std::fprintf(stderr, "font_compiler: %s\n", fault.message.c_str());
    return 1;
  }
  std::ofstream out(output, std::ios::binary | std::ios::trunc);
  out << source;
  if (!out.flush()) {
    std::fprintf(stderr, "font_compiler: %s: cannot be written\n", output.c_str());
    return 1;
  }
  return 0;
}
