#pragma once
// SB's viewing: lays the file out (all at once for READ, as it would have
// arrived over a modem for SHOW) and lets the reader scroll through it in a
// window of the screen's 24 upper rows and 80 columns (Left and Right move
// it across a wider page); row 25 is SB's status line. On a
// terminal of 24 rows, which leaves the screen's first row out, the window
// is rows 2 to 24, so no row of the art is ever out of sight.

#include "sb/arguments.h"

namespace platform::dos {
struct Stream;
}

namespace sb {

inline constexpr int kWindowRows = 24;  // at most; see window_rows()
inline constexpr int kStatusRow = 25;

// The art window as the terminal shows it now: its first screen row (1, or
// 2 on a 24-row terminal) and its height (24, or 23), up to the status row.
int window_first_row();
int window_rows();
// SHOW's clock ticks this often: the bytes due by then appear, the screen
// follows, and a waiting key is looked at.
inline constexpr int kTickMs = 20;

// The file, mode and speed that view() shows; `opened`, when given, is
// the file already open at its first byte, which the view reads (opening
// nothing) and closes.
void set_request(const Arguments& request, platform::dos::Stream* opened = nullptr);

// Whether `file` opens, through the same DOS file services as the viewing.
bool file_opens(const char* file);

// The program: shows the requested file until Esc or Enter.
void view();

// The first page row (0-based) the window shows.
int window_top_row0();

// Back to a program just started: no request, the layout empty.
void reset_viewer();

}  // namespace sb
