// ArtWorx (.ADF): a version byte, the EGA's whole palette of 64 colours
// (three 6-bit values each, red, green, blue), an 8 x 16 font of 256
// glyphs (4,096 bytes, top line first), then character and attribute
// pairs, 80 to a row, to the end of the file.
//
// The text screen shows 16 of the 64 colours, those the EGA's attribute
// controller registers pointed at by default: entries 0 to 5, 20 (the
// brown that the CGA's yellow was dimmed to), 7, and 56 to 63 for the
// bright ones. ArtWorx drew with sixteen background colours, so the
// picture has iCE colours on.
//
// The file has no identifier, so any bytes are an ArtWorx picture; its
// version byte is not checked (every file we know of says 1). A file that
// ends inside the palette or the font shows nothing and says so.

#include <array>
#include <string>

#include "formats/cell_grid.h"
#include "formats/formats.h"

namespace formats {

namespace {

constexpr size_t kVersionBytes = 1;
constexpr size_t kPaletteEntries = 64;
constexpr size_t kPaletteBytes = 3 * kPaletteEntries;
constexpr int kFontHeight = 16;
constexpr size_t kFontBytes = 256 * kFontHeight;
constexpr int kWidth = 80;

constexpr std::array<uint8_t, 16> kTextColourEntries = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

}  // namespace

bool decode_artworx(std::span<const uint8_t> data, const sauce::Record&, ArtPicture& picture) {
  clear_picture(picture);
  picture.ice_colours = true;
  const size_t header_bytes = kVersionBytes + kPaletteBytes + kFontBytes;
  CellGrid grid(picture, kWidth, kMaxRows, data.size() > header_bytes ? (data.size() - header_bytes) / 2 : 0);
  if (data.size() < kVersionBytes + kPaletteBytes) {
    say_cut_short(picture, "the file ends inside the ArtWorx palette");
    return true;
  }
  if (data.size() < kVersionBytes + kPaletteBytes + kFontBytes) {
    say_cut_short(picture, "the file ends inside the ArtWorx font");
    return true;
  }
  const std::span<const uint8_t> palette_bytes = data.subspan(kVersionBytes, kPaletteBytes);
  std::array<Colour, 16> palette{};
  for (size_t i = 0; i < palette.size(); ++i) {
    const size_t entry = kTextColourEntries[i];
    palette[i] = colour_from_6bit(palette_bytes[3 * entry], palette_bytes[3 * entry + 1], palette_bytes[3 * entry + 2]);
  }
  picture.palette = palette;
  Font font;
  font.height = kFontHeight;
  font.glyphs = 256;
  const std::span<const uint8_t> font_bytes = data.subspan(kVersionBytes + kPaletteBytes, kFontBytes);
  font.lines.assign(font_bytes.begin(), font_bytes.end());
  picture.font = std::move(font);

  const std::span<const uint8_t> cells = data.subspan(kVersionBytes + kPaletteBytes + kFontBytes);
  size_t at = 0;
  for (; at + 1 < cells.size(); at += 2) {
    if (!grid.put(cells[at], cells[at + 1])) {
      say_cut_short(picture, "more than " + std::to_string(grid.row_limit()) + " rows: the rest is not shown");
      return true;
    }
  }
  if (at < cells.size()) say_cut_short(picture, "the file ends between a character and its attribute");
  return true;
}

}  // namespace formats
