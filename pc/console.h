#pragma once
// The text console: an 80 x 25 screen of code page 437 cells with a text
// window, a cursor and a current attribute, in the manner of the PC C
// compilers' console libraries. Screen positions count from 1; window
// positions count from 1 at the window's top left cell.

#include <cstdint>

#include "pc/machine.h"

namespace platform::console {

// Back to the console of a program just started: whole-screen window,
// cursor at the top left, light grey on black, normal cursor shape.
void reset();

// A window off the screen, or with left > right or top > bottom, is ignored;
// otherwise it takes effect and the cursor moves to its top left cell.
void set_window(int left, int top, int right, int bottom);

// Column and row within the window; a place outside it is ignored.
void go_to(int col, int row);
int cursor_col();  // within the window
int cursor_row();

// Foreground 0-15 (bit 7 of `color` sets blink), background 0-7.
void set_text_colour(int color);
void set_background(int color);
void set_attribute(uint8_t attribute);
uint8_t attribute();

// Formatted output at the cursor in the current attribute: "%s", "%d" with
// field widths, "%%". Code 7 rings the bell, 8 steps left (never past the
// window's first column), 10 goes down a row in the same column, 13 back to
// the first column; every other code is drawn as its glyph.
void print(const char* format, ...) __attribute__((format(printf, 1, 2)));
void put_text(const char* text);
void put_char(uint8_t code);

// Blanks the window in the current attribute; cursor to its top left.
void clear_window();

// Copies the rectangle (screen coordinates) into `image` row by row, two
// bytes a cell. A rectangle that is not wholly on the screen is refused and
// nothing is copied; returns whether it was copied.
bool save_rect(int left, int top, int right, int bottom, uint8_t* image);

// Puts `image` onto the rectangle, row by row, the rectangle's width per
// row. Rows above screen row 1 are skipped (their cells in `image` are
// passed over); a rectangle that leaves the screen in any other way is
// refused. Returns whether anything was put.
bool put_rect(int left, int top, int right, int bottom, const uint8_t* image);
// The same, giving each cell its exact look too: `exact` holds one
// ExactCell a cell of the rectangle, row after row.
bool put_rect_exact(int left, int top, int right, int bottom, const uint8_t* image, const ExactCell* exact);

// Bit 7 of an attribute blinks (the default) or, off, gives the background
// the bright colours 8-15: the video BIOS's "toggle intensity/blinking"
// (INT 10h, AX 1003h), which iCE-colour art asks for.
// The code page of the text written from now on: every cell the console
// writes (text, a blank, a rectangle) is in that page, for a presenter
// that shows cells as characters (machine.h). A unit that writes a file's
// text (a picture, a title) in the file's page sets it for that text and
// back to 437 after; reset() and a new machine start in 437.
void set_writing_page(CodePage page);
CodePage writing_page();

void set_blink_enabled(bool blinking);

enum class CursorShape { Hidden, Normal };
void set_cursor_shape(CursorShape shape);

// The first screen row that the person at the screen sees: 1, or 2 on a
// terminal of 24 rows, which shows rows 2 to 25. A program that fills the
// screen's upper rows with something to read (SB) keeps it below this row.
int top_shown_row();
// The most columns of a wide text mode that are shown whole where the
// screen is shown now (80 at least).
int widest_text_cols();
// The most rows of a tall text mode of `cols` columns that are shown where
// the screen is shown now (25 at least, and no more than text memory
// holds at that width).
int tallest_text_rows(int cols);

void pause_ms(int ms);
void pause_seconds(int seconds);

}  // namespace platform::console
