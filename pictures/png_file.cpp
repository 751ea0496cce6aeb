#include "pictures/png_file.h"

#include <vector>

namespace platform {

// A mode 13h frame goes through the one PNG writer of the program, that of
// the pictures of text (text_png.cpp): an 8-bit indexed PNG whose PLTE is
// the 256 colour registers, entry for entry, and whose pixels are video
// memory's bytes as they stand, row after row. libpng's own writer was the
// other way to the same file, and slower: it compressed the frame with
// zlib's deflate on one thread, where ISA-L's is several times as fast.
bool write_png(const std::string& path, const VgaFrame& frame, std::string& reason) {
  PngLayout layout;
  layout.pixels = PngPixels::Index8;
  layout.palette.assign(frame.palette.begin(), frame.palette.end());
  const auto lines = [&frame](int first_line, int, TextPicture&) {
    return frame.indexes.data() + static_cast<std::size_t>(first_line) * VgaFrame::kWidth;
  };
  return write_picture_png(path, VgaFrame::kWidth, VgaFrame::kHeight, layout, lines, reason);
}

}  // namespace platform
