#include "vga/show_vga.h"

namespace vga {

// The miniature is not drawn yet: the menu's Enter in XGA resolution comes
// straight back to the list.
int show_vga(const char*) { return 0; }

}  // namespace vga
