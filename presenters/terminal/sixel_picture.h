#pragma once
// The picture of mode 13h as DEC sixel graphics, written by libsixel from
// the VGA's own 256 colour registers: the frame is already indexed, so no
// colour is quantised away.

#include <string>

#include "presenters/terminal/picture_layout.h"
#include "render/vga_frame.h"

namespace platform::terminal {

// The sixel image of `frame` scaled to `size` pixels (each VGA pixel
// repeated, never blended, so indexes stay indexes); empty if libsixel
// fails.
std::string sixel_image(const VgaFrame& frame, PixelSize size);

}  // namespace platform::terminal
