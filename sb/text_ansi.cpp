#include "sb/text_ansi.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace sb {
namespace {

constexpr uint8_t kEsc = 27;
constexpr uint8_t kEndOfText = 26;  // Ctrl+Z: DOS's end of a text file
constexpr uint8_t kBlank = ' ';
constexpr uint8_t kLightGreyOnBlack = 0x07;
constexpr int kLastCol0 = kPageCols - 1;
constexpr int kTabStride = 8;
constexpr int kMaxParameters = 16;     // more are read into a spare slot and dropped
constexpr int kParameterCeiling = 9999;  // larger numbers stay at this
constexpr uint8_t kBlinkBit = 0x80;
constexpr uint8_t kBright = 0x08;

using Row = std::array<uint8_t, kPageCols * 2>;

// Done: the text has ended or been cut, and every byte is ignored.
enum class Phase : uint8_t { Text, Escape, Sequence, Done };

struct {
  std::vector<Row> rows;  // created when a cell of theirs is written or erased
  int row0 = 0, col0 = 0;
  bool wrap_due = false;  // the last column was written; the next glyph starts a row
  int saved_row0 = 0, saved_col0 = 0;
  // The rendition: colours in the PC's text colour numbers 0-7.
  uint8_t foreground = 7, background = 0;
  bool bold = false, blink = false, reverse = false;
  uint8_t attribute = kLightGreyOnBlack;  // the five above, as a cell gets them
  Phase phase = Phase::Text;
  std::array<int, kMaxParameters + 1> parameters = {};  // the last one is the spare
  int parameter_count = 0;  // parameters begun so far; 0 before the first byte
  bool private_sequence = false;  // "?", "=", "<", ">" or an intermediate byte
  bool question_mark_first = false;  // the sequence began ESC [ ?
  // What the file's last ESC [ ? 33 h or l asked of the blink bit.
  std::optional<bool> ice_asked;
  bool ended = false;
  bool cut = false;
  // A decoded picture shown in place of `rows`; empty for ANSI.
  int picture_cols = 0, picture_rows = 0;
  std::vector<uint8_t> picture_cells;
} state = {};

Row blank_row(uint8_t attribute) {
  Row row;
  for (int col0 = 0; col0 < kPageCols; ++col0) {
    row[col0 * 2] = kBlank;
    row[col0 * 2 + 1] = attribute;
  }
  return row;
}

// --- The page ----------------------------------------------------------------

// Every move that can take the cursor down ends here: past the limit the
// layout stops, whatever the rest of the file holds.
void move_to_row(int row0) {
  if (row0 >= kRowLimit) {
    state.cut = true;
    state.phase = Phase::Done;
    return;
  }
  state.row0 = row0;
}

Row& cursor_row() {
  if (state.row0 >= static_cast<int>(state.rows.size()))
    state.rows.resize(state.row0 + 1, blank_row(kLightGreyOnBlack));
  return state.rows[state.row0];
}

void erase_cells(Row& row, int from_col0, int to_col0) {
  for (int col0 = from_col0; col0 <= to_col0; ++col0) {
    row[col0 * 2] = kBlank;
    row[col0 * 2 + 1] = state.attribute;
  }
}

// Text wraps after column 80, but only when the next glyph comes: art files
// hold both rows of 80 cells that run on into the next and rows of 80 cells
// ended by CR LF, and wrapping at once (as ANSI.SYS did) would put a blank
// row after each of the latter. Any cursor movement in between cancels the
// wrap; a colour change does not.
void put_glyph(uint8_t c) {
  if (state.wrap_due) {
    state.wrap_due = false;
    state.col0 = 0;
    move_to_row(state.row0 + 1);
    if (state.cut) return;
  }
  // Everything is read before the cell is written: a byte store may alias
  // any of the state, and reloading it all after each cell halves the speed.
  const int col0 = state.col0;
  const uint8_t attribute = state.attribute;
  uint8_t* cell = cursor_row().data() + col0 * 2;
  cell[0] = c;
  cell[1] = attribute;
  if (col0 == kLastCol0) state.wrap_due = true;
  else state.col0 = col0 + 1;
}

// --- Select graphic rendition ----------------------------------------------

// ANSI orders its colours black, red, green, yellow, blue, magenta, cyan,
// white (red in bit 0); the PC's text colours have blue in bit 0, red in bit 2.
constexpr std::array<uint8_t, 8> kAnsiToTextColor = {0, 4, 2, 6, 1, 5, 3, 7};

// Reverse swaps the two colours; bold stays with whatever is in front, as
// the attribute's intensity bit belongs to the foreground.
void compose_attribute() {
  const uint8_t front = state.reverse ? state.background : state.foreground;
  const uint8_t back = state.reverse ? state.foreground : state.background;
  state.attribute = static_cast<uint8_t>(front | (state.bold ? kBright : 0) | (back << 4) |
                                         (state.blink ? kBlinkBit : 0));
}

void apply_rendition(int n) {
  switch (n) {
    case 0:  // also an empty parameter: the console's colours
      state.foreground = 7;
      state.background = 0;
      state.bold = state.blink = state.reverse = false;
      break;
    case 1: state.bold = true; break;
    case 22: state.bold = false; break;
    case 5:  // slow and
    case 6:  // fast blink: the VGA had one speed
      state.blink = true;
      break;
    case 25: state.blink = false; break;
    case 7: state.reverse = true; break;
    case 27: state.reverse = false; break;
    case 39: state.foreground = 7; break;
    case 49: state.background = 0; break;
    default:
      if (n >= 30 && n <= 37) state.foreground = kAnsiToTextColor[n - 30];
      else if (n >= 40 && n <= 47) state.background = kAnsiToTextColor[n - 40];
      // Underline, italics and the rest have no face on a colour text screen.
      break;
  }
}

void select_graphic_rendition() {
  const int count = std::clamp(state.parameter_count, 1, kMaxParameters);
  for (int i = 0; i < count; ++i) apply_rendition(state.parameters[i]);
  compose_attribute();
}

// --- Erases ------------------------------------------------------------------

// Erased cells take the current attribute, so a coloured background fills
// them, as on the PC.
void erase_in_display(int how) {
  const int first_row0 = how == 0 ? state.row0 + 1 : 0;
  const int last_row0 = how == 1 ? state.row0 - 1 : static_cast<int>(state.rows.size()) - 1;
  for (int row0 = first_row0; row0 <= last_row0 && row0 < static_cast<int>(state.rows.size()); ++row0)
    erase_cells(state.rows[row0], 0, kLastCol0);
  switch (how) {
    case 0: erase_cells(cursor_row(), state.col0, kLastCol0); break;
    case 1: erase_cells(cursor_row(), 0, state.col0); break;
    case 2:  // ANSI.SYS homed the cursor after clearing the screen
      state.row0 = 0;
      state.col0 = 0;
      break;
    default: break;
  }
}

void erase_in_line(int how) {
  switch (how) {
    case 0: erase_cells(cursor_row(), state.col0, kLastCol0); break;
    case 1: erase_cells(cursor_row(), 0, state.col0); break;
    case 2: erase_cells(cursor_row(), 0, kLastCol0); break;
    default: break;
  }
}

// --- The three phases --------------------------------------------------------

void tab() { state.col0 = std::min(kLastCol0, (state.col0 / kTabStride + 1) * kTabStride); }

void plain_text(uint8_t c) {
  switch (c) {
    case 7: break;  // the bell: no sound from a picture
    case 8:  // moves, never erases
      state.wrap_due = false;
      state.col0 = std::max(0, state.col0 - 1);
      break;
    case 9:  // stops every 8 columns; past the last one, the last column
      state.wrap_due = false;
      tab();
      break;
    case 10:  // DOS files end lines with CR LF; a lone LF (files copied through Unix) does both
      state.wrap_due = false;
      state.col0 = 0;
      move_to_row(state.row0 + 1);
      break;
    case 13:
      state.wrap_due = false;
      state.col0 = 0;
      break;
    case kEsc: state.phase = Phase::Escape; break;
    default: put_glyph(c); break;  // every other code is a glyph, controls included
  }
}

void escape_seen(uint8_t c) {
  switch (c) {
    case '[':
      state.phase = Phase::Sequence;
      state.parameters = {};
      state.parameter_count = 0;
      state.private_sequence = false;
      state.question_mark_first = false;
      break;
    case kEsc: break;  // the first ESC led nowhere; this one may
    default:           // no sequence after all: the ESC is dropped, the byte is text
      state.phase = Phase::Text;
      plain_text(c);
      break;
  }
}

int count_parameter() { return std::max(state.parameters[0], 1); }  // 0 or none moves one

// The final byte of ESC [ ... .
void carry_out(uint8_t final_byte) {
  if (final_byte != 'm') state.wrap_due = false;
  switch (final_byte) {
    case 'A': state.row0 = std::max(0, state.row0 - count_parameter()); break;  // the page has a top
    case 'B': move_to_row(state.row0 + count_parameter()); break;  // and no bottom before the limit
    case 'C': state.col0 = std::min(kLastCol0, state.col0 + count_parameter()); break;
    case 'D': state.col0 = std::max(0, state.col0 - count_parameter()); break;
    case 'H':
    case 'f':  // row ; column, 1-based, counted from the top of the page
      state.col0 = std::clamp(state.parameters[1], 1, kPageCols) - 1;
      move_to_row(std::max(state.parameters[0], 1) - 1);
      break;
    case 'J': erase_in_display(state.parameters[0]); break;
    case 'K': erase_in_line(state.parameters[0]); break;
    case 'm': select_graphic_rendition(); break;
    case 's':
      state.saved_row0 = state.row0;
      state.saved_col0 = state.col0;
      break;
    case 'u':
      state.row0 = state.saved_row0;
      state.col0 = state.saved_col0;
      break;
    default: break;  // modes (h, l), reports (n) and the rest change nothing on a page
  }
}

// ESC [ ? 33 h and ESC [ ? 33 l: the drawing programs that write iCE
// colours into an ANSI file (PabloDraw among them) turn them on and off
// so, as a terminal of theirs took it. The VGA's blink bit is one switch
// for the whole screen, so the last of them decides for the whole page.
// Every other mode is the terminal's business, not the art's.
void carry_out_private_mode(uint8_t final_byte) {
  constexpr int kIceColoursMode = 33;
  if ((final_byte != 'h' && final_byte != 'l') || state.parameter_count != 1 ||
      state.parameters[0] != kIceColoursMode)
    return;
  state.ice_asked = final_byte == 'h';
}

void reading_sequence(uint8_t c) {
  if (c >= '0' && c <= '9') {
    if (state.parameter_count == 0) state.parameter_count = 1;
    int& n = state.parameters[state.parameter_count - 1];
    n = std::min(kParameterCeiling, n * 10 + (c - '0'));
    return;
  }
  switch (c) {
    case ';':
      // The first ";" closes an empty first parameter as well.
      state.parameter_count = std::min(kMaxParameters + 1, std::max(state.parameter_count, 1) + 1);
      if (state.parameter_count == kMaxParameters + 1) state.parameters[kMaxParameters] = 0;
      return;
    case kEsc: state.phase = Phase::Escape; return;  // a new sequence begins over the old
    default: break;
  }
  if (c >= 0x40 && c <= 0x7E) {
    state.phase = Phase::Text;
    if (!state.private_sequence) carry_out(c);
    else if (state.question_mark_first) carry_out_private_mode(c);
  } else if ((c >= 0x20 && c <= 0x2F) || (c >= 0x3C && c <= 0x3F)) {
    // ESC [ ? 7 h and its kind: terminal modes, not art, but for iCE
    // colours' ESC [ ? 33 h.
    state.question_mark_first = c == '?' && state.parameter_count == 0 && !state.private_sequence;
    state.private_sequence = true;
  } else {  // a control or a high byte breaks the sequence off and is text
    state.phase = Phase::Text;
    plain_text(c);
  }
}

}  // namespace

