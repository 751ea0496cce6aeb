#pragma once
// PNG files read back with libpng: the size, the palette and one palette
// index a pixel, whatever bit depth the file packs them in.

#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

namespace dask_test {

struct PngColour {
  int red, green, blue;
  bool operator==(const PngColour&) const = default;
};

struct Png {
  png_uint_32 width = 0, height = 0;
  int bit_depth = 0, colour_type = -1, interlace = -1;
  std::vector<PngColour> palette;
  std::vector<uint8_t> pixels;  // one palette index a pixel, row after row
  // The pHYs chunk, when there is one: pixels a unit across and down, and
  // the unit (0: none, the two give only the pixel's shape).
  bool has_physical = false;
  png_uint_32 per_unit_across = 0, per_unit_down = 0;
  int unit = -1;
  int at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + static_cast<size_t>(x)]; }
};

// Every local that lives across the setjmp is set before it and never
// changed after, and nothing here owns memory: a libpng error jumps back
// to the setjmp over these frames. The pixels of an indexed picture, not
// interlaced, are read; of others only the header and palette.
inline bool read_png_from(FILE* file, Png& png_out) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  png_get_IHDR(png, info, &png_out.width, &png_out.height, &png_out.bit_depth, &png_out.colour_type,
               &png_out.interlace, nullptr, nullptr);
  png_out.has_physical = png_get_pHYs(png, info, &png_out.per_unit_across, &png_out.per_unit_down,
                                      &png_out.unit) == PNG_INFO_pHYs;
  png_colorp entries = nullptr;
  int count = 0;
  if (png_get_PLTE(png, info, &entries, &count) == PNG_INFO_PLTE)
    for (int i = 0; i < count; ++i) png_out.palette.push_back({entries[i].red, entries[i].green, entries[i].blue});
  if (png_out.colour_type == PNG_COLOR_TYPE_PALETTE && png_out.interlace == PNG_INTERLACE_NONE) {
    if (png_out.bit_depth < 8) png_set_packing(png);  // one index a byte
    png_out.pixels.resize(static_cast<size_t>(png_out.width) * png_out.height);
    for (png_uint_32 y = 0; y < png_out.height; ++y)
      png_read_row(png, png_out.pixels.data() + static_cast<size_t>(y) * png_out.width, nullptr);
    png_read_end(png, nullptr);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

inline bool read_png(const std::string& path, Png& png) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  const bool read = read_png_from(file, png);
  std::fclose(file);
  return read;
}

// Any PNG as red, green and blue bytes a pixel, through libpng's simplified
// reader, whatever colour type and bit depth it was written in.
struct RgbPng {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;  // three bytes a pixel, row after row
  PngColour at(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
    return {pixels[i], pixels[i + 1], pixels[i + 2]};
  }
};

inline bool read_png_rgb(const std::string& path, RgbPng& out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.pixels.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  return true;
}

}  // namespace dask_test
