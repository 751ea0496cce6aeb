#pragma once
// The escape interpreter of the XGA view. The view hands it every byte of an
// art file; it keeps the miniature's cursor and colours, swallows control
// characters and escape sequences, and raises `view.show` for a byte that is
// to be drawn at the cursor. It draws nothing itself.
//
// Everything here is 16-bit signed and wraps, as on the 16-bit PC the art was
// drawn for: a cursor can be sent far off the screen and comes back from the
// other side of the number range.

#include <cstdint>

namespace ansi {

// The cursor and colours of the miniature, shared with the rasteriser (which
// resets them at the start of a view, draws at them and clears `show`) and
// with the shade step (which reads the colours). All zero at program start.
struct View {
  int16_t pixelx = 0;  // pixel column of the next cell, from the screen's left edge
  int16_t pixely = 0;  // text row within the current miniature column, 0-based
  int16_t xmin = 0;    // pixel column where the current miniature column starts
  int16_t show = 0;    // 1: the byte just interpreted is to be drawn at the cursor
  int16_t color = 0;   // foreground, text colour 0-15
  int16_t bcolor = 0;  // background, text colour 0-7
  int16_t high = 0;    // 1: bold, `color` is one of the bright eight
};
extern View view;

// One byte of the file's text, sign-extended (bytes 128-255 arrive as
// -128..-1). `view.show` must be 0 on entry.
void vga_ansiout(int16_t c);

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
