#pragma once
// SB's escape interpreter: lays an art file out as text, cell by cell, onto
// a page (sb/page.h) as wide as the file was drawn for (80 columns unless
// its SAUCE record names another width) and as long as the file needs, the
// way ANSI.SYS put it on the PC's text screen (which was only 25 rows and
// scrolled; the page keeps every row so the reader can scroll back).
//
// Whether bit 7 of a cell's attribute blinks or brightens the background
// is the display's business, not the layout's. A cell drawn in 24-bit or
// 256-colour colours keeps them beside its attribute, which then holds the
// nearest text colours.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "formats/art_picture.h"
#include "sb/page.h"

namespace sb {

// Rows laid out at most. A file that reaches further is cut there: a
// hundred megabytes of noise would otherwise take gigabytes of cells. A
// page wider than 80 columns has as many cells at most, so fewer rows.
inline constexpr int kRowLimit = 100000;

// The columns the text wraps at: 80, or the width a file's SAUCE record
// gives (taken to 1 to formats::kMaxWidth). Set on an empty page, before
// the file's first byte.
void set_layout_cols(int cols);
int layout_cols();
// Whether the file's record asks for iCE colours; set as the width is.
void set_record_ice_colours(bool on);

// One byte of the file.
void text_ansiout(uint8_t c);
// The next `count` bytes of the file, laid out as one text_ansiout each
// would lay them out, at any cut between calls; runs of glyphs and whole
// sequences are taken in one go. Once the layout is done the rest is
// skipped.
void text_ansiout(const uint8_t* bytes, size_t count);

// The cursor, 0-based.
int cursor_row0();
int cursor_col0();
// The current attribute, as the next character would get it.
uint8_t current_attribute();

// The first byte 26 has been read: the text is over, and the SAUCE record
// and comments behind it are never laid out.
bool text_ended();
// The cursor tried to go past the page's last row: the rest of the file is
// not laid out.
bool rows_cut();
// What the last ESC [ ? 33 h (on) or ESC [ ? 33 l (off) laid out so far
// asked of iCE colours; nothing when there was none.
std::optional<bool> ice_colours_asked();
// Either of the two: further bytes change nothing.
inline bool layout_done() { return text_ended() || rows_cut(); }

// ANSI music: the tunes of ESC [ M and ESC [ N ... Ctrl-N are never drawn.
// While tunes are kept, each one ended since the last take_tunes() is
// kept for the caller to play; the text of an ESC [ M tune begins with its
// M, so that ESC [ MF reads as the tune's MF.
void keep_tunes(bool keep);
bool tune_kept();  // some tune waits to be taken
std::vector<std::string> take_tunes();

// The interpreter afresh, laying out onto `onto`, emptied: the cursor at
// the top left, light grey on black, no sequence open, the saved position
// at the top left, 80 columns, no tune kept. SB's page (page()) unless
// another is given.
void reset_interpreter(Page& onto = page());

}  // namespace sb
