#include "sb/text_ansi.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "formats/page_cursor.h"
#include "pc/ansi_colours.h"
#include "sb/page.h"
#include "sb/picture_page.h"

namespace sb {
namespace {

constexpr uint8_t kEsc = 27;
constexpr uint8_t kEndOfTune = 14;  // Ctrl+N: BBS terminals' end of a piece of ANSI music
constexpr uint8_t kBlank = ' ';
constexpr uint8_t kLightGreyOnBlack = 0x07;
constexpr int kMaxParameters = 16;     // more are read into a spare slot and dropped
constexpr int kParameterCeiling = 9999;  // larger numbers stay at this
constexpr uint8_t kBright = 0x08;
// A tune's text is kept up to this many bytes; the rest of it is skipped
// like the rest, so a file that never ends its tune costs no memory.
constexpr size_t kMostTuneBytes = 4096;

// The rendition in the PC's text colour numbers: the foreground 0-15 (the
// 256-colour codes 8-15 are the bright ones), the background 0-7, and the
// switches.
struct Rendition {
  uint8_t foreground = 7, background = 0;
  bool bold = false, blink = false, reverse = false;
};

// A colour of 24 bits or of the 256, or none; none is all zeros, so that
// the pen's bytes alone tell what it holds (see met_before).
struct OwnColour {
  formats::Colour colour{};
  bool set = false;
  explicit operator bool() const { return set; }
  const formats::Colour& operator*() const { return colour; }
  void reset() { *this = OwnColour{}; }
  OwnColour& operator=(formats::Colour c) {
    colour = c;
    set = true;
    return *this;
  }
};

// What the colour sequences read and write, side by side: the first 16
// bytes are all that ESC [ ... m and ESC [ ... t read, the rest what they
// leave for the cells. A sequence met before over the same 16 bytes leaves
// the same pen (met_before).
struct Pen {
  // The rendition in text colours, and the colours of 24 bits or of the
  // 256 that stand in for them.
  Rendition rendition;
  // The 24-bit colours came from PabloDraw's ESC [ 0|1 ; r ; g ; b t.
  bool foreground_by_t = false, background_by_t = false;
  // iCE colours, as the record asks or the file's ESC [ ? 33 h or l after
  // it: how many backgrounds a colour of its own may come nearest to.
  bool ice = false;
  OwnColour true_foreground, true_background;
  uint8_t attribute = kLightGreyOnBlack;  // all of the above, as a cell gets them
  TrueColours cell_colours{};             // and its exact colours
};
constexpr size_t kPenKeyBytes = 16;
static_assert(offsetof(Pen, attribute) == kPenKeyBytes && sizeof(Pen) == 24 && alignof(Pen) == 1 &&
              std::is_trivially_copyable_v<Pen>);

// Done: the text has ended or been cut, and every byte is ignored. Tune:
// inside a piece of music, up to its Ctrl-N.
enum class Phase : uint8_t { Text, Escape, Sequence, Tune, Done };

struct {
  // The page laid out onto, as wide as the cursor's `cols` but never less
  // than 80; its rows are made as a cell of theirs is written or erased.
  Page* page = &sb::page();
  // Where the text wraps and how, the row limit, the end of the text: the
  // cursor the stream formats' page drives as well. It wraps at once, as
  // DOS's console did (see put_glyph).
  formats::PageCursor cursor{.cols = kPageCols, .row_limit = kRowLimit};
  int saved_row0 = 0, saved_col0 = 0;
  Pen pen;
  bool record_ice = false;  // whether the record asks for iCE colours
  Phase phase = Phase::Text;
  std::array<int, kMaxParameters + 1> parameters = {};  // the last one is the spare
  int parameter_count = 0;  // parameters begun so far; 0 before the first byte
  bool private_sequence = false;  // "?", "=", "<", ">" or an intermediate byte
  bool question_mark_first = false;  // the sequence began ESC [ ?
  // What the file's last ESC [ ? 33 h or l asked of the blink bit.
  std::optional<bool> ice_asked;
  bool keep_tunes = false;
  std::string tune;  // the one being read
  std::vector<std::string> tunes;
} state = {};

// --- Colours -------------------------------------------------------------------

using platform::kAnsiToTextColour;  // ESC [ 31 m is text colour 4

// Colours 16 to 255 of the 256-colour codes, as every 256-colour terminal
// draws them: a 6 x 6 x 6 cube, then 24 greys.
formats::Colour colour_of_256(int n) {
  if (n >= 232) {
    const auto grey = static_cast<uint8_t>(8 + 10 * (n - 232));
    return {grey, grey, grey};
  }
  const int cube = n - 16;
  const auto level = [](int step) { return static_cast<uint8_t>(step == 0 ? 0 : 55 + 40 * step); };
  return {level(cube / 36), level(cube / 6 % 6), level(cube % 6)};
}

// Reverse swaps the two colours; bold stays with whatever is in front, as
// the attribute's intensity bit belongs to the foreground.
uint8_t text_attribute(const Rendition& r) {
  const uint8_t front = r.reverse ? r.background : r.foreground;
  const uint8_t back = r.reverse ? r.foreground : r.background;
  return static_cast<uint8_t>((front | (r.bold ? kBright : 0)) | (back | (r.blink ? kBright : 0)) << 4);
}

// The same with the colours of their own: one shows on the page as the
// nearest text colour, a background as the nearest of the 8 unless iCE
// colours give all 16.
void compose_attribute() {
  state.pen.cell_colours = {};
  if (!state.pen.true_foreground && !state.pen.true_background) {  // nearly every file, nearly always
    state.pen.attribute = text_attribute(state.pen.rendition);
    return;
  }
  auto front = std::pair(state.pen.rendition.foreground, state.pen.true_foreground);
  auto back = std::pair(state.pen.rendition.background, state.pen.true_background);
  if (state.pen.rendition.reverse) std::swap(front, back);
  const bool ice = state.pen.ice;
  const Rendition& r = state.pen.rendition;
  const uint8_t front_number = front.second ? nearest_text_colour(*front.second)
                                             : static_cast<uint8_t>(front.first | (r.bold ? kBright : 0));
  // Bit 3 of the background's number is the attribute's blink bit.
  const uint8_t back_number = !back.second ? static_cast<uint8_t>(back.first | (r.blink ? kBright : 0))
                              : ice         ? nearest_text_colour(*back.second)
                                            : nearest_text_background(*back.second);
  state.pen.attribute = static_cast<uint8_t>(front_number | back_number << 4);
  state.pen.cell_colours = {front.second ? *front.second : text_colour(front_number),
                            back.second ? *back.second : text_colour(ice ? back_number : back_number & 0x07), true};
}

// --- The page ----------------------------------------------------------------

// Every move that can take the cursor down ends here: past the limit the
// layout stops, whatever the rest of the file holds.
void move_to_row(int row0) {
  if (!formats::cursor_to_row(state.cursor, row0)) state.phase = Phase::Done;
}

// Where the current exact colours go for cells of row `row0` from column
// `col0`: nullptr when the row has none and is to have none.
inline TrueColours* true_colours_to_write(int row0, int col0) {
  return state.page->true_colours_to_write(row0, col0, state.pen.cell_colours.set);
}

void erase_cells(int row0, int from_col0, int to_col0) {
  if (to_col0 < from_col0) return;
  state.page->make_rows_to(row0);
  const auto count = static_cast<size_t>(to_col0 - from_col0 + 1);
  const uint8_t attribute = state.pen.attribute;
  uint8_t* cell = state.page->cell(row0, from_col0);
  for (size_t i = 0; i < count; ++i) {
    cell[i * 2] = kBlank;
    cell[i * 2 + 1] = attribute;
  }
  if (TrueColours* colours = true_colours_to_write(row0, from_col0))
    std::fill_n(colours, count, state.pen.cell_colours);
}

// A glyph written in the last column takes the cursor on to the start of
// the next row at once, as DOS's console did: a CR LF that follows gives
// an empty row, and the art of the time was drawn for it (ESC [ A ESC [ 79 C
// reaches the last column, ESC [ 3 C then goes on in the next row).
void put_glyph(uint8_t c) {
  // A byte store may alias any of the state: everything the cell needs is
  // read first, and the common cell of text colours takes no more.
  const int row0 = state.cursor.row0, col0 = state.cursor.col0, cols = state.cursor.cols;
  const uint8_t attribute = state.pen.attribute;
  Page& page = *state.page;
  page.make_rows_to(row0);
  uint8_t* cell = page.cell(row0, col0);
  if (!formats::cursor_past_glyph<formats::Wrap::AtOnce>(state.cursor, row0, col0, cols)) state.phase = Phase::Done;
  cell[0] = c;
  cell[1] = attribute;
  if (TrueColours* colours = true_colours_to_write(row0, col0)) *colours = state.pen.cell_colours;
}

// The tests of eight bytes at a time here and in met_before take a
// word's first byte as its lowest, and a 16-bit cell's glyph as its low
// byte.
static_assert(std::endian::native == std::endian::little);

// Sixteen bytes as one value, GCC's and Clang's vectors: SSE2 registers on
// the PC, plain words elsewhere.
using Bytes16 = uint8_t __attribute__((vector_size(16)));
using Words2 = uint64_t __attribute__((vector_size(16)));

// The first 2 * count bytes of 16 set, for count 0 to 8.
constexpr auto kFirstCells = [] {
  std::array<std::array<uint8_t, 16>, 9> masks{};
  for (size_t count = 0; count < masks.size(); ++count)
    for (size_t at = 0; at < 2 * count; ++at) masks[count][at] = 0xFF;
  return masks;
}();

// Eight cells from `cell`, the first `count` of them (0 to 8) the glyphs
// of `glyphs`' bytes in `attribute`, the rest as they were: one read and one
// write of 16 bytes whatever the count, as a run of glyphs between a
// drawing's sequences is two or three long and its length would be guessed
// wrong as often as right. The page has Page::kCellSlackBytes behind its
// last row for the cells past the page.
void put_cells(uint8_t* cell, uint64_t glyphs, uint8_t attribute, size_t count) {
  // Into the vector straight from the word: through memory, the word's
  // store and the vector's wider read would stall.
  const auto bytes = reinterpret_cast<Bytes16>(Words2{glyphs, 0});
  const Bytes16 attributes = Bytes16{} + attribute;
  const Bytes16 cells = __builtin_shufflevector(bytes, attributes, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22,
                                                7, 23);  // a glyph, its attribute, ...
  Bytes16 before, mask;
  std::memcpy(&before, cell, sizeof before);
  std::memcpy(&mask, kFirstCells[count].data(), sizeof mask);
  const Bytes16 after = (cells & mask) | (before & ~mask);
  std::memcpy(cell, &after, sizeof after);
}

// The glyphs (the space and above) of the `left` bytes from `at`, up to
// `room` of them, written from `cell` on in `attribute`; returns how many.
// Eight bytes are tested at a time: a byte below the space sets its top bit
// in `below` (borrows from a lower byte may set more of them, but the
// lowest is always exact). Fewer than eight at the buffer's end are taken
// one by one.
size_t put_glyphs(const uint8_t* at, size_t left, size_t room, uint8_t attribute, uint8_t* cell) {
  constexpr uint64_t kSpaces = 0x2020202020202020u, kTopBits = 0x8080808080808080u;
  size_t glyphs = 0;
  while (left - glyphs >= 8) {
    uint64_t word;
    std::memcpy(&word, at + glyphs, sizeof word);
    const uint64_t below = (word - kSpaces) & ~word & kTopBits;
    const size_t count = std::min(static_cast<size_t>(std::countr_zero(below)) / 8, room - glyphs);  // 8 for none
    put_cells(cell + glyphs * 2, word, attribute, count);
    glyphs += count;
    if (count < 8 || glyphs == room) return glyphs;
  }
  const auto attribute_above = static_cast<uint16_t>(attribute << 8);
  for (; glyphs < std::min(room, left) && at[glyphs] >= kBlank; ++glyphs) {
    const auto glyph_cell = static_cast<uint16_t>(at[glyphs] | attribute_above);
    std::memcpy(cell + glyphs * 2, &glyph_cell, sizeof glyph_cell);
  }
  return glyphs;
}

// A run of glyphs from `at`, as put_glyph puts them one by one, but up to
// the end of the cursor's row at a time: the row is made, the attribute and
// the cursor read and the wrap tested once for the whole run. Returns where
// the run stopped: at `end`, at a byte below the space (a control, ESC or
// byte 26), or past the row's last column.
const uint8_t* put_glyph_run(const uint8_t* at, const uint8_t* end) {
  const int row0 = state.cursor.row0, col0 = state.cursor.col0, cols = state.cursor.cols;
  const uint8_t attribute = state.pen.attribute;
  Page& page = *state.page;
  page.make_rows_to(row0);
  const auto room = static_cast<size_t>(cols - col0);
  // Locals only from here: a byte store may alias the state.
  uint8_t* cell = page.cell(row0, col0);
  const size_t glyphs = put_glyphs(at, static_cast<size_t>(end - at), room, attribute, cell);
  if (TrueColours* colours = true_colours_to_write(row0, col0)) {
    const TrueColours colours_now = state.pen.cell_colours;  // a local, which the stores cannot change
    std::fill_n(colours, glyphs, colours_now);
  }
  if (glyphs < room) {
    state.cursor.col0 = col0 + static_cast<int>(glyphs);
  } else {
    state.cursor.col0 = 0;
    move_to_row(row0 + 1);
  }
  return at + glyphs;
}

// --- Select graphic rendition ----------------------------------------------

// ESC [ 38 ; 5 ; n m and 48 ; 5 ; n: colours 0 to 15 are the text colours
// (the bright backgrounds, which an attribute holds only as blinking, as
// colours of their own); 16 to 255 the terminals' cube and greys.
void select_256_colour(bool foreground, int n) {
  if (n < 0 || n > 255) return;
  const uint8_t text = static_cast<uint8_t>(kAnsiToTextColour[n & 7] | (n & 8));
  if (foreground) {
    state.pen.true_foreground.reset();
    if (n < 16) state.pen.rendition.foreground = text;
    else state.pen.true_foreground = colour_of_256(n);
    return;
  }
  state.pen.true_background.reset();
  if (n < 8) state.pen.rendition.background = text;
  else state.pen.true_background = n < 16 ? text_colour(text) : colour_of_256(n);
}

void select_24_bit_colour(bool foreground, int red, int green, int blue, bool by_t = false) {
  const auto channel = [](int v) { return static_cast<uint8_t>(std::min(v, 255)); };
  const formats::Colour colour{channel(red), channel(green), channel(blue)};
  (foreground ? state.pen.true_foreground : state.pen.true_background) = colour;
  (foreground ? state.pen.foreground_by_t : state.pen.background_by_t) = by_t;
}

// One rendition from parameter `i` on; returns how many parameters it took.
int apply_rendition(int i, int count) {
  const int n = state.parameters[i];
  // The colours first, as most renditions of a drawing are: two tests of
  // a range ahead of the jump through the switch, which a processor seldom
  // guesses right.
  if (static_cast<unsigned>(n - 30) < 8) {
    state.pen.rendition.foreground = kAnsiToTextColour[n - 30];
    state.pen.true_foreground.reset();
    return 1;
  }
  if (static_cast<unsigned>(n - 40) < 8) {
    state.pen.rendition.background = kAnsiToTextColour[n - 40];
    state.pen.true_background.reset();
    return 1;
  }
  switch (n) {
    case 0:  // also an empty parameter: the console's colours
      state.pen.rendition.foreground = 7;
      state.pen.rendition.background = 0;
      state.pen.true_foreground.reset();
      state.pen.true_background.reset();
      state.pen.rendition.bold = state.pen.rendition.blink = state.pen.rendition.reverse = false;
      break;
    case 1:
      state.pen.rendition.bold = true;
      // PabloDraw writes a bright text colour over one of its 24-bit
      // foregrounds as bold alone: the text colour takes its place.
      if (state.pen.foreground_by_t) state.pen.true_foreground.reset();
      break;
    case 22: state.pen.rendition.bold = false; break;
    case 5:  // slow and
    case 6:  // fast blink: the VGA had one speed
      state.pen.rendition.blink = true;
      // And PabloDraw writes a blinking (or bright) background over one of
      // its 24-bit backgrounds so: the text colour takes its place.
      if (state.pen.background_by_t) state.pen.true_background.reset();
      break;
    case 25: state.pen.rendition.blink = false; break;
    case 7: state.pen.rendition.reverse = true; break;
    case 27: state.pen.rendition.reverse = false; break;
    case 39:
      state.pen.rendition.foreground = 7;
      state.pen.true_foreground.reset();
      break;
    case 49:
      state.pen.rendition.background = 0;
      state.pen.true_background.reset();
      break;
    case 38:  // 38 ; 5 ; n or 38 ; 2 ; r ; g ; b, and 48 alike: xterm's
    case 48:  // colours; a sequence cut short selects nothing
      if (i + 2 < count && state.parameters[i + 1] == 5) {
        select_256_colour(n == 38, state.parameters[i + 2]);
        return 3;
      }
      if (i + 4 < count && state.parameters[i + 1] == 2) {
        select_24_bit_colour(n == 38, state.parameters[i + 2], state.parameters[i + 3], state.parameters[i + 4]);
        return 5;
      }
      return count - i;
    default: break;  // underline, italics and the rest have no face on a colour text screen
  }
  return 1;
}

void select_graphic_rendition() {
  const int count = std::clamp(state.parameter_count, 1, kMaxParameters);
  for (int i = 0; i < count;) i += apply_rendition(i, count);
  compose_attribute();
}

// ESC [ 0 ; r ; g ; b t (background) and ESC [ 1 ; r ; g ; b t
// (foreground): the 24-bit colours that PabloDraw and Moebius write.
void select_pablodraw_colour() {
  if (state.parameter_count != 4 || state.parameters[0] > 1) return;
  select_24_bit_colour(state.parameters[0] == 1, state.parameters[1], state.parameters[2], state.parameters[3], true);
  compose_attribute();
}

// --- Erases ------------------------------------------------------------------

// Erased cells take the current attribute, so a coloured background fills
// them, as on the PC.

// Rows `first_row0` to `last_row0` of the page, as far as it has them,
// erased whole: the first as any erase, the others copies of it (a clear
// of the screen erases every row the page has so far).
void erase_rows(int first_row0, int last_row0) {
  last_row0 = std::min(last_row0, state.page->rows_made() - 1);
  if (first_row0 > last_row0) return;
  erase_cells(first_row0, 0, state.page->cols() - 1);
  for (int row0 = first_row0 + 1; row0 <= last_row0; ++row0) state.page->copy_row(first_row0, row0);
}

void erase_in_display(int how) {
  const int last_col0 = state.page->cols() - 1;
  erase_rows(how == 0 ? state.cursor.row0 + 1 : 0, how == 1 ? state.cursor.row0 - 1 : state.page->rows_made() - 1);
  switch (how) {
    case 0: erase_cells(state.cursor.row0, state.cursor.col0, last_col0); break;
    case 1: erase_cells(state.cursor.row0, 0, state.cursor.col0); break;
    case 2:  // ANSI.SYS homed the cursor after clearing the screen
      state.cursor.row0 = 0;
      state.cursor.col0 = 0;
      break;
    default: break;
  }
}

void erase_in_line(int how) {
  const int last_col0 = state.page->cols() - 1;
  switch (how) {
    case 0: erase_cells(state.cursor.row0, state.cursor.col0, last_col0); break;
    case 1: erase_cells(state.cursor.row0, 0, state.cursor.col0); break;
    case 2: erase_cells(state.cursor.row0, 0, last_col0); break;
    default: break;
  }
}

// --- The phases --------------------------------------------------------------

int last_col0() { return state.cursor.cols - 1; }

// BS, TAB, LF, CR and byte 26 as the stream formats take them too
// (formats/page_cursor.h); ESC begins a sequence.
void plain_text(uint8_t c) {
  if (formats::carry_out_text_control(state.cursor, c)) {
    if (formats::cursor_done(state.cursor)) state.phase = Phase::Done;
    return;
  }
  if (c == kEsc) state.phase = Phase::Escape;
  else put_glyph(c);  // every other code is a glyph, controls included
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

// ESC [ M and ESC [ N with no parameters begin a piece of music, as BBS
// terminals played it; the M of ESC [ MF and ESC [ MB is the tune's own.
void begin_tune(uint8_t final_byte) {
  state.phase = Phase::Tune;
  state.tune.clear();
  if (final_byte == 'M') state.tune.push_back('M');
}

void tune_byte(uint8_t c) {
  if (c != kEndOfTune && c != kEsc) {
    if (state.tune.size() < kMostTuneBytes) state.tune.push_back(static_cast<char>(c));
    return;
  }
  // The tune ends at its Ctrl-N. An ESC ends it as well: it is never a
  // note, and a file that does not end its tune goes on drawing.
  if (state.keep_tunes) state.tunes.push_back(std::move(state.tune));
  state.tune.clear();
  state.phase = c == kEsc ? Phase::Escape : Phase::Text;
}

// The final byte of ESC [ ... .
void carry_out(uint8_t final_byte) {
  switch (final_byte) {
    case 'A': state.cursor.row0 = std::max(0, state.cursor.row0 - count_parameter()); break;  // the page has a top
    case 'B': move_to_row(state.cursor.row0 + count_parameter()); break;  // and no bottom before the limit
    case 'C': state.cursor.col0 = std::min(last_col0(), state.cursor.col0 + count_parameter()); break;
    case 'D': state.cursor.col0 = std::max(0, state.cursor.col0 - count_parameter()); break;
    case 'H':
    case 'f':  // row ; column, 1-based, counted from the top of the page
      state.cursor.col0 = std::clamp(state.parameters[1], 1, state.cursor.cols) - 1;
      move_to_row(std::max(state.parameters[0], 1) - 1);
      break;
    case 'J': erase_in_display(state.parameters[0]); break;
    case 'K': erase_in_line(state.parameters[0]); break;
    case 'm': select_graphic_rendition(); break;
    case 't': select_pablodraw_colour(); break;
    case 'M':
    case 'N':
      if (state.parameter_count == 0) begin_tune(final_byte);
      break;
    case 's':
      state.saved_row0 = state.cursor.row0;
      state.saved_col0 = state.cursor.col0;
      break;
    case 'u':
      state.cursor.row0 = state.saved_row0;
      state.cursor.col0 = state.saved_col0;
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
  state.pen.ice = *state.ice_asked;
}

bool is_digit(uint8_t c) { return c >= '0' && c <= '9'; }

// Final bytes of ESC [ ... : "@" to "~".
bool is_final_byte(uint8_t c) { return c >= 0x40 && c <= 0x7E; }

void reading_sequence(uint8_t c) {
  if (is_digit(c)) {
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
  if (is_final_byte(c)) {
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

// --- Colour sequences met before ---------------------------------------------

// A drawing sets its colours with the same few dozen sequences over and
// over, PabloDraw's 24-bit ones among them: what an ESC [ ... m or ESC [
// ... t did to the pen is kept by its bytes and the pen it met, and done
// again without reading its numbers or going through them one by one. An
// answer never changes, so the tables outlive a file.
//
// An ESC [ ... m of text colours alone (no 38 or 48) over a pen of no
// colour of its own sets some parts of the rendition and leaves the
// others, whatever they were: it is kept by its bytes alone, as the parts
// it sets, and a drawing's few hundred of them are all remembered however
// its colours fall before them. The rest are kept with the pen they met.
struct TextColoursMet {
  uint64_t bytes[2] = {};  // the bytes after ESC [ up to and with the "m", zeros after; none empty
  uint64_t set = 0;        // the pen's first eight bytes where the sequence sets them, zeros elsewhere
  uint64_t kept = 0;       // 0xFF for each of those bytes it leaves
};
struct SequenceMet {
  uint64_t bytes[2] = {};   // the bytes after ESC [ up to and with the final byte, zeros after; none empty
  uint64_t before[2] = {};  // the first kPenKeyBytes of the pen met
  Pen after;                // the pen it left
};
// Entries in pairs: a drawing's few hundred sequences would otherwise fall
// on the same entry now and then, and two used in turn would each push the
// other out every time. Two tables of 32 and 64 KB, one for each kind,
// small enough that their lookups seldom wait on memory (see
// docs/PERFORMANCE.md).
constexpr int kTextColourPairBits = 9;
constexpr int kSequencePairBits = 9;
struct {
  alignas(64) std::array<TextColoursMet, 2 << kTextColourPairBits> text_colours;
  alignas(64) std::array<SequenceMet, 2 << kSequencePairBits> sequences;
} met_before = {};

// The top bit of the first byte of `word` that is not a digit, ":" or ";"
// (0x30 to 0x3B), alone; 0 when all are. The lowest byte flagged is exact
// (see put_glyphs).
uint64_t end_of_parameters_in(uint64_t word) {
  constexpr uint64_t kZeros = 0x3030303030303030u, kPastSemicolon = 0x7474747474747474u;
  constexpr uint64_t kTopBits = 0x8080808080808080u;
  const uint64_t values = word - kZeros;
  const uint64_t outside = (values | (values + kPastSemicolon)) & kTopBits;
  return outside & (0 - outside);
}

// An ESC [ sequence of numbers up to 16 bytes long after its bracket, as
// the key it is kept by.
struct SequenceKey {
  uint64_t bytes[2];
  size_t length;  // from the ESC to the final byte, both counted; 0 when longer
  uint8_t final_byte;
};

// The key of the sequence at `at`, which has 18 bytes to read. Both words
// are read and the end taken from either without a branch: a colour of
// PabloDraw's runs into the second, a text colour seldom.
SequenceKey sequence_key(const uint8_t* at) {
  // A word's bytes up to the final byte whose top bit is `end`, the rest
  // zeros (a final byte in the word's last byte shifts the bit out: all).
  const auto through = [](uint64_t word, uint64_t end) { return word & ((end << 1) - 1); };
  SequenceKey key{};
  uint64_t first = 0, second = 0;
  std::memcpy(&first, at + 2, sizeof first);
  std::memcpy(&second, at + 10, sizeof second);
  const uint64_t end_in_first = end_of_parameters_in(first), end_in_second = end_of_parameters_in(second);
  const bool in_first = end_in_first != 0;
  const size_t numbers = in_first ? static_cast<size_t>(std::countr_zero(end_in_first)) / 8
                                  : 8 + static_cast<size_t>(std::countr_zero(end_in_second)) / 8;
  if (!in_first && end_in_second == 0) return key;  // longer than a key holds
  key.bytes[0] = through(first, end_in_first);
  key.bytes[1] = in_first ? 0 : through(second, end_in_second);
  key.length = 3 + numbers;
  key.final_byte = at[2 + numbers];
  return key;
}

uint64_t hash_of(const SequenceKey& key, uint64_t before0, uint64_t before1) {
  const uint64_t mixed = key.bytes[0] ^ key.bytes[1] * 0xC2B2AE3D27D4EB4Fu ^ before0 * 0x165667B19E3779F9u ^
                         before1 * 0x27D4EB2F165667C5u;
  return mixed * 0x9E3779B97F4A7C15u;
}

// The pair of entries an ESC [ ... m of text colours may be kept in.
TextColoursMet* text_colours_pair(const SequenceKey& key) {
  return &met_before.text_colours[(hash_of(key, 0, 0) >> (64 - kTextColourPairBits)) * 2];
}

// The pair of entries a sequence met over the pen `before` may be kept in.
SequenceMet* sequence_pair(const SequenceKey& key, const uint64_t (&before)[2]) {
  return &met_before.sequences[(hash_of(key, before[0], before[1]) >> (64 - kSequencePairBits)) * 2];
}

bool same_bytes(const uint64_t (&kept)[2], const SequenceKey& key) {
  return ((kept[0] ^ key.bytes[0]) | (kept[1] ^ key.bytes[1])) == 0;
}

bool entry_is(const SequenceMet& met, const SequenceKey& key, const uint64_t (&before)[2]) {
  return ((met.bytes[0] ^ key.bytes[0]) | (met.bytes[1] ^ key.bytes[1]) | (met.before[0] ^ before[0]) |
          (met.before[1] ^ before[1])) == 0;
}

bool is_colour_sequence(uint8_t final_byte) { return final_byte == 'm' || final_byte == 't'; }

bool pen_has_own_colour() { return state.pen.true_foreground.set || state.pen.true_background.set; }

// The pen's first eight bytes, the rendition and the switches beside it.
uint64_t pen_front() {
  uint64_t front;
  std::memcpy(&front, &state.pen, sizeof front);
  return front;
}

// Does the colour sequence of `key` again as it was kept; false when it
// was not.
bool carry_out_sequence_met(const SequenceKey& key) {
  if (key.final_byte == 'm' && !pen_has_own_colour()) {
    // The pair shares a cache line: both are tested, and the one that
    // matches taken without a branch.
    const TextColoursMet* pair = text_colours_pair(key);
    const bool first = same_bytes(pair[0].bytes, key), second = same_bytes(pair[1].bytes, key);
    if (first || second) {
      const TextColoursMet* met = pair + (first ? 0 : 1);
      const uint64_t front = met->set | (pen_front() & met->kept);
      std::memcpy(static_cast<void*>(&state.pen), &front, sizeof front);
      state.pen.attribute = text_attribute(state.pen.rendition);
      return true;  // no colour of its own before or after: the cells' exact colours stay none
    }
  }
  uint64_t before[2];
  std::memcpy(before, &state.pen, kPenKeyBytes);
  const SequenceMet* pair = sequence_pair(key, before);
  const SequenceMet* met = entry_is(pair[0], key, before)   ? &pair[0]
                           : entry_is(pair[1], key, before) ? &pair[1]
                                                            : nullptr;
  if (met == nullptr) return false;
  state.pen = met->after;
  return true;
}

// The ESC [ ... m just read (its parameters in state) over the pen `met`,
// which has no colour of its own, kept by its bytes alone: which parts of
// the rendition it sets is seen by carrying it out over two renditions
// apart in every part (a part that stays differs after, a part set does
// not). False for one that gives a colour of its own.
bool keep_text_colours(const SequenceKey& key, const Pen& met) {
  for (int i = 0; i < std::clamp(state.parameter_count, 1, kMaxParameters); ++i)
    if (state.parameters[i] == 38 || state.parameters[i] == 48) return false;
  const Pen after = state.pen;
  uint64_t fronts[2];
  for (int i = 0; i < 2; ++i) {
    state.pen = met;
    state.pen.rendition = i == 0 ? Rendition{0, 0, false, false, false} : Rendition{1, 1, true, true, true};
    select_graphic_rendition();
    fronts[i] = pen_front();
  }
  state.pen = after;
  constexpr uint64_t kSwitchesBeside = 0xFFFFFF0000000000u;  // the "by t" and iCE bytes are never set
  uint64_t kept = kSwitchesBeside;
  for (int at = 0; at < 5; ++at)
    if (((fronts[0] ^ fronts[1]) >> (8 * at) & 0xFF) != 0) kept |= uint64_t{0xFF} << (8 * at);
  // A new entry goes first in its pair, the one there before it second.
  TextColoursMet* pair = text_colours_pair(key);
  pair[1] = pair[0];
  pair[0] = {{key.bytes[0], key.bytes[1]}, fronts[0] & ~kept, kept};
  return true;
}

// Keeps the sequence of `key` just carried out over the pen `met`.
void keep_sequence(const SequenceKey& key, const Pen& met) {
  uint64_t before[2];
  std::memcpy(before, &met, kPenKeyBytes);
  SequenceMet* pair = sequence_pair(key, before);
  pair[1] = pair[0];
  pair[0] = {{key.bytes[0], key.bytes[1]}, {before[0], before[1]}, state.pen};
}

// The number of the first `digits` bytes of `word` (0 to 7 of them, the
// first the highest, all digits), without a loop: the digits are moved up
// to the word's top and the bytes below them read as leading zeros, then
// pairs, fours and eights of digits are summed in place.
uint64_t number_of_digits(uint64_t word, size_t digits) {
  uint64_t v = (word << (8 * (7 - digits)) << 8) & 0x0F0F0F0F0F0F0F0Fu;
  v = v * 10 + (v >> 8);
  return ((v & 0x000000FF000000FFu) * (100 + (1000000ull << 32)) +
          ((v >> 16) & 0x000000FF000000FFu) * (1 + (10000ull << 32))) >>
         32;
}

// ESC [ n A, B, C or D whose key holds it whole, one number or none:
// carried out as carry_out does it, without the loop over its digits. A
// drawing skips its blank cells with ESC [ n C, a tenth of its sequences
// and more. False for any other sequence.
bool move_by_key(const SequenceKey& key) {
  constexpr uint64_t kPastDigits = 0x4646464646464646u, kTopBits = 0x8080808080808080u;
  const uint8_t final_byte = key.final_byte;
  if (final_byte < 'A' || final_byte > 'D' || key.length > 10) return false;
  const size_t digits = key.length - 3;
  const uint64_t numbers = key.bytes[0] & ((uint64_t{1} << (8 * digits)) - 1);
  if (((numbers + kPastDigits) & kTopBits) != 0) return false;  // a ";" or ":" (0x3A and up) among them
  const auto number = std::min<uint64_t>(kParameterCeiling, number_of_digits(numbers, digits));
  const int count = std::max(1, static_cast<int>(number));  // 0 or none moves one
  formats::PageCursor& cursor = state.cursor;
  switch (final_byte) {
    case 'A': cursor.row0 = std::max(0, cursor.row0 - count); break;
    case 'B': move_to_row(cursor.row0 + count); break;
    case 'C': cursor.col0 = std::min(last_col0(), cursor.col0 + count); break;
    default: cursor.col0 = std::max(0, cursor.col0 - count); break;
  }
  return true;
}

// ESC [, numbers and ";", and a final byte, all of them before `end`,
// carried out at once: two thirds of a drawing's bytes are such sequences
// (colours and moves, seven bytes on average), and one loop over them costs
// a fraction of a pass through the phases for each. Returns the bytes the
// sequence took; 0 for any other sequence, or one that goes on past `end`,
// which is then read a byte at a time from its ESC as it came.
size_t carry_out_whole_sequence(const uint8_t* at, const uint8_t* end) {
  const ptrdiff_t left = end - at;
  if (left < 3 || at[1] != '[') return 0;
  // A colour sequence met before, done again; a move of the cursor by a
  // number, read from the key.
  SequenceKey key{};
  if (left >= 18) {
    key = sequence_key(at);
    if (key.length > 0 && is_colour_sequence(key.final_byte)) {
      if (carry_out_sequence_met(key)) return key.length;
    } else {
      if (key.length > 0 && move_by_key(key)) return key.length;
      key.length = 0;  // not one to keep
    }
  }
  const Pen met = state.pen;  // as the sequence meets it
  state.parameters = {};
  int count = 0;  // parameters begun, as reading_sequence counts them
  for (const uint8_t* byte = at + 2;;) {
    if (byte == end) return 0;
    uint8_t c = *byte;
    if (is_digit(c)) {  // a parameter's digits, summed where they are read
      int n = 0;
      do {
        n = std::min(kParameterCeiling, n * 10 + (c - '0'));
        if (++byte == end) return 0;
        c = *byte;
      } while (is_digit(c));
      count = std::max(count, 1);
      state.parameters[count - 1] = n;
    }
    if (c == ';') {
      count = std::max(count, 1) + 1;
      if (count > kMaxParameters) return 0;  // the spare slot's rules are reading_sequence's
      ++byte;
      continue;
    }
    if (!is_final_byte(c)) return 0;
    state.parameter_count = count;
    if (c == 'm') select_graphic_rendition();  // most sequences of all
    else carry_out(c);
    if (key.length > 0) {  // read whole here, so the key holds all of it
      const bool text_colours_alone = c == 'm' && !met.true_foreground && !met.true_background;
      if (!text_colours_alone || !keep_text_colours(key, met)) keep_sequence(key, met);
    }
    return static_cast<size_t>(byte + 1 - at);
  }
}

}  // namespace

void set_layout_cols(int cols) {
  state.cursor.cols = std::clamp(cols, 1, formats::kMaxWidth);
  state.page->clear(state.cursor.cols);
  state.cursor.row_limit = std::min(kRowLimit, formats::max_rows(state.page->cols()));
}

int layout_cols() { return state.cursor.cols; }

void set_record_ice_colours(bool on) {
  state.record_ice = on;
  state.pen.ice = state.ice_asked.value_or(on);
}

void text_ansiout(uint8_t c) {
  // Most bytes of a file are glyphs in plain text: straight to the page.
  if (c >= ' ' && state.phase == Phase::Text) {
    put_glyph(c);
    return;
  }
  // Byte 26 ends the text in every phase, inside a sequence or a tune too.
  if (c == formats::kEndOfText && state.phase != Phase::Done) {
    plain_text(c);
    return;
  }
  switch (state.phase) {
    case Phase::Text: plain_text(c); break;
    case Phase::Escape: escape_seen(c); break;
    case Phase::Sequence: reading_sequence(c); break;
    case Phase::Tune: tune_byte(c); break;
    case Phase::Done: break;
  }
}

void text_ansiout(const uint8_t* bytes, size_t count) {
  const uint8_t* at = bytes;
  const uint8_t* const end = bytes + count;
  while (at < end) {
    if (state.phase == Phase::Text) {
      if (*at >= kBlank) {
        at = put_glyph_run(at, end);
        continue;
      }
      // CR and LF, which end every row of a drawing, ahead of the other
      // controls' switch: its jump, CR's and LF's in turn, was guessed
      // wrong nearly every time.
      if (*at == '\r') {
        state.cursor.wrap_due = false;
        state.cursor.col0 = 0;
        ++at;
        continue;
      }
      if (*at == '\n') {
        if (!formats::cursor_to_next_row(state.cursor)) state.phase = Phase::Done;
        ++at;
        continue;
      }
      if (*at != kEsc) {  // another control: what plain text does with it
        plain_text(*at++);
        continue;
      }
      if (const size_t taken = carry_out_whole_sequence(at, end)) {
        at += taken;
        continue;
      }
    } else if (state.phase == Phase::Done) {
      return;
    }
    text_ansiout(*at++);
  }
}

int cursor_row0() { return state.cursor.row0; }
int cursor_col0() { return state.cursor.col0; }
uint8_t current_attribute() { return state.pen.attribute; }
bool text_ended() { return state.cursor.stop == formats::PageCursor::Stop::TextEnded; }
bool rows_cut() { return state.cursor.stop == formats::PageCursor::Stop::RowsCut; }
std::optional<bool> ice_colours_asked() { return state.ice_asked; }

void keep_tunes(bool keep) { state.keep_tunes = keep; }

bool tune_kept() { return !state.tunes.empty(); }

std::vector<std::string> take_tunes() { return std::exchange(state.tunes, {}); }

void reset_interpreter(Page& onto) {
  state = {};
  state.page = &onto;
  onto.clear();  // its memory stays for the next file
}

}  // namespace sb
