#pragma once
// The controls nearly every art file is made of, carried out inline: a line
// feed, a colour change (ESC [ 0 ; 1 ; 37 ; 44 m) and a cursor forward over
// blank cells (ESC [ 12 C). The XGA view meets one every few cells, and
// takes them in its drawing loop, on its own copy of the view held in
// registers, and passes over the sequences that change nothing in it (a
// PabloDraw 24-bit colour, ESC [ 1 ; 200 ; 160 ; 126 t); every other
// control goes through the interpreter byte by byte. The interpreter
// carries out these ones by the same rules below.

#include <array>
#include <cstdint>

#include "pc/ansi_colours.h"
#include "xga/ansi/view.h"

namespace ansi {

// The view as a drawing loop holds it: the cursor, and the three colour
// variables packed in one byte's worth, color in bits 0-3, bcolor in bits
// 4-6 and high in bit 7, the way renditions are carried out. Bits 0-6 are
// the pair of colours a cell is drawn in. The fields are as wide as the
// registers that hold them: each cursor value is still a 16-bit one, as
// every change goes through wrap16. (Held in 16 and 8 bits, GCC kept them
// in wider spill slots written in part, and every control waited for the
// store to be read back whole.)
struct HeldView {
  int pixelx, pixely, xmin;
  unsigned colours;
};

namespace detail {

inline constexpr int16_t kEscape = 27;
inline constexpr int16_t kLastCell = 79;      // of a miniature column, counted from its left edge
inline constexpr int16_t kLastRow = 98;       // 99 text rows fill the 200 pixel rows
inline constexpr int16_t kColumnStride = 88;  // 80 cells and a gap of 8 pixels

inline int16_t wrap16(int value) { return static_cast<int16_t>(value); }

inline constexpr uint8_t kColorBits = 0x0F, kBcolorBits = 0x70, kHighBit = 0x80;

// A variable's bits beyond its width are dropped, as every rendition drops
// them: the VGA's attribute has no room for them.
inline uint8_t packed_colours(const View& v) {
  return static_cast<uint8_t>((v.color & 0x0F) | (v.bcolor & 0x07) << 4 | (v.high & 1) << 7);
}

inline void unpack_colours(View& v, uint8_t colours) {
  v.color = static_cast<int16_t>(colours & kColorBits);
  v.bcolor = static_cast<int16_t>((colours & kBcolorBits) >> 4);
  v.high = static_cast<int16_t>(colours >> 7);
}

// Always back to the column's left edge too; below the last row to the top
// of the next column.
template <typename AnyView>
void line_feed(AnyView& v) {
  v.pixely = wrap16(v.pixely + 1);
  if (v.pixely > kLastRow) {
    v.pixely = 0;
    v.xmin = wrap16(v.xmin + kColumnStride);
  }
  v.pixelx = v.xmin;
}

using platform::kAnsiToTextColour;  // ESC [ 31 m is text colour 4
inline constexpr uint8_t kBright = 8;

// What one rendition parameter does to the packed colours, so that a run
// of parameters of any values is carried out without a branch on each:
//   colours = (colours & keep) | set | (high, moved down to 8, & with_high)
struct Rendition {
  uint8_t keep, set, with_high;
};
inline constexpr Rendition kKeepAll = {0xFF, 0, 0};
inline constexpr int kRenditions = 48;  // 0 to 47; every other value changes nothing

inline constexpr std::array<Rendition, kRenditions> kRenditionRules = [] {
  std::array<Rendition, kRenditions> rules{};
  rules.fill(kKeepAll);  // blink, underline, inverse, ...: no face in one pixel a cell
  rules[0] = {0, 7, 0};  // written or empty: the console's colours
  // Bold: up into the bright eight, and kept until a 0, so "1;31" and
  // "31;1" agree.
  rules[1] = {0xFF, kBright | kHighBit, 0};
  for (int k = 0; k < 8; ++k) {
    // A colour, bright while bold is on.
    rules[30 + k] = {kBcolorBits | kHighBit, kAnsiToTextColour[k], kBright};
    // A background; there are no bright ones: bit 7 of an attribute blinks.
    rules[40 + k] = {kColorBits | kHighBit, static_cast<uint8_t>(kAnsiToTextColour[k] << 4), 0};
  }
  return rules;
}();

inline uint8_t with_rendition(uint8_t colours, int16_t n) {
  const Rendition& r = n >= 0 && n < kRenditions ? kRenditionRules[n] : kKeepAll;
  return static_cast<uint8_t>((colours & r.keep) | r.set | ((colours >> 4) & r.with_high));
}

// A parameter is taken inline only when it starts by byte 12 of its
// sequence (ESC is byte 0), so that its two digits and the byte after them
// lie within the first 15: a sequence is looked at only with that many
// bytes at hand, and its bytes are read unchecked.
inline constexpr int kLastInlineParameterStart = 12;
inline constexpr int kInlineSequenceBytes = kLastInlineParameterStart + 3;

}  // namespace detail

inline constexpr uint8_t kPairBits = detail::kColorBits | detail::kBcolorBits;

inline HeldView held(const View& v) { return {v.pixelx, v.pixely, v.xmin, detail::packed_colours(v)}; }

// `show` is left as it is.
inline void put_back(const HeldView& h, View& v) {
  v.pixelx = detail::wrap16(h.pixelx);
  v.pixely = detail::wrap16(h.pixely);
  v.xmin = detail::wrap16(h.xmin);
  detail::unpack_colours(v, static_cast<uint8_t>(h.colours));
}

// With the interpreter in plain text, carries out the control at `text[0]`
// (not a glyph) on `v` and returns the bytes it took, when it is a line
// feed, or a whole sequence within `count` bytes of ESC [ and parameters of
// one or two digits, the first not empty, ending in "m", or in "C" after
// one parameter. Any other control, or one that may go on past `count`, is
// left as it is and 0 returned: the interpreter takes it.
inline int take_common_control(const uint8_t* text, int count, HeldView& v) {
  using namespace detail;
  if (text[0] == '\n') {
    line_feed(v);
    return 1;
  }
  if (text[0] != kEscape || count < kInlineSequenceBytes || text[1] != '[') return 0;
  // ESC [ and a byte that is not a digit end at once, by other rules.
  if (static_cast<unsigned>(text[2] - '0') > 9) return 0;
  // Carried out on a copy: the sequence may turn out to be one of the others.
  auto colours = static_cast<uint8_t>(v.colours);
  int at = 2;
  for (bool first = true;; first = false) {
    // A parameter of no, one or two digits; after three or more the byte
    // that follows the first two is a digit, and sends them the long way.
    const auto d0 = static_cast<unsigned>(text[at] - '0');
    const auto d1 = static_cast<unsigned>(text[at + 1] - '0');
    int16_t n = 0;  // an empty parameter reads as 0
    if (d0 <= 9) {
      if (d1 > 9) {
        n = static_cast<int16_t>(d0);
        at += 1;
      } else {
        n = static_cast<int16_t>(d0 * 10 + d1);
        at += 2;
      }
    }
    const uint8_t next = text[at++];
    if (next == 'm') {
      v.colours = with_rendition(colours, n);
      return at;
    }
    if (next == 'C' && first) {  // not bounded, and never into another column
      v.pixelx = wrap16(v.pixelx + n);
      return at;
    }
    if (next != ';' || at > kLastInlineParameterStart) return 0;
    colours = with_rendition(colours, n);
  }
}

namespace detail {

// The final bytes the interpreter carries out something for; after
// parameters, every other one ends the sequence, which is then dropped.
inline constexpr std::array<bool, 256> kActingFinal = [] {
  std::array<bool, 256> acting{};
  for (uint8_t final_byte : {'A', 'B', 'C', 'D', 'F', 'H', 'f', 'h', 'J', 'm'}) acting[final_byte] = true;
  return acting;
}();

// Sequences longer than this are left to the interpreter, which holds a
// sequence up to its buffer's size.
inline constexpr int kLongestDroppedSequence = 32;
static_assert(kLongestDroppedSequence < kBufferBytes);

}  // namespace detail

// With the interpreter in plain text, the bytes of a whole sequence at
// `text` within `count` that the interpreter would read and drop: ESC [,
// parameters the first of which starts with a digit, and a final byte that
// carries out nothing, as the "t" of a 24-bit colour (ESC [ 1 ; 200 ; 160 ;
// 126 t), which a picture of the palette's colours has no use for. 0 for
// anything else, which the interpreter takes.
inline int take_dropped_sequence(const uint8_t* text, int count) {
  using namespace detail;
  if (count < 3 || text[0] != kEscape || text[1] != '[' || static_cast<unsigned>(text[2] - '0') > 9) return 0;
  const int limit = count < kLongestDroppedSequence ? count : kLongestDroppedSequence;
  int at = 3;
  while (at < limit && (kByteClass[text[at]] & kParameterByte)) ++at;
  if (at == limit || kActingFinal[text[at]]) return 0;
  return at + 1;
}

}  // namespace ansi
