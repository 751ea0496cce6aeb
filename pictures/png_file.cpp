#include "pictures/png_file.h"

#include <png.h>

#include <vector>


namespace platform {
namespace {

constexpr int kColourBytes = 3;  // red, green, blue

// libpng's own writer builds the file in memory: an 8-bit indexed PNG,
// as the colour map has more than 16 entries, whose PLTE is the colour map
// given, entry for entry.
bool encode(const VgaFrame& frame, std::vector<uint8_t>& bytes, std::string& reason) {
  uint8_t colour_map[kDacEntries * kColourBytes];
  for (int i = 0; i < kDacEntries; ++i) {
    colour_map[i * kColourBytes + 0] = frame.palette[i].red;
    colour_map[i * kColourBytes + 1] = frame.palette[i].green;
    colour_map[i * kColourBytes + 2] = frame.palette[i].blue;
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = VgaFrame::kWidth;
  image.height = VgaFrame::kHeight;
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = kDacEntries;

  // Room for the largest file such a picture can make (libpng's own bound,
  // some 70 KB), so the picture is compressed once: asking libpng for the
  // size first compresses it a first time only to measure it.
  png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
  bytes.resize(size);
  if (png_image_write_to_memory(&image, bytes.data(), &size, 0, frame.indexes.data(), VgaFrame::kWidth, colour_map)) {
    bytes.resize(size);
    return true;
  }
  reason = image.message;
  return false;
}

}  // namespace

bool write_png(const std::string& path, const VgaFrame& frame, std::string& reason) {
  std::vector<uint8_t> bytes;
  return encode(frame, bytes, reason) && replace_file(path, bytes, kPictureFile, reason);
}

}  // namespace platform
