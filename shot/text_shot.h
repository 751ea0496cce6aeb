#pragma once
// daskview-shot's pictures of text: an ANSI file laid out as SB lays it
// out, a file of another art format as its decoder reads it (art_shot.h),
// or one of the program's own screens, drawn with the VGA's font by
// draw_text, the drawing the window's text mode uses too.

#include "shot/shot_arguments.h"

#include <string>

namespace shot {

// What the picture of text of a file came to, for the gallery's pages.
struct Drawing {
  std::string thumbnail;  // where to write its thumbnail (art_shot.h) too, or "" for none
  int cols = 0, rows = 0;            // its cells
  int width = 0, height = 0;         // its pixels
  int cell_dots = 8;                 // 8 or 9 dots a cell across
  int font_height = 16;
  bool own_font = false;  // drawn in a font the file carries
  bool ice_colours = false;
  std::string problem;    // what it shows less of than the file holds, or ""
};

// Each returns the exit status: 0, or 1 having said why on standard error.
// With a `drawing`, text_shot also says there what it drew.
int text_shot(const Request& request, Drawing* drawing = nullptr);
int screen_shot(const Request& request);

}  // namespace shot
