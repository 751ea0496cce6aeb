#pragma once
// The XGA view: a whole art file drawn as a 320 x 200 miniature.

namespace vga {

// Shows the named file and waits for a key; returns with text mode 3 set
// again. The result is always 0.
int show_vga(const char* fname);

}  // namespace vga
