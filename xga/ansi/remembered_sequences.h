#pragma once
// The sequences the XGA view has met, done again without being read. Real
// art is two thirds escape sequences, a few dozen kinds of them over and
// over (ESC [ 0 m, ESC [ 1 ; 30 m, ESC [ 37 m, PabloDraw's ESC [ 1 ; 200 ;
// 160 ; 126 t), and reading one a digit at a time takes a branch on every
// digit and separator that the processor cannot foresee. Here the end of a
// sequence is found eight bytes at a time, and the bytes are looked up
// among those the drawing loop carried out or passed over before. What
// such a sequence does depends on its bytes alone, so the table keeps what
// it does to any view: its parameters' rendition rules folded into one
// rule, and its move forward.

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "xga/ansi/common_controls.h"

namespace ansi {
namespace detail {

// ESC [ 1 ; 200 ; 160 ; 126 t, the longest of the common ones, is 16 bytes.
inline constexpr int kLongestRemembered = 16;
inline constexpr int kRememberedIndexBits = 10;
inline constexpr int kRememberedSequences = 1 << kRememberedIndexBits;

struct RememberedSequence {
  // The sequence's bytes from its ESC, eight and eight, zero past its end;
  // an entry of zeros holds none, as every sequence starts with ESC.
  uint64_t head = 0, tail = 0;
  Rendition rendition = kKeepAll;  // the colours' change, for any colours
  int16_t forward = 0;  // cells the cursor moves on, for ESC [ n C
};

struct SequenceMemo {
  std::array<RememberedSequence, kRememberedSequences> entries;
};
extern SequenceMemo memo;

// Byte 0 of the file in bits 0-7, whatever the machine's byte order.
inline uint64_t little_endian_word(const uint8_t* bytes) {
  uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}

inline constexpr uint64_t kEveryByte = 0x0101010101010101;
inline constexpr uint64_t kHighBits = 0x8080808080808080;

// Bit 7 of each byte of `word` that is zero; exact, without the false
// marks of the shorter test, above a zero byte.
inline uint64_t zero_bytes(uint64_t word) {
  return ~(((word & ~kHighBits) + ~kHighBits) | word | ~kHighBits);
}

// Bit 7 of each byte of `word` that is neither a digit nor ";", the bytes
// that end a sequence's parameters.
inline uint64_t non_parameter_bytes(uint64_t word) {
  const uint64_t from_zero = word ^ (kEveryByte * '0');  // a digit is 0 to 9 now, ";" 11
  const uint64_t ten_or_more = (((from_zero & ~kHighBits) + kEveryByte * (0x80 - 10)) | from_zero) & kHighBits;
  return ten_or_more & ~zero_bytes(from_zero ^ (kEveryByte * (';' - '0')));
}

// The low `count` bytes of a word, 1 to 8.
inline uint64_t low_bytes(uint64_t word, int count) { return word & (~uint64_t{0} >> (64 - 8 * count)); }

struct SequenceKey {
  uint64_t head, tail;
  int length;  // 0: no end within kLongestRemembered bytes
};

// The sequence at `text` (ESC, "[" and on), at least kLongestRemembered
// bytes at hand: its length, to the first byte after "[" that is no
// parameter, and its bytes.
inline SequenceKey key_of_sequence(const uint8_t* text) {
  const uint64_t head = little_endian_word(text);
  const uint64_t head_ends = non_parameter_bytes(head) & ~uint64_t{0x8080};  // not ESC and "["
  if (head_ends != 0) {
    const int length = std::countr_zero(head_ends) / 8 + 1;
    return {low_bytes(head, length), 0, length};
  }
  const uint64_t tail = little_endian_word(text + 8);
  const uint64_t tail_ends = non_parameter_bytes(tail);
  if (tail_ends == 0) return {0, 0, 0};
  const int length = 8 + std::countr_zero(tail_ends) / 8 + 1;
  return {head, low_bytes(tail, length - 8), length};
}

inline RememberedSequence& memo_entry(const SequenceKey& key) {
  const uint64_t mixed = key.head * 0x9E3779B97F4A7C15u + key.tail * 0xC2B2AE3D27D4EB4Fu;
  return memo.entries[mixed >> (64 - kRememberedIndexBits)];
}

// The controls the drawing loop takes, read the long way.
inline int take_control_by_reading(const uint8_t* text, int count, HeldView& v) {
  const int taken = take_common_control(text, count, v);
  return taken != 0 ? taken : take_dropped_sequence(text, count);
}

// What the sequence at `text`, taken by reading it, does to any view. The
// colours' change is a rendition rule, as the rules of several parameters
// one after another fold into one of the same form; it is read off the
// sequence's effect on four sets of colours: on none, which leaves what it
// sets; on each bit but bold's and bold's colour bit, which leaves what it
// keeps; on bold's colour bit alone and on bold alone, which show whether
// the colour bit is kept and whether bold brightens it.
inline void remember(const SequenceKey& key, const uint8_t* text, int count, RememberedSequence& entry) {
  const auto after = [&](uint8_t colours) {
    HeldView probe = {0, 0, 0, colours};
    take_common_control(text, count, probe);
    return probe;
  };
  const HeldView from_none = after(0);
  const unsigned from_others = after(0x77).colours, from_bright = after(kBright).colours,
                 from_bold = after(kHighBit).colours;
  entry.head = key.head;
  entry.tail = key.tail;
  entry.forward = wrap16(from_none.pixelx);
  entry.rendition = {static_cast<uint8_t>((from_others & 0x77) | (from_bright & kBright) | (from_bold & kHighBit)),
                     static_cast<uint8_t>(from_none.colours), static_cast<uint8_t>(from_bold & kBright)};
}

}  // namespace detail

// With the interpreter in plain text, carries out the control at `text[0]`
// (not a glyph) on `v` when the drawing loop takes it, as
// take_common_control and take_dropped_sequence take it, and returns the
// bytes it took; 0 for the interpreter's. (Inline in the drawing loop, so
// that the view stays in its registers.)
[[gnu::always_inline]] inline int take_control(const uint8_t* text, int count, HeldView& v) {
  using namespace detail;
  if (count < kLongestRemembered || text[0] != kEscape) return take_control_by_reading(text, count, v);
  const SequenceKey key = key_of_sequence(text);
  if (key.length == 0) return take_control_by_reading(text, count, v);
  RememberedSequence& entry = memo_entry(key);
  if (entry.head == key.head && entry.tail == key.tail) {
    const Rendition& r = entry.rendition;
    v.colours = (v.colours & r.keep) | r.set | ((v.colours >> 4) & r.with_high);
    v.pixelx = wrap16(v.pixelx + entry.forward);
    // The key's length, known before the entry is loaded: the loop goes on
    // with the next bytes meanwhile.
    return key.length;
  }
  const int taken = take_control_by_reading(text, count, v);
  if (taken == key.length) remember(key, text, count, entry);
  return taken;
}

}  // namespace ansi
