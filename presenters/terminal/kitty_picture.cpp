#include "presenters/terminal/kitty_picture.h"

#include <vector>

namespace platform::terminal {
namespace {

// The protocol limits each piece of an image to 4096 bytes of base64.
constexpr size_t kChunkBytes = 4096;

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string base64(const std::vector<uint8_t>& bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const unsigned v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
    for (int shift = 18; shift >= 0; shift -= 6) out += kBase64[(v >> shift) & 0x3F];
  }
  if (i < bytes.size()) {
    const unsigned v = (bytes[i] << 16) | (i + 1 < bytes.size() ? bytes[i + 1] << 8 : 0);
    out += kBase64[(v >> 18) & 0x3F];
    out += kBase64[(v >> 12) & 0x3F];
    out += i + 1 < bytes.size() ? kBase64[(v >> 6) & 0x3F] : '=';
    out += '=';
  }
  return out;
}

}  // namespace

// Image number 1 is ours alone: the program shows one picture at a time.
const char kKittyDelete[] = "\x1B_Ga=d,d=I,i=1,q=2\x1B\\";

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
