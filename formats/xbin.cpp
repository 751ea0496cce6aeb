// XBin, the BIN that says what it is: an 11-byte header, then a palette,
// a font and the cells, each of the first two only when a flag says so.
//
//   0  "XBIN" and the end-of-file byte 26, so TYPE stopped before the rest
//   5  width in columns, 16-bit little-endian
//   7  height in rows, the same
//   9  font height, 1 to 32 lines a glyph (16 for the VGA's own font)
//  10  flags: bit 0 a palette follows, bit 1 a font follows, bit 2 the
//      cells are compressed, bit 3 non-blink (iCE colours), bit 4 the font
//      has 512 glyphs
//
// The palette is 16 colours of three 6-bit values (red, green, blue). The
// font is 256 or 512 glyphs of `font height` bytes each, top line first.
// The cells are character and attribute pairs as in the screen's memory,
// or, compressed, a series of runs: a byte whose top two bits give the
// kind and whose low six bits give the run's length less one, then
//   kind 0: that many character and attribute pairs
//   kind 1: one character, then that many attributes to draw it in
//   kind 2: one attribute, then that many characters drawn in it
//   kind 3: one character and one attribute, repeated
// XBin editors end every run at the end of its row, but a run that goes
// on is not an error we need to refuse: it carries on into the next row.
//
// With 512 glyphs the VGA took attribute bit 3 to choose between the two
// halves of the font and was set up to give up that bit as the bright
// foreground, so a cell's glyph is its character plus 256 when bit 3 is
// set, and its attribute keeps eight foreground colours. Without a font
// of its own the VGA has no second half, and the flag is ignored.
//
// The picture has the header's width and as many of the header's rows as
// the data fills: a header that promises more rows than the data holds
// gives the rows that are there (the last one finished in blanks) and says
// so, rather than a long blank picture. The 16-bit height is always
// within kMaxRows; the width may be beyond kMaxWidth, and is cut there.

#include <algorithm>
#include <iterator>
#include <string>

#include "formats/cell_grid.h"
#include "formats/formats.h"

