#pragma once
// Pictures as PNG files, indexed, so they hold the machine's colours as
// they are: nothing is quantised or converted on the way.
//
// A mode 13h frame: 320 x 200 pixels of 8-bit palette indexes, exactly
// those of video memory, and a palette of the 256 colour registers on the
// 8-bit scale. A picture of text: 4-bit colour numbers and the sixteen text
// colours of text_palette().
//
// Each file is replaced whole or not at all (see whole_file.h), without a
// flush to the disk: a picture is made again from its file at any time,
// and the flush would cost more than the picture itself. The writers
// return false and say why in `reason` (as strerror would, "Permission
// denied") when they cannot.

#include <cstdint>
#include <span>
#include <string>

#include "platform/text_picture.h"
#include "platform/vga_frame.h"

namespace platform {

bool write_png(const std::string& path, const VgaFrame& frame, std::string& reason);

bool write_png(const std::string& path, const TextPicture& picture, std::string& reason);

// The picture that draw_text makes of `rows` rows of `cols` cells, drawn
// and compressed a band of rows at a time: a file of 100,000 rows needs no
// picture of a gigabyte in memory.
bool write_text_png(const std::string& path, std::span<const uint8_t> cells, int cols, int rows,
                    const TextLook& look, std::string& reason);

}  // namespace platform
