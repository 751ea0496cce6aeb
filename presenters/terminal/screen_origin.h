#pragma once
// Where the PC's text screen is drawn on a terminal.

namespace platform::terminal {

// Where the text screen stands on the terminal: the terminal cell (0-based
// row and column) of the screen's top left cell. Row -1 on a terminal one
// row short, whose first row shows the screen's second.
struct ScreenOrigin {
  int row0 = 0;
  int col0 = 0;
  bool operator==(const ScreenOrigin&) const = default;
};

// The origin of a text screen of `text_cols` x `text_rows` on a terminal of
// `cols` x `rows` that fits it: centred where the terminal has more rows (an
// odd cell over goes to the right and the bottom), from the top left where
// it has as many, one row up where it is a row short.
ScreenOrigin screen_origin(int text_cols, int text_rows, int cols, int rows);

}  // namespace platform::terminal
