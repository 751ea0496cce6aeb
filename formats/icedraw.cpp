// iCE Draw (.IDF): a 12-byte header, the cells, then the font and the
// palette at the very end of the file.
//
//   0  byte 4 and "1.4" (or "1.3", the version before it)
//   4  the picture's corners: left column, top row, right column, bottom
//      row, each 16-bit little-endian and 0-based
//  12  the cells, up to 4,144 bytes before the end
//      then the font: 256 glyphs of 16 lines (4,096 bytes, top line first)
//      and the palette: 16 colours of three 6-bit values (48 bytes)
//
// The cells are character and attribute pairs, read as 16-bit words: the
// word 1 (the bytes 1, 0) starts a run, then a word whose low byte is the
// run's length (its high byte is not part of it in the files iCE Draw
// wrote), then the pair to repeat. iCE Draw's pictures start at the left
// edge, so a row is the right column plus one cells wide; the rows are
// as many as the cells fill (the bottom corner is not needed to lay them
// out). iCE Draw drew with sixteen background colours: the picture has
// iCE colours on.

#include <algorithm>
#include <iterator>
#include <string>

#include "formats/cell_grid.h"
#include "formats/formats.h"

namespace formats {

namespace {

constexpr uint8_t kId14[] = {4, '1', '.', '4'};
constexpr uint8_t kId13[] = {4, '1', '.', '3'};
constexpr size_t kHeaderBytes = 12;
constexpr int kFontHeight = 16;
constexpr size_t kFontBytes = 256 * kFontHeight;
constexpr size_t kPaletteBytes = 48;
constexpr size_t kRunBytes = 6;  // the word 1, the length, the pair

bool starts_with(std::span<const uint8_t> data, std::span<const uint8_t> id) {
  return data.size() >= id.size() && std::equal(id.begin(), id.end(), data.begin());
}

}  // namespace

bool decode_icedraw(std::span<const uint8_t> data, const sauce::Record&, ArtPicture& picture) {
  if (!starts_with(data, kId14) && !starts_with(data, kId13)) return false;
  clear_picture(picture);
  picture.width = 0;
  picture.ice_colours = true;
  if (data.size() < kHeaderBytes) {
    say_cut_short(picture, "the file ends inside the iCE Draw header");
    return true;
  }
  const int right_col0 = data[8] | (data[9] << 8);
  const size_t cell_bytes = data.size() > kHeaderBytes ? data.size() - kHeaderBytes : 0;
  CellGrid grid(picture, right_col0 + 1, kMaxRows, cell_bytes / 2);
  if (data.size() < kHeaderBytes + kFontBytes + kPaletteBytes) {
    say_cut_short(picture, "the file ends before the iCE Draw font and palette");
    return true;
  }
  const size_t cells_end = data.size() - kFontBytes - kPaletteBytes;
  const std::span<const uint8_t> font_bytes = data.subspan(cells_end, kFontBytes);
  Font font;
  font.height = kFontHeight;
  font.glyphs = 256;
  font.lines.assign(font_bytes.begin(), font_bytes.end());
  picture.font = std::move(font);
  picture.palette = palette_from_6bit(data.subspan(cells_end + kFontBytes).first<kPaletteBytes>());

  const std::span<const uint8_t> cells = data.subspan(kHeaderBytes, cells_end - kHeaderBytes);
  const auto put = [&](uint8_t character, uint8_t attribute) {
    if (grid.put(character, attribute)) return true;
    say_cut_short(picture, "more than " + std::to_string(grid.row_limit()) + " rows: the rest is not shown");
    return false;
  };
  size_t at = 0;
  while (at + 1 < cells.size()) {
    if (cells[at] == 1 && cells[at + 1] == 0) {
      if (cells.size() - at < kRunBytes) {
        say_cut_short(picture, "the file ends inside a run of cells");
        return true;
      }
      const int length = cells[at + 2];
      for (int i = 0; i < length; ++i)
        if (!put(cells[at + 4], cells[at + 5])) return true;
      at += kRunBytes;
    } else {
      if (!put(cells[at], cells[at + 1])) return true;
      at += 2;
    }
  }
  if (at < cells.size()) say_cut_short(picture, "the file ends between a character and its attribute");
  if (right_col0 + 1 > kMaxWidth)
    say_cut_short(picture, "wider than " + std::to_string(kMaxWidth) + " columns: the rest of each row is not shown");
  return true;
}

}  // namespace formats
