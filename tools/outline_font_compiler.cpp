// Turns a font drawn as outlines on a pixel grid (the Amiga's Topaz of
// fonts-amiga, the Commodore 64's of fonts-sixtyfour) into a bitmap font
// of the program's, as a C++ source file, at build time:
//
//   outline_font_compiler FONT.ttf NAME PAGE ACROSS DOWN LINES OUTPUT.cpp
//
// The font's em is a grid of ACROSS x DOWN dots (its glyphs 8 dots wide and
// 8 high), each dot drawn as one and the same shape: Topaz's em is 16 x 8,
// its dots twice as tall as wide as the Amiga's were; the C64's 8 x 8.
// FreeType renders every glyph at 8 x 8 device pixels a dot, and a dot is
// set where its square is inked as a dot's shape inks it. A glyph that is
// not pure dots (a square inked otherwise than a dot or a blank inks it, a
// glyph not 8 dots wide) stops the build, with the glyph and the square.
// Each line of dots is LINES lines of the font made: 2 for Topaz's tall
// dots (8 x 16, as ansilove draws it), 1 for the C64's (8 x 8).
//
// PAGE says which character each code is: LATIN1 (the Amiga's text; codes
// 0 to 31 and 127 to 159 are controls there and are left blank) or PETSCII
// (the font's own private-use glyphs, U+E000 + the screen code, for
// PETSCII's printable codes).

#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kCodes = 256;
constexpr int kDots = 8;          // a glyph is 8 x 8 dots
constexpr int kScale = 8;         // device pixels a dot, each way

struct Fault {
  std::string message;
};

// The character of `code`, or 0 for a code left blank.
char32_t character_of(const std::string& page, int code) {
  if (page == "LATIN1") return (code < 0x20 || (code >= 0x7F && code < 0xA0)) ? 0 : static_cast<char32_t>(code);
  if (page == "PETSCII") {
    // PETSCII's printable codes and the screen codes the C64 drew them
    // with; fonts-sixtyfour holds the screen codes' glyphs at U+E000 on.
    int screen = -1;
    if (code >= 0x20 && code <= 0x3F) screen = code;
    else if (code >= 0x40 && code <= 0x5F) screen = code - 0x40;
    else if (code >= 0x60 && code <= 0x7F) screen = code - 0x20;
    else if (code >= 0xA0 && code <= 0xBF) screen = code - 0x40;
    else if (code >= 0xC0 && code <= 0xFE) screen = code - 0x80;
    else if (code == 0xFF) screen = 0x5E;
    return screen < 0 ? 0 : static_cast<char32_t>(0xE000 + screen);
  }
  throw Fault{"page " + page + " is not LATIN1 or PETSCII"};
}

using Glyph = std::array<uint8_t, kDots>;

