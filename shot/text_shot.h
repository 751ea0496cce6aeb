#pragma once
// daskview-shot's pictures of text: an ANSI file laid out as SB lays it
// out, a file of another art format as its decoder reads it (art_shot.h),
// or one of the program's own screens, drawn with the VGA's font by
// draw_text, the drawing the window's text mode uses too.

#include "shot/shot_arguments.h"

namespace shot {

// Each returns the exit status: 0, or 1 having said why on standard error.
int text_shot(const Request& request);
int screen_shot(const Request& request);

}  // namespace shot