void text_ansiout(uint8_t c) {
  // Most bytes of a file are glyphs in plain text: straight to the page.
  if (c >= ' ' && state.phase == Phase::Text) {
    put_glyph(c);
    return;
  }
  if (c == kEndOfText && state.phase != Phase::Done) {
    state.ended = true;
    state.phase = Phase::Done;
    return;
  }
  switch (state.phase) {
    case Phase::Text: plain_text(c); break;
    case Phase::Escape: escape_seen(c); break;
    case Phase::Sequence: reading_sequence(c); break;
    case Phase::Done: break;
  }
}

int page_rows() {
  if (state.picture_cols > 0) return std::max(1, state.picture_rows);
  return std::max(1, static_cast<int>(state.rows.size()));
}

int page_cols() { return state.picture_cols > 0 ? state.picture_cols : kPageCols; }

const uint8_t* page_row(int row0) {
  static const Row kBlankRow = blank_row(kLightGreyOnBlack);
  if (state.picture_cols > 0) {
    if (row0 >= state.picture_rows) return kBlankRow.data();  // an empty picture's one row: 80 blanks
    return state.picture_cells.data() + static_cast<size_t>(row0) * static_cast<size_t>(state.picture_cols) * 2;
  }
  return row0 < static_cast<int>(state.rows.size()) ? state.rows[row0].data() : kBlankRow.data();
}

int cursor_row0() { return state.row0; }
int cursor_col0() { return state.col0; }
uint8_t current_attribute() { return state.attribute; }
bool text_ended() { return state.ended; }
bool rows_cut() { return state.cut; }
std::optional<bool> ice_colours_asked() { return state.ice_asked; }

uint8_t* picture_page(int cols, int rows) {
  state.picture_cols = cols;
  state.picture_rows = rows;
  state.picture_cells.resize(static_cast<size_t>(cols) * static_cast<size_t>(rows) * 2);
  state.phase = Phase::Done;
  return state.picture_cells.data();
}

void reset() {
  std::vector<Row> rows = std::move(state.rows);
  std::vector<uint8_t> picture_cells = std::move(state.picture_cells);
  rows.clear();  // the capacity stays for the next file
  picture_cells.clear();
  state = {};
  state.rows = std::move(rows);
  state.picture_cells = std::move(picture_cells);
}

}  // namespace sb
