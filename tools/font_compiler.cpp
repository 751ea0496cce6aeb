// Turns Debian's console font of code page 437 into the VGA font table the
// program carries, as a C++ source file, so no font file is read at run time.
//
//   font_compiler FONT.psf.gz OUTPUT.cpp
//
// The font is `default8x16.psf.gz` of console-data: a gzip'd PSF 1 file of
// 256 glyphs, 8 dots wide and 16 lines high, with a Unicode table. Each
// glyph must stand at the index of its code page 437 code, as the VGA's
// character generator held them; the Unicode table is how that is checked,
// entry for entry, against the program's own code page table (cp437.cpp).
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
// Any fault stops the build with the file and the reason. The source is
// written only when every check has passed.

#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/cp437.h"

namespace {

constexpr int kGlyphCount = 256;
constexpr int kGlyphHeight = 16;

// PSF 1's header: two magic bytes, the mode, the bytes per glyph.
constexpr uint8_t kMagic0 = 0x36, kMagic1 = 0x04;
constexpr int kHeaderBytes = 4;
constexpr uint8_t kMode512 = 0x01;       // 512 glyphs rather than 256
constexpr uint8_t kModeHasTable = 0x02;  // a Unicode table follows the glyphs
// In the table: the end of one glyph's entries, and the start of its
// sequences of combining code points (which we do not need).
constexpr uint16_t kTableSeparator = 0xFFFF;
constexpr uint16_t kTableStartSequence = 0xFFFE;

using Glyph = std::array<uint8_t, kGlyphHeight>;

struct Fault {
  std::string message;
};

std::string hex(unsigned value, int digits) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%0*X", digits, value);
  return buffer;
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
  std::array<Glyph, kGlyphCount> glyphs{};
  std::array<std::vector<char32_t>, kGlyphCount> code_points;  // from the Unicode table
};

Font parse_psf1(const std::string& path, const std::vector<uint8_t>& bytes) {
  const auto fail = [&](const std::string& why) -> Fault { return Fault{path + ": " + why}; };
  if (bytes.size() < kHeaderBytes || bytes[0] != kMagic0 || bytes[1] != kMagic1)
    throw fail("not a PSF 1 font (its magic is not 36 04)");
  const uint8_t mode = bytes[2];
  const int height = bytes[3];
  if ((mode & kMode512) != 0) throw fail("holds 512 glyphs; code page 437 has 256");
  if (height != kGlyphHeight)
    throw fail("has glyphs " + std::to_string(height) + " lines high, not " + std::to_string(kGlyphHeight));
  if ((mode & kModeHasTable) == 0) throw fail("has no Unicode table to check its glyphs against");
  const size_t table_start = kHeaderBytes + static_cast<size_t>(kGlyphCount) * kGlyphHeight;
  if (bytes.size() < table_start) throw fail("ends inside its glyphs");

  Font font;
  for (int code = 0; code < kGlyphCount; ++code)
    for (int line = 0; line < kGlyphHeight; ++line)
      font.glyphs[code][line] = bytes[kHeaderBytes + static_cast<size_t>(code) * kGlyphHeight + line];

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

std::string source_text(const Font& font, const std::string& path) {
  std::ostringstream out;
  out << "// Generated by font_compiler from " << path.substr(path.find_last_of('/') + 1)
      << ".\n// Each glyph: 16 lines, top first, bit 7 the leftmost dot.\n\n";
  out << "#include \"platform/vga_font.h\"\n\nnamespace platform {\n\n";
  out << "const std::array<Glyph, kGlyphCount> kVgaFont = {{\n";
  for (int code = 0; code < kGlyphCount; ++code) {
    out << "    {";
    for (int line = 0; line < kGlyphHeight; ++line)
      out << (line == 0 ? "" : ", ") << "0x" << hex(font.glyphs[code][line], 2);
    out << "},  // " << hex(static_cast<unsigned>(code), 2) << " U+"
        << hex(static_cast<unsigned>(platform::cp437::to_unicode(static_cast<uint8_t>(code))), 4) << "\n";
  }
  out << "}};\n\n}  // namespace platform\n";
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s FONT.psf.gz OUTPUT.cpp\n", argv[0]);
    return 2;
  }
  const std::string font_path = argv[1];
  std::string source;
  try {
    const Font font = parse_psf1(font_path, read_gzip(font_path));
    check_layout(font_path, font);
    source = source_text(font, font_path);
  } catch (const Fault& fault) {
    std::fprintf(stderr, "font_compiler: %s\n", fault.message.c_str());
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out << source;
  if (!out.flush()) {
    std::fprintf(stderr, "font_compiler: %s: cannot be written\n", argv[2]);
    return 1;
  }
  return 0;
}