namespace formats {

namespace {

constexpr uint8_t kId[] = {'X', 'B', 'I', 'N', 26};
constexpr size_t kHeaderBytes = 11;
constexpr size_t kPaletteBytes = 48;
constexpr int kTallestFont = 32;

constexpr uint8_t kHasPalette = 0x01, kHasFont = 0x02, kCompressed = 0x04, kNonBlink = 0x08, k512Glyphs = 0x10;

// The bytes of `data` from `at` on, read one at a time, never past its end.
struct Reader {
  std::span<const uint8_t> data;
  size_t at;
  bool has(size_t count) const { return data.size() - at >= count; }
  uint8_t next() { return data[at++]; }
};

struct Layout {
  int width = 0;
  int height = 0;
  bool glyphs_512 = false;
};

bool put_cell(CellGrid& grid, const Layout& layout, uint8_t character, uint8_t attribute) {
  if (layout.glyphs_512) {
    const uint16_t glyph = static_cast<uint16_t>(character + ((attribute & 0x08) != 0 ? 256 : 0));
    return grid.put(glyph, static_cast<uint8_t>(attribute & ~0x08));
  }
  return grid.put(character, attribute);
}

// False when the data ends inside a pair; cells beyond the grid's rows
// are not read.
bool read_raw(Reader& in, CellGrid& grid, const Layout& layout) {
  while (!grid.full() && in.has(1)) {
    if (!in.has(2)) return false;
    const uint8_t character = in.next();
    const uint8_t attribute = in.next();
    put_cell(grid, layout, character, attribute);
  }
  return true;
}

// False when the data ends inside a run.
bool read_compressed(Reader& in, CellGrid& grid, const Layout& layout) {
  while (!grid.full() && in.has(1)) {
    const uint8_t run = in.next();
    const int kind = run >> 6;
    const int length = (run & 0x3F) + 1;
    switch (kind) {
      case 0:  // pairs as they stand
        for (int i = 0; i < length && !grid.full(); ++i) {
          if (!in.has(2)) return false;
          const uint8_t character = in.next();
          put_cell(grid, layout, character, in.next());
        }
        break;
      case 1: {  // one character in many attributes
        if (!in.has(1)) return false;
        const uint8_t character = in.next();
        for (int i = 0; i < length && !grid.full(); ++i) {
          if (!in.has(1)) return false;
          put_cell(grid, layout, character, in.next());
        }
        break;
      }
      case 2: {  // many characters in one attribute
        if (!in.has(1)) return false;
        const uint8_t attribute = in.next();
        for (int i = 0; i < length && !grid.full(); ++i) {
          if (!in.has(1)) return false;
          put_cell(grid, layout, in.next(), attribute);
        }
        break;
      }
      default: {  // one pair repeated
        if (!in.has(2)) return false;
        const uint8_t character = in.next();
        const uint8_t attribute = in.next();
        for (int i = 0; i < length && !grid.full(); ++i) put_cell(grid, layout, character, attribute);
        break;
      }
    }
  }
  return true;
}

}  // namespace

bool decode_xbin(std::span<const uint8_t> data, const sauce::Record&, ArtPicture& picture) {
  if (data.size() < sizeof kId || !std::equal(std::begin(kId), std::end(kId), data.begin())) return false;
  clear_picture(picture);
  picture.width = 0;
  if (data.size() < kHeaderBytes) {
    say_cut_short(picture, "the file ends inside the XBin header");
    return true;
  }
  Layout layout;
  layout.width = data[5] | (data[6] << 8);
  layout.height = data[7] | (data[8] << 8);
  const int font_height = data[9];
  const uint8_t flags = data[10];
  picture.ice_colours = (flags & kNonBlink) != 0;
  picture.width = std::min(layout.width, kMaxWidth);

  Reader in{data, kHeaderBytes};
  if ((flags & kHasPalette) != 0) {
    if (!in.has(kPaletteBytes)) {
      say_cut_short(picture, "the file ends inside the XBin palette");
      return true;
    }
    picture.palette = palette_from_6bit(data.subspan(in.at).first<kPaletteBytes>());
    in.at += kPaletteBytes;
  }
  if ((flags & kHasFont) != 0) {
    const int glyphs = (flags & k512Glyphs) != 0 ? 512 : 256;
    const size_t font_bytes = static_cast<size_t>(glyphs) * static_cast<size_t>(font_height);
    if (!in.has(font_bytes)) {
      say_cut_short(picture, "the file ends inside the XBin font");
      return true;
    }
    // A height the VGA could not load is skipped over, and its own font shows.
    if (font_height >= 1 && font_height <= kTallestFont) {
      Font font;
      font.height = font_height;
      font.glyphs = glyphs;
      font.lines.assign(data.begin() + static_cast<std::ptrdiff_t>(in.at),
                        data.begin() + static_cast<std::ptrdiff_t>(in.at + font_bytes));
      picture.font = std::move(font);
      layout.glyphs_512 = glyphs == 512;
    }
    in.at += font_bytes;
  }

  // Raw cells are two bytes each; compressed ones come at least one to
  // each byte in any file worth compressing.
  const size_t data_bytes = data.size() - in.at;
  const bool compressed = (flags & kCompressed) != 0;
  CellGrid grid(picture, layout.width, layout.height, compressed ? data_bytes : data_bytes / 2);
  const bool whole = compressed ? read_compressed(in, grid, layout) : read_raw(in, grid, layout);
  if (grid.cut_by_cells() && grid.full()) {
    say_cut_short(picture, "more than " + std::to_string(grid.row_limit()) + " rows of " +
                               std::to_string(picture.width) + " columns: the rest is not shown");
  } else if (!whole || (!grid.full() && layout.height > 0)) {
    say_cut_short(picture, "the XBin header promises " + std::to_string(layout.height) +
                               " rows; the data holds " + std::to_string(grid.rows_begun()));
  } else if (layout.width > kMaxWidth) {
    say_cut_short(picture, "wider than " + std::to_string(kMaxWidth) + " columns: the rest of each row is not shown");
  }
  return true;
}

}  // namespace formats
