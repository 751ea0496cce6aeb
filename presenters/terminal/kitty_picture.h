#pragma once
// The picture of mode 13h in kitty's graphics protocol: the 320 x 200 RGB
// pixels as they are, scaled to the box by the terminal itself.

#include <string>

#include "presenters/terminal/picture_layout.h"
#include "render/vga_frame.h"

namespace platform::terminal {

// Shows `frame` over `cols` x `rows` cells from the cursor on, the cursor
// left where it was. Every frame has the same image number, so each one
// replaces the one before instead of piling up in the terminal.
std::string kitty_image(const VgaFrame& frame, int cols, int rows);

// Takes the picture off the screen and out of the terminal's memory.
extern const char kKittyDelete[];

}  // namespace platform::terminal
