#pragma once
// daskview-shot --utf8 and --html: the page SB lays out, written as text
// (sb/page_text.h) to a file or to standard output.

#include "shot/shot_arguments.h"

namespace shot {

// The exit status: 0, or 1 having said why on standard error.
int text_page(const Request& request);

}  // namespace shot
