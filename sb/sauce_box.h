#pragma once
// The SAUCE record of the file being viewed, drawn in a box over the art.

#include "formats/sauce.h"

namespace sb {

// Draws the box, centred on the window's 24 rows: title, author, group,
// date, data type and size, the iCE flag and as many comment lines as fit;
// for a file without a record, a line that says so.
void draw_sauce_box(const char* file, const sauce::Record& record, const sauce::Comments& comments);

}  // namespace sb
