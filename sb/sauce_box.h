#pragma once
// The SAUCE record of the file being viewed, drawn in a box over the art.

#include "formats/sauce.h"

namespace sb {

// The art window the box stands over: its first screen row (1-based) and
// its height in rows.
struct BoxWindow {
  int first_row = 1;
  int rows = 24;
};

// Draws the box, centred on the window: title, author, group, date, data
// type and size, the iCE flag and as many comment lines as fit; for a file
// without a record, a line that says so.
void draw_sauce_box(const char* file, const sauce::Record& record, const sauce::Comments& comments,
                    BoxWindow window);

}  // namespace sb
