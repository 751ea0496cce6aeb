#pragma once
// SB's viewing: lays the file out (all at once for READ, as it would have
// arrived over a modem for SHOW) and lets the reader scroll through it in a
// window of every row of the screen but its last, which is SB's status
// line: the 24 upper rows of 80 x 25, or as many more as the screen shows
// (a taller terminal gets a text mode of its height), and as many columns
// of a wider page as the screen shows (Left and Right move across the
// rest). On a terminal of 24 rows, which leaves the screen's first row
// out, the window is rows 2 to 24, so no row of the art is ever out of
// sight.

#include "sb/arguments.h"

namespace platform::dos {
struct Stream;
}

namespace sb {

// The window and the status row of the 80 x 25 screen, which the pack's
// list keeps to.
inline constexpr int kWindowRows = 24;
inline constexpr int kStatusRow = 25;

// The art window as the terminal shows it now: its first screen row (1, or
// 2 on a 24-row terminal) and its height up to the status row (24 or 23
// on 80 x 25, more in a tall text mode).
int window_first_row();
int window_rows();
// The status line's row: the text mode's last.
int status_row();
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
