/*
 * Draws console output straight into the machine's text memory, inside a window and in a current
 * attribute. The window and attribute are kept in `state`, while the cursor, the cells and the
 * writing page belong to machine(). Characters from put_char, put_text and print go one by one
 * through write_one, which obeys the control codes or draws a cell, then moves the cursor and
 * scrolls the window when its last row is passed. Changes to cells or cursor raise the machine's
 * generation, and the output calls end with one screen_changed() for the whole batch.
 */
#include "pc/console.h"

#include <algorithm>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "pc/keyboard.h"
#include "pc/machine.h"
#include "pc/presenter.h"
#include "pc/run_program.h"

namespace platform::console {
namespace {

// All four edges are inclusive, so a window is right - left + 1 columns wide.
struct Window {
  int left = 1, top = 1, right = kTextCols, bottom = kTextRows;  // screen coordinates
};

struct {
  Window window;
  uint8_t attribute = kLightGreyOnBlack;
} state = {};

// Tests against the machine's present text size, not kTextCols and kTextRows, so a wider or taller
// mode accepts larger rectangles.
bool on_screen(int left, int top, int right, int bottom) {
  return left >= 1 && top >= 1 && right <= machine().text_cols && bottom <= machine().text_rows && left <= right &&
         top <= bottom;
}

// The cursor lives in the machine (the BIOS's cursor), in 0-based screen
// cells; these speak 1-based screen coordinates.
int screen_col() { return machine().cursor_col0 + 1; }
int screen_row() { return machine().cursor_row0 + 1; }
// Checks nothing: callers pass a place already known to be inside the window.
void place(int col, int row) {
  machine().cursor_col0 = col - 1;
  machine().cursor_row0 = row - 1;
  ++machine().generation;
}

void set_cell(int col, int row, uint8_t code, uint8_t attribute) {
  const int cell = text_cell(col - 1, row - 1);
  machine().text[cell * kTextCellBytes] = code;
  machine().text[cell * kTextCellBytes + 1] = attribute;
  forget_exact(cell, 1);
  mark_written_page(cell, 1);
  ++machine().generation;
}

// An art file may clear the screen every few kilobytes (ESC [ 2 J), so a
// clear must cost little: the row is filled through a local pointer, four
// cells a store, and the machine marked changed once. A byte stored cell by
// cell through the machine could be the window or the attribute, and both
// would be read back at every cell.
void blank_row(int row) {
  uint8_t* cell = &machine().text[static_cast<std::size_t>(text_offset(state.window.left - 1, row - 1))];
  int cells = state.window.right - state.window.left + 1;
  forget_exact(text_cell(state.window.left - 1, row - 1), cells);
  mark_written_page(text_cell(state.window.left - 1, row - 1), cells);
  const uint8_t attribute = state.attribute;
  const uint8_t four_cells[4 * kTextCellBytes] = {' ', attribute, ' ', attribute, ' ', attribute, ' ', attribute};
  // A window 10 cells wide takes two of these stores and leaves 2 cells for the loop below.
  for (; cells >= 4; cells -= 4, cell += sizeof four_cells) std::memcpy(cell, four_cells, sizeof four_cells);
  for (; cells > 0; --cells, cell += kTextCellBytes) {
    cell[0] = ' ';
    cell[1] = attribute;
  }
  ++machine().generation;
}

void scroll_window_up() {
  const Window& w = state.window;
  auto& text = machine().text;
  const int bytes = (w.right - w.left + 1) * kTextCellBytes;
  // Rows go from top to bottom so that each is read before it is overwritten: for rows 5 to 7, 6
  // goes to 5, then 7 to 6, and 7 is blanked. A window of one row is only blanked.
  for (int row = w.top; row < w.bottom; ++row) {
    const int to = text_offset(w.left - 1, row - 1);
    // `row` without the - 1 is the 0-based index of the row below.
    const int from = text_offset(w.left - 1, row);
    for (int i = 0; i < bytes; ++i) text[to + i] = text[from + i];
    forget_exact(to / kTextCellBytes, bytes / kTextCellBytes);
    // The cells keep the page they were written in.
    if (machine().any_paged)
      std::copy_n(machine().cell_page.begin() + from / kTextCellBytes, bytes / kTextCellBytes,
                  machine().cell_page.begin() + to / kTextCellBytes);
  }
  blank_row(w.bottom);
}

// Keeps the column, so a caller that wants a new line's start must place the cursor at the left
// edge itself.
void line_feed() {
  int row = screen_row() + 1;
  if (row > state.window.bottom) {
    scroll_window_up();
    row = state.window.bottom;
  }
  place(screen_col(), row);
}

void write_one(uint8_t code) {
  detail::console_wrote(code);
  const Window& w = state.window;
  switch (code) {
    case 7:
      presenter().bell();
      return;
    case 8:
      // Only the cursor moves; the character it steps back onto stays drawn.
      if (screen_col() > w.left) place(screen_col() - 1, screen_row());
      return;
    case 10:
      line_feed();
      return;
    case 13:
      place(w.left, screen_row());
      return;
    default:
      break;
  }
  set_cell(screen_col(), screen_row(), code, state.attribute);
  // Filling the window's bottom right cell therefore scrolls it; put_rect can fill that cell
  // without scrolling. A full row followed by codes 13 and 10 moves down two rows, one for the
  // wrap and one for the 10.
  if (screen_col() < w.right) {
    place(screen_col() + 1, screen_row());
  } else {
    // Like the PC console libraries, the cursor wraps as soon as the last
    // column is written, scrolling the window if that was its last row.
    place(w.left, screen_row());
    line_feed();
  }
}

}  // namespace

void reset() {
  // Restores only the window and attribute; what the machine holds is set separately below, and
  // the cells keep their contents.
  state = {};
  machine().writing_page = CodePage::Cp437;
  machine().cursor_visible = true;
  place(1, 1);
}

void set_window(int left, int top, int right, int bottom) {
  if (!on_screen(left, top, right, bottom)) return;
  state.window = Window{left, top, right, bottom};
  place(left, top);
}

void go_to(int col, int row) {
  const Window& w = state.window;
  // The limits are the window's size, not its screen edges: with columns 10 to 20, `col` may be 1
  // to 11, and 11 lands on screen column 20.
  if (col < 1 || row < 1 || col > w.right - w.left + 1 || row > w.bottom - w.top + 1) return;
  place(w.left + col - 1, w.top + row - 1);
}

int cursor_col() { return screen_col() - state.window.left + 1; }
int cursor_row() { return screen_row() - state.window.top + 1; }

// Replaces the foreground and the blink bit, keeping the background: 0x17 with colour 14 becomes
// 0x1E. A colour without bit 7 turns blink off.
void set_text_colour(int color) {
  state.attribute = static_cast<uint8_t>((state.attribute & 0x70) | (color & 0x8F));
}

// Keeps the foreground and bit 7: 0x1E with colour 4 becomes 0x4E. Only the low three bits count,
// so 9 acts as 1.
void set_background(int color) {
  state.attribute = static_cast<uint8_t>((state.attribute & 0x8F) | ((color & 0x07) << 4));
}

void set_attribute(uint8_t attribute) { state.attribute = attribute; }
uint8_t attribute() { return state.attribute; }

void put_char(uint8_t code) {
  write_one(code);
  screen_changed();
}

// A zero byte ends the text, so code 0 can be written only through put_char.
void put_text(const char* text) {
  for (const char* p = text; *p != '\0'; ++p) write_one(static_cast<uint8_t>(*p));
  screen_changed();
}

void print(const char* format, ...) {
  // Longer than any line the program formats: a whole screen of text.
  char buffer[kTextScreenBytes + 1];
  va_list args;
  va_start(args, format);
  // Text too long for the buffer is cut to fit, still with its closing zero.
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  put_text(buffer);
}

void clear_window() {
  for (int row = state.window.top; row <= state.window.bottom; ++row) blank_row(row);
  place(state.window.left, state.window.top);
  screen_changed();
}

// The caller's `image` must hold two bytes for each cell: 4000 for 80 x 25.
bool save_rect(int left, int top, int right, int bottom, uint8_t* image) {
  if (!on_screen(left, top, right, bottom)) return false;
  const auto& text = machine().text;
  // The + 1 in the inner loop's limit takes in the last cell's attribute byte.
  for (int row = top; row <= bottom; ++row)
    for (int offset = text_offset(left - 1, row - 1); offset <= text_offset(right - 1, row - 1) + 1;
         ++offset)
      *image++ = text[offset];
  return true;
}

bool put_rect(int left, int top, int right, int bottom, const uint8_t* image) {
  return put_rect_exact(left, top, right, bottom, image, nullptr);
}

bool put_rect_exact(int left, int top, int right, int bottom, const uint8_t* image, const ExactCell* exact) {
  Machine& m = machine();
  // `top` may be below 1 but `bottom` may not, so at least one row is put once this passes.
  if (left < 1 || right > m.text_cols || bottom > m.text_rows || left > right || top > bottom || bottom < 1)
    return false;
  const int row_cells = right - left + 1;
  const int row_bytes = row_cells * kTextCellBytes;
  for (int row = top; row <= bottom; ++row, image += row_bytes) {
    // With top -1 and bottom 2, rows -1 and 0 are skipped and the image's third row lands on
    // screen row 1. The loop header advances `image` even on `continue`, but `exact` must be
    // advanced by hand.
    if (row < 1) {
      if (exact != nullptr) exact += row_cells;
      continue;
    }
    const int cell = text_cell(left - 1, row - 1);
    std::memcpy(&m.text[static_cast<std::size_t>(cell) * kTextCellBytes], image, static_cast<std::size_t>(row_bytes));
    mark_written_page(cell, row_cells);
    // Without exact looks, any left from an earlier put must go, or they would outlive the cells
    // they described.
    if (exact == nullptr) {
      forget_exact(cell, row_cells);
      continue;
    }
    std::copy_n(exact, row_cells, m.exact.begin() + cell);
    m.any_exact = true;
    exact += row_cells;
  }
  ++m.generation;
  screen_changed();
  return true;
}

void set_writing_page(CodePage page) { machine().writing_page = page; }

CodePage writing_page() { return machine().writing_page; }

void set_blink_enabled(bool blinking) {
  machine().attribute_blinks = blinking;
  // The attribute bytes stay the same although bit 7 now means something else, so the change has
  // to be marked here.
  ++machine().generation;
}

void set_cursor_shape(CursorShape shape) {
  machine().cursor_visible = shape == CursorShape::Normal;
  ++machine().generation;
}

int top_shown_row() { return presenter().top_shown_row(); }

int widest_text_cols() { return std::clamp(presenter().widest_text_cols(), kTextCols, kWidestTextCols); }

int tallest_text_rows(int cols) {
  // The platform:: prefix is needed: the bare name would call this function again. std::clamp also
  // requires that the platform's limit is not below kTextRows.
  return std::clamp(presenter().tallest_text_rows(), kTextRows, platform::tallest_text_rows(cols));
}

// Whatever was typed during a pause is seen by the next key test.
void pause_ms(int ms) {
  presenter().pause_ms(ms);
  keyboard::time_passed();
}
void pause_seconds(int seconds) { pause_ms(seconds * 1000); }

}  // namespace platform::console
