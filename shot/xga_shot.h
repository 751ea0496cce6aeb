#pragma once
// daskview-shot INPUT OUTPUT.png: the XGA view's picture of INPUT. The view
// runs as in the browser, on a machine nobody looks at; when it has drawn
// the whole file and waits for a key, its frame is taken. Also the
// gallery's thumbnails with --thumbs xga.

namespace shot {

// The exit status: 0, or 1 having said why on standard error.
int xga_shot(const char* input, const char* output);

}  // namespace shot
