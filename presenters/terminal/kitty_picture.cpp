#include "presenters/terminal/kitty_picture.h"

#include <glib.h>

#include <memory>
#include <string>
#include <vector>

namespace platform::terminal {
namespace {

// The protocol limits each piece of an image to 4096 bytes of base64.
constexpr size_t kChunkBytes = 4096;

// glib's, which comes with chafa.
std::string base64(const std::vector<uint8_t>& bytes) {
  const std::unique_ptr<gchar, decltype(&g_free)> encoded(g_base64_encode(bytes.data(), bytes.size()), &g_free);
  return encoded.get();
}

}  // namespace

// Image number 1 is ours alone: the program shows one picture at a time.
const char kKittyDelete[] = "\x1B_Ga=d,d=I,i=1,q=2\x1B\\";

// The sequences are written here rather than by chafa's kitty mode
// (CHAFA_PIXEL_MODE_KITTY, chafa 1.12), which the mosaic's library offers:
// chafa scales the frame itself to the box's pixels and sends RGBA, so a
// frame of 67 x 25 cells of 10 x 20 pixels came to 1,813,765 bytes where
// the frame as it is, scaled by the terminal, takes 256,000; and it gives
// the image no number, asks for an answer and moves the cursor, where the
// program needs the one image number 1 (replaced by each frame, taken
// away by kKittyDelete), no answer among the keys and the cursor still.
std::string kitty_image(const VgaFrame& frame, int cols, int rows) {
  std::vector<uint8_t> rgb;
  rgb.reserve(static_cast<size_t>(VgaFrame::kWidth) * VgaFrame::kHeight * 3);
  for (const uint8_t index : frame.indexes) {
    const Rgb8 c = frame.palette[index];
    rgb.insert(rgb.end(), {c.red, c.green, c.blue});
  }
  const std::string data = base64(rgb);
  // a=T sends and shows; f=24 is RGB; c and r stretch it over the box; C=1
  // keeps the cursor still, so the screen never scrolls; q=2 asks for no
  // answer, which would otherwise arrive among the keys.
  const std::string keys = "a=T,f=24,s=" + std::to_string(VgaFrame::kWidth) +
                           ",v=" + std::to_string(VgaFrame::kHeight) + ",i=1,c=" +
                           std::to_string(cols) + ",r=" + std::to_string(rows) + ",C=1,q=2,";
  std::string out;
  out.reserve(data.size() + (data.size() / kChunkBytes + 1) * 12 + keys.size());
  // The first piece carries the keys, every piece says whether more follow.
  for (size_t at = 0; at < data.size(); at += kChunkBytes) {
    out += "\x1B_G";
    if (at == 0) out += keys;
    out += at + kChunkBytes < data.size() ? "m=1;" : "m=0;";
    out.append(data, at, kChunkBytes);
    out += "\x1B\\";
  }
  return out;
}

}  // namespace platform::terminal
