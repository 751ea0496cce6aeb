#include "xga/ansi/ansi.h"

#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "xga/ansi/common_controls.h"
#include "xga/ansi/remembered_sequences.h"
#include "pc/console.h"

namespace ansi {

View detail::view_state = {};

namespace detail {
Interpreter state = {};
SequenceMemo memo = {};
}

namespace {

using detail::kBufferBytes;
using detail::kEscapeSeen;
using detail::kPlainText;
using detail::kReadingParameters;
using detail::kSequenceOpened;
using detail::kColumnStride;
using detail::kLastCell;
using detail::kLastRow;
using detail::state;
using detail::view_state;
using detail::wrap16;

constexpr int16_t kEsc = detail::kEscape;
constexpr int16_t kFirstParameter = 2;  // index in the buffer

uint8_t low_byte(int16_t c) { return static_cast<uint8_t>(c); }
bool is_parameter_byte(int16_t c) {
  return static_cast<uint16_t>(c) <= 0xFF && (detail::kByteClass[c] & detail::kParameterByte) != 0;
}

// --- Cursor movements ------------------------------------------------------

void to_next_column_top() {
  view_state.pixely = 0;
  view_state.xmin = wrap16(view_state.xmin + kColumnStride);
}

void step_left_within_column() {
  view_state.pixelx = wrap16(view_state.pixelx - 1);
  if (view_state.pixelx < view_state.xmin) view_state.pixelx = view_state.xmin;
}

// The stops are the positions that leave 1 when divided by 8. Columns lie
// 88 = 11 x 8 pixels apart, so that is 1, 9, ..., 73, 81 cells into every
// column; 81 is past the column's 80 cells, as a tab does not stop at the
// right edge. Stepped cell by cell, a tab from a negative position runs up to
// 1, and one from past 32761, the last stop below 32768, wraps round through
// the negatives to 1 as well; the stop is found at once here so that one byte
// never costs 32,000 steps.
void tab() {
  const int from = wrap16(view_state.pixelx + 1);  // a tab moves at least one cell
  if (from <= 0) {
    view_state.pixelx = 1;
    return;
  }
  const int stop = from + (9 - from % 8) % 8;
  view_state.pixelx = stop > INT16_MAX ? int16_t{1} : wrap16(stop);
}

// Cursor up and down into a neighbouring column keep the cell within the
// column, unlike a line feed.
void up_one_row() {
  view_state.pixely = wrap16(view_state.pixely - 1);
  if (view_state.pixely >= 0) return;
  view_state.pixely = kLastRow;
  view_state.xmin = wrap16(view_state.xmin - kColumnStride);
  view_state.pixelx = wrap16(view_state.pixelx - kColumnStride);
  if (view_state.xmin < 0) {  // there is no column before the first: home instead
    view_state.xmin = 0;
    view_state.pixely = 0;
    view_state.pixelx = 0;
  }
}

void down_one_row() {
  view_state.pixely = wrap16(view_state.pixely + 1);
  if (view_state.pixely <= kLastRow) return;
  to_next_column_top();
  view_state.pixelx = wrap16(view_state.pixelx + kColumnStride);
}

void right_one_within_column() {
  view_state.pixelx = wrap16(view_state.pixelx + 1);
  const int16_t last = wrap16(view_state.xmin + kLastCell);
  if (view_state.pixelx > last) view_state.pixelx = last;
}

void save_position() {
  state.vgacrow = view_state.pixely;
  state.vgaccol = view_state.pixelx;
}

void restore_position() {
  view_state.pixelx = state.vgaccol;
  view_state.pixely = state.vgacrow;
}

// --- The console clear -----------------------------------------------------

// ESC [ 2 J. On the PC the console's clear asked the video BIOS to scroll the
// text window blank, and the BIOS did that on whatever screen was shown: in
// mode 13h it filled the window's area with the console's attribute as a
// pixel colour, white (15), over the miniature. Here the console's clear
// blanks the text screen's memory, which mode 13h does not display, so the
// miniature is left as it is: most art files clear the screen before they
// draw, and their pictures should not come out on white.
void clear_console() { platform::console::clear_window(); }

// --- Select graphic rendition ----------------------------------------------

// What each parameter does is in common_controls.h, which the view's
// drawing loop shares.

// A parameter of no, one or two digits, which is nearly every one, read
// without a loop whose end would be guessed wrong; longer ones as
// vgaascbin reads them. The two bytes after `s` must lie in the buffer.
const uint8_t* short_parameter(const uint8_t* s, int16_t* n) {
  const unsigned d0 = static_cast<unsigned>(s[0] - '0');
  const unsigned d1 = static_cast<unsigned>(s[1] - '0');
  const unsigned d2 = static_cast<unsigned>(s[2] - '0');
  if (d0 <= 9 && d1 <= 9 && d2 <= 9) return vgaascbin(s, n);
  const bool one = d0 <= 9;
  const bool two = one && d1 <= 9;
  *n = static_cast<int16_t>(two ? d0 * 10 + d1 : (one ? d0 : 0));
  return s + one + two;
}

void select_graphic_rendition() {
  const uint8_t* bufptr = &state.vgabuffer[kFirstParameter];
  const uint8_t* const last_short = &state.vgabuffer[kBufferBytes - 3];
  uint8_t colours = detail::packed_colours(view_state);
  for (;;) {
    int16_t n = 0;  // an empty parameter reads as 0
    bufptr = bufptr <= last_short ? short_parameter(bufptr, &n) : vgaascbin(bufptr, &n);
    colours = detail::with_rendition(colours, n);
    if (*bufptr != ';') break;
    ++bufptr;
  }
  detail::unpack_colours(view_state, colours);
}

// --- Cursor position -------------------------------------------------------

// A parameter of 0 is taken as it stands and puts the cursor at -1; the row
// always counts within the current column, the column from the screen's left
// edge, and xmin never changes.
void cursor_position() {
  int16_t row = 0;
  int16_t col = 0;
  const uint8_t* bufptr = vgaascbin(&state.vgabuffer[kFirstParameter], &row);
  if (*bufptr != ';') {  // ESC [ row H
    view_state.pixelx = view_state.xmin;
    view_state.pixely = wrap16(row - 1);
    return;
  }
  ++bufptr;
  if (!vgabindigit(*bufptr)) return;  // ESC [ row ; H and ESC [ row ; ; ... H move nothing
  vgaascbin(bufptr, &col);            // parameters after the column are ignored
  view_state.pixelx = wrap16(col - 1);
  view_state.pixely = wrap16(row - 1);
}

int16_t first_parameter() {
  int16_t n = 0;
  vgaascbin(&state.vgabuffer[kFirstParameter], &n);
  return n;
}

// --- The four states -------------------------------------------------------

void plain_text(int16_t c) {
  switch (c) {
    case 0:    // NUL
    case 12:   // form feed: no page to eject on a miniature
      break;
    case 8:    // backspace
    case 127:  // delete: both step back without erasing, never out of the column
      step_left_within_column();
      break;
    case 9: tab(); break;
    case 10: detail::line_feed(view_state); break;      // always back to the column's left edge too
    case 13: view_state.pixelx = view_state.xmin; break;      // the view's text reading removes these
    case kEsc:
      state.vgabuffer[0] = low_byte(c);
      state.vgacnt = kEscapeSeen;
      break;
    default: view_state.show = 1; break;                // every other code is a glyph, controls included
  }
}

void escape_seen(int16_t c) {
  switch (c) {
    case '[':
      state.vgabuffer[1] = low_byte(c);
      state.vgacnt = kSequenceOpened;
      break;
    case kEsc: view_state.show = 1; break;  // one ESC is drawn as a glyph; the last may still open
    default:                          // no sequence after all: the ESC is dropped, the byte drawn
      view_state.show = 1;
      state.vgacnt = kPlainText;
      break;
  }
}

// The byte right after ESC [. A digit starts the parameters; any other byte
// ends the sequence at once and is never drawn.
void sequence_opened(int16_t c) {
  if (vgabindigit(c)) {
    state.vgabuffer[kFirstParameter] = low_byte(c);
    state.vgacnt = kReadingParameters;
    return;
  }
  state.vgacnt = kPlainText;
  switch (c) {
    case 'A': up_one_row(); break;  // from row 0 to the previous column's last row
    case 'B': down_one_row(); break;  // from row 98 to the next column's first row
    case 'C': right_one_within_column(); break;
    case 'D': step_left_within_column(); break;
    case 'F':
    case 'H':  // home is the screen's top left, whatever the column
      view_state.pixelx = 0;
      view_state.pixely = 0;
      break;
    case 'K': break;  // erase to end of line: nothing to erase on a picture being built
    case 's': save_position(); break;
    case 'u': restore_position(); break;  // xmin stays: the cell may lie in another column
    default: break;  // ";", "?", "m", "J" and the rest: dropped, nothing is reset
  }
}

// The final byte of a sequence with parameters, held in the buffer behind them.
void carry_out(int16_t final_byte) {
  switch (final_byte) {
    // The counted moves are not bounded and never carry into another column.
    case 'A': view_state.pixely = wrap16(view_state.pixely - first_parameter()); break;
    case 'B': view_state.pixely = wrap16(view_state.pixely + first_parameter()); break;
    case 'C': view_state.pixelx = wrap16(view_state.pixelx + first_parameter()); break;
    case 'D': view_state.pixelx = wrap16(view_state.pixelx - first_parameter()); break;
    case 'F':
    case 'H':
    case 'f':
    case 'h': cursor_position(); break;
    case 'J':  // only the whole-screen erase
      if (first_parameter() == 2) clear_console();
      break;
    case 'm': select_graphic_rendition(); break;
    default: break;  // "E", "K", "s", "u" and the rest: dropped
  }
}

void reading_parameters(int16_t c) {
  if (is_parameter_byte(c)) {
    state.vgabuffer[state.vgacnt] = low_byte(c);
    state.vgacnt = wrap16(state.vgacnt + 1);
    if (state.vgacnt == kBufferBytes) state.vgacnt = kPlainText;  // full: the whole sequence is dropped
    return;
  }
  // Behind the parameters the final byte ends the last run of digits.
  state.vgabuffer[state.vgacnt] = low_byte(c);
  state.vgacnt = kPlainText;
  carry_out(c);
}

}  // namespace

void detail::interpret(int16_t c) {
  switch (state.vgacnt) {
    case kPlainText: plain_text(c); break;
    case kEscapeSeen: escape_seen(c); break;
    case kSequenceOpened: sequence_opened(c); break;
    default: reading_parameters(c); break;  // kReadingParameters to 255
  }
}

namespace {

// How many bytes from `text` on, at most `limit`, are parameter bytes;
// `readable` bytes may be looked at (at least `limit`). Sixteen are looked
// at a time where the machine can: a run of parameters is a few bytes long
// and of any length, so a loop would guess its end wrong at every sequence.
int parameter_run(const uint8_t* text, int limit, int readable) {
  int run = 0;
#if defined(__SSE2__)
  while (readable - run >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + run));
    // Bytes from 128 on are negative here and fail the first test.
    const __m128i digits = _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8('0' - 1)),
                                         _mm_cmplt_epi8(bytes, _mm_set1_epi8('9' + 1)));
    const __m128i parameters = _mm_or_si128(digits, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(';')));
    const auto found = static_cast<unsigned>(_mm_movemask_epi8(parameters));
    const int in_row = __builtin_ctz(~found | 0x10000u);
    run += in_row;
    if (in_row < 16 || run >= limit) return run < limit ? run : limit;
  }
