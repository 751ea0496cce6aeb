#pragma once
// A mode 13h frame as a PNG file: 320 x 200 pixels of 8-bit palette
// indexes, exactly those of video memory, and a palette of the 256 colour
// registers on the 8-bit scale. An indexed PNG holds the frame as it is;
// nothing is quantised or converted on the way.

#include <string>

#include "platform/vga_frame.h"

namespace platform {

// Writes `frame` to the file `path`, replacing it whole or not at all: the
// image is written beside it under a hidden name and renamed into place
// only when every byte is on the disk. Returns false and says why in
// `reason` (as strerror would, "Permission denied") when it cannot.
bool write_png(const std::string& path, const VgaFrame& frame, std::string& reason);

}  // namespace platform
