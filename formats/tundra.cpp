// TundraDraw (.TND): a picture of 24-bit colours, 80 cells wide. The file
// starts with byte 24 and "TUNDRA24"; then every byte is a glyph at the
// cursor, which moves right and on to the next row after column 80, except
// four codes:
//
//   1  r r r r  c c c c      the cursor to row r, column c: 0-based, 32-bit
//                            big-endian numbers
//   2  g  x R G B            the glyph g in the foreground R G B
//   4  g  x R G B            the glyph g on the background R G B
//   6  g  x R G B  x R G B   the glyph g in both colours, foreground first
//
// where x is the unused top byte of a 32-bit colour. The glyph of a colour
// code is always drawn, even when its byte is 1, 2, 4 or 6: that is the only
// way such a glyph can be written. Control bytes are glyphs (there are no
// line ends). Cells the file never writes, and glyphs before the first
// colour code, are light grey on black, the PC's colours. A column past 80
// is taken as the last; a row past the row limit stops the picture there. A
// file that ends inside a code is cut short there; one shorter than its
// header but agreeing with it so far is a TundraDraw file cut in its header.

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

#include "formats/stream_formats.h"
#include "formats/text_page.h"

namespace formats {
namespace {

constexpr std::array<uint8_t, 9> kHeader = {24, 'T', 'U', 'N', 'D', 'R', 'A', '2', '4'};

constexpr uint8_t kPosition = 1, kForeground = 2, kBackground = 4, kBoth = 6;
constexpr Colour kLightGrey = {170, 170, 170};
constexpr Colour kBlack = {0, 0, 0};

uint32_t big_endian32(const uint8_t* bytes) {
  return static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
         static_cast<uint32_t>(bytes[2]) << 8 | static_cast<uint32_t>(bytes[3]);
}

// The low three bytes of a 32-bit big-endian colour.
Colour colour_at(const uint8_t* bytes) { return {bytes[1], bytes[2], bytes[3]}; }

// Bytes of a code after its first: nothing for a glyph.
size_t operand_bytes(uint8_t code) {
  switch (code) {
    case kPosition: return 8;
    case kForeground:
    case kBackground: return 5;
    case kBoth: return 9;
    default: return 0;
  }
}

int clamped(uint32_t n) { return static_cast<int>(std::min<uint32_t>(n, std::numeric_limits<int>::max())); }

}  // namespace

bool decode_tundra(std::span<const uint8_t> data, const sauce::Record& record, ArtPicture& picture) {
  const size_t header_bytes = std::min(data.size(), kHeader.size());
  if (header_bytes == 0 || std::memcmp(data.data(), kHeader.data(), header_bytes) != 0) return false;

  TextPage page = begin_page(picture, record);
  page.pen = Cell{' ', kLightGreyOnBlack, true, kLightGrey, kBlack};
  set_blank(page, page.pen);
  if (data.size() < kHeader.size()) stop_cut_short(page, "the file ends inside the TundraDraw header");

  size_t at = kHeader.size();
  while (at < data.size() && !page_done(page)) {
    const uint8_t code = data[at];
    const size_t length = 1 + operand_bytes(code);
    if (length > data.size() - at) {
      stop_cut_short(page, code == kPosition ? "the file ends inside a TundraDraw position code"
                                             : "the file ends inside a TundraDraw colour code");
      break;
    }
    const uint8_t* operands = data.data() + at + 1;
    switch (code) {
      case kPosition: move_to(page, clamped(big_endian32(operands)), clamped(big_endian32(operands + 4))); break;
      case kForeground:
        page.pen.foreground = colour_at(operands + 1);
        put_glyph(page, operands[0]);
        break;
      case kBackground:
        page.pen.background = colour_at(operands + 1);
        put_glyph(page, operands[0]);
        break;
      case kBoth:
        page.pen.foreground = colour_at(operands + 1);
        page.pen.background = colour_at(operands + 5);
        put_glyph(page, operands[0]);
        break;
      default: put_glyph(page, code); break;
    }
    at += length;
  }
  end_page(page);
  // Every cell, blanks included, is in colours of its own.
  picture.true_colour_cells = !picture.cells.empty();
  return true;
}

}  // namespace formats