#endif
  (void)readable;
  while (run < limit && (detail::kByteClass[text[run]] & detail::kParameterByte)) ++run;
  return run;
}

}  // namespace

int interpret_controls(const uint8_t* text, int count) {
  // The open sequence's length is held in a register here: the stores into
  // the buffer would otherwise have it read back from memory at every byte.
  int16_t held = state.vgacnt;
  int taken = 0;
  while (taken < count) {
    const uint8_t c = text[taken];
    const auto code = static_cast<int16_t>(static_cast<int8_t>(c));
    switch (held) {
      case kPlainText:  // the controls never draw
        if (detail::kByteClass[c] & detail::kGlyphInPlainText) {
          state.vgacnt = kPlainText;
          return taken;
        }
        ++taken;
        if (c == kEsc) {
          state.vgabuffer[0] = c;
          held = kEscapeSeen;
          // Nearly every sequence opens with ESC [ and a digit: taken
          // together here rather than through the states one by one.
          if (count - taken >= 2 && text[taken] == '[' && vgabindigit(text[taken + 1])) {
            state.vgabuffer[1] = '[';
            state.vgabuffer[kFirstParameter] = text[taken + 1];
            held = kReadingParameters;
            taken += 2;
          }
          continue;
        }
        plain_text(code);
        continue;
      case kEscapeSeen:
        ++taken;
        if (c == '[') {
          state.vgabuffer[1] = c;
          held = kSequenceOpened;
          continue;
        }
        state.vgacnt = kEscapeSeen;
        escape_seen(code);  // draws the byte, and stays open on a second ESC
        return taken;
      case kSequenceOpened:
        ++taken;
        if (vgabindigit(c)) {
          state.vgabuffer[kFirstParameter] = c;
          held = kReadingParameters;
          continue;
        }
        state.vgacnt = kSequenceOpened;
        sequence_opened(code);  // never draws, and ends the sequence
        held = kPlainText;
        continue;
      default: {
        // The parameters run on to the final byte, or until the buffer is
        // full or the bytes at hand end.
        const int room = kBufferBytes - held;
        const int end = count - taken < room ? count : taken + room;
        const int run = parameter_run(text + taken, end - taken, count - taken);
        // A run is a few bytes: copied sixteen at a time where they fit,
        // which may bring bytes beyond it into the buffer, where nothing
        // reads them (the final byte comes next, and parsing ends there).
        if (run <= 16 && held + 16 <= kBufferBytes && count - taken >= 16)
          std::memcpy(&state.vgabuffer[held], text + taken, 16);
        else
          std::memcpy(&state.vgabuffer[held], text + taken, static_cast<std::size_t>(run));
        held = static_cast<int16_t>(held + run);
        taken += run;
        if (held == kBufferBytes) {  // full: the whole sequence is dropped
          held = kPlainText;
          continue;
        }
        if (taken == count) break;
        // The final byte, stored behind the parameters where it ends the
        // last run of digits.
        const uint8_t final_byte = text[taken++];
        state.vgabuffer[held] = final_byte;
        state.vgacnt = kPlainText;
        carry_out(static_cast<int16_t>(static_cast<int8_t>(final_byte)));
        held = kPlainText;
        continue;
      }
    }
  }
  state.vgacnt = held;
  return taken;
}

const uint8_t* vgaascbin(const uint8_t* s, int16_t* n) {
  // Summed in 16 bits, which wrap: the low 16 bits of the whole value.
  uint16_t value = 0;
  for (unsigned digit; (digit = static_cast<unsigned>(*s - '0')) <= 9; ++s)
    value = static_cast<uint16_t>(value * 10 + digit);
  *n = static_cast<int16_t>(value);
  return s;
}

int16_t vgabindigit(int16_t c) { return c >= '0' && c <= '9' ? 1 : 0; }

int16_t open_sequence_length() { return state.vgacnt; }

void reset() {
  view_state = {};
  state = {};
  detail::memo = {};
}

}  // namespace ansi
