#pragma once
// The escape interpreter of the XGA view. The view hands it every byte of an
// art file; it keeps the miniature's cursor and colours, swallows control
// characters and escape sequences, and raises `view.show` for a byte that is
// to be drawn at the cursor. It draws nothing itself.
//
// Everything here is 16-bit signed and wraps, as on the 16-bit PC the art was
// drawn for: a cursor can be sent far off the screen and comes back from the
// other side of the number range.

#include <array>
#include <cstdint>

#include "xga/ansi/common_controls.h"
#include "xga/ansi/view.h"

namespace ansi {

namespace detail {

// The miniature's cursor and colours (xga/ansi/view.h): the interpreter's,
// changed only by its functions here and in ansi.cpp. All zero at program
// start.
extern View view_state;

// `vgacnt` is the interpreter's state as well as the count of the bytes it
// holds: none in plain text, the ESC alone, ESC and "[", and from three
// bytes on the parameters being read.
inline constexpr int16_t kPlainText = 0;
inline constexpr int16_t kEscapeSeen = 1;
inline constexpr int16_t kSequenceOpened = 2;
inline constexpr int16_t kReadingParameters = 3;  // and every count above

// The interpreter's own state. Only ansi.cpp changes it; it is declared here
// so that the commonest byte of all, a glyph in plain text, is handled
// inline in the view's loop.
struct Interpreter {
  int16_t vgacnt = kPlainText;  // bytes of the open sequence held in vgabuffer; 0: none open
  std::array<uint8_t, kBufferBytes> vgabuffer = {};
  int16_t vgacrow = 1;  // saved pixely; ESC [ u before any ESC [ s lands at (1, 1)
  int16_t vgaccol = 1;  // saved pixelx
};
extern Interpreter state;


// Reading parameters, vgacnt is kReadingParameters or more; a parameter byte that leaves it
// below this is simply stored.
inline constexpr int16_t kLastStoredParameterCount = kBufferBytes - 1;

// Every other byte.
void interpret(int16_t c);

}  // namespace detail

// The view, for reading: the rasteriser draws at its cursor and in its
// colours, the shade step mixes its colours. They change it through the
// functions below.
inline constexpr const View& view = detail::view_state;

// A miniature begins: the cursor at the top left of its first column,
// light grey on black, nothing to draw.
inline void start_view() { detail::view_state = {.color = 7}; }

// The cell of the byte that raised `show` is drawn: the cursor one cell
// on, to the next row after the 80th, to the next miniature column after
// the 99th row (past the last cell the cursor goes on as after a line
// feed), and `show` down again.
inline void cell_drawn() {
  View& v = detail::view_state;
  v.pixelx = detail::wrap16(v.pixelx + 1);
  if (v.pixelx > detail::wrap16(v.xmin + detail::kLastCell)) detail::line_feed(v);
  v.show = 0;
}

// A drawing loop's copy of the view (common_controls.h) back into the
// view; `show` is left as it is.
inline void put_back(const HeldView& held) { put_back(held, detail::view_state); }

// For tests, fuzz targets and benchmarks of the interpreter alone: the
// view as given, and `show` down again with the cursor left where it is.
inline void set_view(const View& v) { detail::view_state = v; }
inline void clear_show() { detail::view_state.show = 0; }

// One byte of the file's text, sign-extended (bytes 128-255 arrive as
// -128..-1). `view.show` must be 0 on entry.
inline void vga_ansiout(int16_t c) {
  detail::Interpreter& st = detail::state;
  // Codes outside 0-255 (the view passes bytes 128-255 as -128 to -1) are
  // glyphs, never controls or parameters.
  const uint8_t kind =
      static_cast<uint16_t>(c) <= 0xFF ? detail::kByteClass[static_cast<uint8_t>(c)] : detail::kGlyphInPlainText;
  if (st.vgacnt == detail::kPlainText) {
    if (kind & detail::kGlyphInPlainText) {
      detail::view_state.show = 1;
      return;
    }
  } else if (st.vgacnt >= detail::kReadingParameters && st.vgacnt < detail::kLastStoredParameterCount && (kind & detail::kParameterByte)) {
    st.vgabuffer[st.vgacnt] = static_cast<uint8_t>(c);
    ++st.vgacnt;
    return;
  }
  detail::interpret(c);
}

// While the interpreter is in plain text, a glyph byte does nothing but
// raise `show`: the view draws a run of such bytes without handing each of
// them over. (A glyph never opens a sequence, so the run keeps to plain text.)
inline bool in_plain_text() { return detail::state.vgacnt == detail::kPlainText; }
constexpr bool is_glyph(uint8_t byte) { return (detail::kByteClass[byte] & detail::kGlyphInPlainText) != 0; }

// Feeds bytes of `text` to the interpreter as vga_ansiout would, one after
// another, until one raises `show`, or the next is a glyph in plain text
// (which is left for the caller), or `count` are taken; returns how many
// were taken. When `show` is 1 the last byte taken is the one to draw.
int interpret_controls(const uint8_t* text, int count);

// Reads the decimal digits at `s` into `*n` (0 if there are none), modulo
// 65536 as a signed number; returns the first byte that is not a digit.
const uint8_t* vgaascbin(const uint8_t* s, int16_t* n);

// 1 for "0" to "9", else 0.
int16_t vgabindigit(int16_t c);

// How many bytes of an escape sequence are held so far, ESC included; 0 while
// no sequence is open. For tests and the fuzz target.
int16_t open_sequence_length();

// Back to program start: the view all zero, no sequence open, the saved
// position at (1, 1).
void reset();

}  // namespace ansi
