/*
 * Turns an indexed frame into a sixel string in memory. The frame's palette goes to libsixel
 * unchanged, the indexes are scaled to the wanted size, and the encoder hands its output piece by
 * piece to a callback that appends it to the result. A failing library call or a size without
 * pixels gives an empty string, and the owning pointers release the library's objects on each way
 * out.
 */
#include "presenters/terminal/sixel_picture.h"

#include <sixel.h>

#include <array>
#include <memory>
#include <vector>

namespace platform::terminal {
namespace {

struct DitherRelease {
  void operator()(sixel_dither_t* dither) const { sixel_dither_unref(dither); }
};
struct OutputRelease {
  void operator()(sixel_output_t* output) const { sixel_output_unref(output); }
};

// The out pointer is the string given to sixel_output_new; each call adds to what came before.
int append_to(char* data, int size, void* out) {
  static_cast<std::string*>(out)->append(data, static_cast<size_t>(size));
  return size;
}

// Nearest-neighbour scaling: output pixel (x, y) shows the VGA pixel under
// its centre.
std::vector<uint8_t> scaled_indexes(const VgaFrame& frame, PixelSize size) {
  std::vector<uint8_t> scaled(static_cast<size_t>(size.width) * static_cast<size_t>(size.height));
  std::vector<int> source_x(static_cast<size_t>(size.width));
  // The centre of pixel x is (2x + 1) / (2 * width) of the way across, kept in whole numbers. If
  // kWidth is 320 and the width 640, x = 1 gives 960 / 1280 = 0 and x = 2 gives 1600 / 1280 = 1.
  // The last x stays below kWidth, as 2 * width - 1 is less than 2 * width.
  for (int x = 0; x < size.width; ++x)
    source_x[x] = static_cast<int>((2L * x + 1) * VgaFrame::kWidth / (2L * size.width));
  for (int y = 0; y < size.height; ++y) {
    const int source_y = static_cast<int>((2L * y + 1) * VgaFrame::kHeight / (2L * size.height));
    const uint8_t* row = &frame.indexes[static_cast<size_t>(source_y) * VgaFrame::kWidth];
    uint8_t* out = &scaled[static_cast<size_t>(y) * static_cast<size_t>(size.width)];
    for (int x = 0; x < size.width; ++x) out[x] = row[source_x[x]];
  }
  return scaled;
}

}  // namespace

std::string sixel_image(const VgaFrame& frame, PixelSize size) {
  if (size.width <= 0 || size.height <= 0) return {};
  sixel_dither_t* raw_dither = nullptr;
  if (SIXEL_FAILED(sixel_dither_new(&raw_dither, kDacEntries, nullptr))) return {};
  const std::unique_ptr<sixel_dither_t, DitherRelease> dither(raw_dither);

  std::array<unsigned char, kDacEntries * 3> palette{};
  for (int i = 0; i < kDacEntries; ++i) {
    palette[3 * i] = frame.palette[i].red;
    palette[3 * i + 1] = frame.palette[i].green;
    palette[3 * i + 2] = frame.palette[i].blue;
  }
  sixel_dither_set_palette(dither.get(), palette.data());
  sixel_dither_set_pixelformat(dither.get(), SIXEL_PIXELFORMAT_PAL8);

  // Declared before the output object that holds its address, so it is destroyed after it.
  std::string out;
  sixel_output_t* raw_output = nullptr;
  if (SIXEL_FAILED(sixel_output_new(&raw_output, append_to, &out, nullptr))) return {};
  const std::unique_ptr<sixel_output_t, OutputRelease> output(raw_output);

  std::vector<uint8_t> pixels = scaled_indexes(frame, size);
  if (SIXEL_FAILED(sixel_encode(pixels.data(), size.width, size.height, 8, dither.get(), output.get())))
    return {};
  return out;
}

}  // namespace platform::terminal
