// The images the terminal is sent, decoded again: sixel through libsixel's
// own decoder, kitty's RGB from its base64 pieces.

#include <gtest/gtest.h>
#include <sixel.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "presenters/terminal/kitty_picture.h"
#include "presenters/terminal/sixel_picture.h"

namespace {

using platform::Rgb8;
using platform::VgaFrame;

// All 256 registers in use, each a colour of its own, and every register
// on screen: the frame a quantiser would have to drop colours from.
VgaFrame all_colours_frame() {
  VgaFrame frame;
  // Red runs through 64 levels while green steps through 0, 21, 42 and 63, so no two registers
  // match: register 130 is 2, 42, 61 in DAC levels.
  for (int i = 0; i < 256; ++i)
    frame.palette[i] = platform::to_rgb8(platform::DacColour{static_cast<uint8_t>(i % 64),
                                                            static_cast<uint8_t>((i / 64) * 21),
                                                            static_cast<uint8_t>(63 - i % 64)});
  // A row holds 80 successive indexes and each row starts 7 further on, so rows 0, 10, 20 and 30
  // between them already reach all 256.
  for (int y = 0; y < VgaFrame::kHeight; ++y)
    for (int x = 0; x < VgaFrame::kWidth; ++x)
      frame.indexes[y * VgaFrame::kWidth + x] = static_cast<uint8_t>((x / 4 + y * 7) % 256);
  return frame;
}

// Pixels lie row by row. A failed decode leaves the size at 0 by 0, which the tests' size checks
// catch before they index any pixel.
struct Decoded {
  int width = 0, height = 0;
  std::vector<Rgb8> pixels;
};

// Takes its own copy because the decoder wants a pointer to bytes that are not const.
Decoded decode_sixel(std::string sixel) {
  unsigned char* pixels = nullptr;
  unsigned char* palette = nullptr;
  int width = 0, height = 0, colours = 0;
  Decoded decoded;
  if (SIXEL_FAILED(sixel_decode_raw(reinterpret_cast<unsigned char*>(sixel.data()),
                                    static_cast<int>(sixel.size()), &pixels, &width, &height, &palette,
                                    &colours, nullptr)))
    return decoded;
  decoded.width = width;
  decoded.height = height;
  for (int i = 0; i < width * height; ++i) {
    // The decoder gives one palette index per pixel and three bytes per palette entry, so index 5
    // has its colour at bytes 15 to 17.
    const unsigned char* c = &palette[pixels[i] * 3];
    decoded.pixels.push_back(Rgb8{c[0], c[1], c[2]});
  }
  // libsixel allocated both buffers and leaves them to the caller to free.
  std::free(pixels);
  std::free(palette);
  return decoded;
}

// Sixel gives colours in percent, so an 8-bit value comes back within 2.
bool near(Rgb8 a, Rgb8 b) {
  // One percent is 2.55 steps of 255, so rounding to a whole percent shifts a value by up to about
  // 1.3, and rounding back adds at most a half.
  auto close = [](int x, int y) { return std::abs(x - y) <= 2; };
  return close(a.red, b.red) && close(a.green, b.green) && close(a.blue, b.blue);
}

TEST(SixelPicture, KeepsEveryOneOf256Colours) {
  const VgaFrame frame = all_colours_frame();
  const Decoded decoded = decode_sixel(platform::terminal::sixel_image(frame, {320, 200}));
  ASSERT_EQ(decoded.width, 320);
  ASSERT_EQ(decoded.height, 200);
  std::set<int> distinct;
  int wrong = 0;
  for (int i = 0; i < 320 * 200; ++i) {
    const Rgb8 got = decoded.pixels[i];
    if (!near(got, frame.palette[frame.indexes[i]])) ++wrong;
    // The tolerance alone could let two neighbouring colours merge into a shade between them, so
    // the colours that come back are counted as well.
    distinct.insert((got.red << 16) | (got.green << 8) | got.blue);
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(distinct.size(), 256u);
}

TEST(SixelPicture, ScalesByRepeatingPixels) {
  VgaFrame frame;
  frame.palette[1] = {255, 0, 0};
  frame.palette[2] = {0, 0, 255};
  // Left half 1, right half 2, one column of 2 at x = 0.
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) frame.indexes[y * 320 + x] = x == 0 || x >= 160 ? 2 : 1;
  // The width doubles exactly, while 200 rows become 480, a factor of 2.4. All source rows are
  // alike, so any output row must show the same pattern.
  const Decoded decoded = decode_sixel(platform::terminal::sixel_image(frame, {640, 480}));
  ASSERT_EQ(decoded.width, 640);
  ASSERT_EQ(decoded.height, 480);
  for (int y : {0, 239, 479}) {
    const Rgb8* row = &decoded.pixels[static_cast<size_t>(y) * 640];
    // Exact comparison works here because 0 and 255 are 0 and 100 percent, which lose nothing.
    // Output column x shows source column x / 2: 319 comes from 159, still red, and 320 from 160,
    // blue.
    EXPECT_EQ(row[0], (Rgb8{0, 0, 255})) << y;    // the lone column, twice as wide
    EXPECT_EQ(row[1], (Rgb8{0, 0, 255})) << y;
    EXPECT_EQ(row[2], (Rgb8{255, 0, 0})) << y;
    EXPECT_EQ(row[319], (Rgb8{255, 0, 0})) << y;  // no blend at the edge
    EXPECT_EQ(row[320], (Rgb8{0, 0, 255})) << y;
  }
}

std::vector<uint8_t> unbase64(const std::string& text) {
  const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::vector<uint8_t> bytes;
  unsigned value = 0;
  int bits = 0;
  for (char c : text) {
    if (c == '=') break;
    value = (value << 6) | static_cast<unsigned>(digits.find(c));
    bits += 6;
    // Six bits come in per digit and a byte leaves once eight are there. "TW" gives 19 * 64 + 22 =
    // 1238 in 12 bits; shifted right by 4 that is 77, and 4 bits wait. Older bits above the byte
    // fall away in the cast.
    if (bits >= 8) {
      bits -= 8;
      bytes.push_back(static_cast<uint8_t>(value >> bits));
    }
  }
  return bytes;
}

TEST(KittyPicture, PiecesCarryTheFrameAsRgb) {
  const VgaFrame frame = all_colours_frame();
  const std::string out = platform::terminal::kitty_image(frame, 67, 25);
  std::string payload;
  int pieces = 0;
  bool more = true;
  // Each turn takes one piece, from its ESC _G to its ESC \, and the next must start right behind
  // it, so stray bytes between pieces fail.
  for (size_t at = 0; at < out.size(); ++pieces) {
    ASSERT_TRUE(more) << "a piece after the last";
    ASSERT_EQ(out.compare(at, 3, "\x1B_G"), 0) << at;
    const size_t semicolon = out.find(';', at);
    const size_t end = out.find("\x1B\\", at);
    ASSERT_NE(end, std::string::npos);
    const std::string keys = out.substr(at + 3, semicolon - at - 3);
    if (pieces == 0) {
      // Only the first piece describes the image: 24-bit RGB, 320 by 200 pixels, shown on the 67
      // columns and 25 rows asked for. Later ones carry just the m key.
      EXPECT_EQ(keys.find("a=T,f=24,s=320,v=200,i=1,c=67,r=25,C=1,q=2,"), 0u) << keys;
    } else {
      EXPECT_TRUE(keys == "m=1" || keys == "m=0") << keys;
    }
    more = keys.ends_with("m=1");
    EXPECT_LE(end - semicolon - 1, 4096u);
    payload += out.substr(semicolon + 1, end - semicolon - 1);
    at = end + 2;
  }
  // The final piece must say m=0, or the terminal would go on waiting for more; empty output fails
  // here too.
  EXPECT_FALSE(more);
  // Decoded only once joined, so a piece need not end on a whole number of bytes.
  const std::vector<uint8_t> rgb = unbase64(payload);
  ASSERT_EQ(rgb.size(), 320u * 200u * 3u);
  for (int i = 0; i < 320 * 200; ++i) {
    // Unlike sixel, this format carries full 8-bit values, so the colours must match exactly.
    const Rgb8 want = frame.palette[frame.indexes[i]];
    ASSERT_EQ((Rgb8{rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]}), want) << i;
  }
}

}  // namespace