// The dots of one glyph, checked to be pure dots: each square's ink is
// that of a dot (the same for every dot of the font) or of none.
Glyph dots_of(FT_Face face, char32_t ch, int code, long& dot_ink) {
  const FT_UInt index = FT_Get_Char_Index(face, ch);
  Glyph glyph{};
  if (index == 0) return glyph;  // the font has no glyph: blank
  if (FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING | FT_LOAD_RENDER) != 0)
    throw Fault{"code " + std::to_string(code) + ": FreeType cannot render its glyph"};
  const FT_GlyphSlot slot = face->glyph;
  if ((slot->advance.x >> 6) != kDots * kScale)
    throw Fault{"code " + std::to_string(code) + ": its glyph is not 8 dots wide"};
  const FT_Bitmap& bitmap = slot->bitmap;
  const int ascender = static_cast<int>(face->size->metrics.ascender >> 6);
  for (int row = 0; row < kDots; ++row)
    for (int col = 0; col < kDots; ++col) {
      long ink = 0;
      for (int y = 0; y < kScale; ++y)
        for (int x = 0; x < kScale; ++x) {
          const int by = row * kScale + y - (ascender - slot->bitmap_top), bx = col * kScale + x - slot->bitmap_left;
          if (by >= 0 && by < static_cast<int>(bitmap.rows) && bx >= 0 && bx < static_cast<int>(bitmap.width))
            ink += bitmap.buffer[by * bitmap.pitch + bx];
        }
      const long full = 255L * kScale * kScale;
      // A dot inks more than half its square; its neighbours' edges, less
      // than a third of it.
      if (ink * 2 > full) {
        if (dot_ink == 0) dot_ink = ink;
        if (std::labs(ink - dot_ink) * 64 > full)
          throw Fault{"code " + std::to_string(code) + ", dot (" + std::to_string(col) + ", " + std::to_string(row) +
                      "): inked otherwise than the font's other dots"};
        glyph[static_cast<size_t>(row)] = static_cast<uint8_t>(glyph[static_cast<size_t>(row)] | (0x80 >> col));
      } else if (ink * 3 > full) {
        throw Fault{"code " + std::to_string(code) + ", dot (" + std::to_string(col) + ", " + std::to_string(row) +
                    "): neither a dot nor a blank"};
      }
    }
  return glyph;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 8) {
    std::fprintf(stderr, "usage: %s FONT.ttf NAME PAGE ACROSS DOWN LINES OUTPUT.cpp\n", argv[0]);
    return 2;
  }
  const std::string path = argv[1], name = argv[2], page = argv[3], output = argv[7];
  const int across = std::atoi(argv[4]), down = std::atoi(argv[5]), lines_a_dot = std::atoi(argv[6]);
  if (across < kDots || across > 64 || down < kDots || down > 64 || lines_a_dot < 1 || lines_a_dot > 4) {
    std::fprintf(stderr, "outline_font_compiler: the grid must be 8 to 64 dots an em, a dot 1 to 4 lines\n");
    return 2;
  }
  const int height = kDots * lines_a_dot;
  std::ostringstream out;
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  try {
    if (FT_Init_FreeType(&library) != 0) throw Fault{"FreeType does not start"};
    if (FT_New_Face(library, path.c_str(), 0, &face) != 0) throw Fault{"cannot be read as a font"};
    if (FT_Set_Pixel_Sizes(face, static_cast<FT_UInt>(across * kScale), static_cast<FT_UInt>(down * kScale)) != 0)
      throw Fault{"cannot be scaled"};
    long dot_ink = 0;
    int drawn = 0;
    out << "// Generated by outline_font_compiler from " << path.substr(path.find_last_of('/') + 1) << " (" << page
        << ").\n// Each glyph: " << height << " lines, top first, bit 7 the leftmost dot.\n\n"
        << "#include \"fonts/rom_fonts.h\"\n\nnamespace platform {\n\n"
        << "const std::array<uint8_t, kGlyphCount * " << height << "> " << name << " = {{\n";
    for (int code = 0; code < kCodes; ++code) {
      const char32_t ch = character_of(page, code);
      const Glyph glyph = ch == 0 ? Glyph{} : dots_of(face, ch, code, dot_ink);
      bool inked = false;
      out << "   ";
      for (const uint8_t line : glyph) {
        inked = inked || line != 0;
        for (int twice = 0; twice < lines_a_dot; ++twice) {
          char hex[8];
          std::snprintf(hex, sizeof hex, " 0x%02X,", line);
          out << hex;
        }
      }
      char note[32];
      std::snprintf(note, sizeof note, "  // %02X U+%04X\n", code, static_cast<unsigned>(ch));
      out << note;
      drawn += inked ? 1 : 0;
    }
    out << "}};\n\n}  // namespace platform\n";
    if (drawn < 90) throw Fault{"only " + std::to_string(drawn) + " of its glyphs are drawn: not the font wanted"};
  } catch (const Fault& fault) {
    std::fprintf(stderr, "outline_font_compiler: %s: %s\n", path.c_str(), fault.message.c_str());
    if (face != nullptr) FT_Done_Face(face);
    if (library != nullptr) FT_Done_FreeType(library);
    return 1;
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  std::ofstream file(output, std::ios::binary | std::ios::trunc);
  file << out.str();
  if (!file.flush()) {
    std::fprintf(stderr, "outline_font_compiler: %s: cannot be written\n", output.c_str());
    return 1;
  }
  return 0;
}
