/*
 * Checks how six-bit VGA colour values become eight-bit ones, then follows a mode 13h picture from
 * video memory to RGBA bytes. The second test sets the mode, loads two colour registers and writes
 * a few pixels, and only then takes the frame that its expectations read.
 */
#include "render/vga_frame.h"

#include <cmath>
#include <vector>

#include "pc/bios_video.h"
#include "tests/support/headless_machine.h"

namespace {

using dask_test::HeadlessMachine;
using platform::Rgb8;
using platform::VgaFrame;

class VgaFrameTest : public HeadlessMachine {};

TEST(DacTo8Bit, EveryStepIsTheNearestEightBitIntensity) {
  for (int v = 0; v < 64; ++v) {
    const double exact = v * 255.0 / 63.0;
    EXPECT_LE(std::fabs(platform::dac_to_8bit(static_cast<uint8_t>(v)) - exact), 0.5) << v;
  }
  EXPECT_EQ(platform::dac_to_8bit(0), 0);
  EXPECT_EQ(platform::dac_to_8bit(63), 255);
  EXPECT_EQ(platform::dac_to_8bit(42), 170);
  EXPECT_EQ(platform::dac_to_8bit(21), 85);
}

TEST_F(VgaFrameTest, ShowsTheDisplayedBytesThroughTheColourRegisters) {
  platform::bios::set_video_mode(platform::VideoMode::Vga320x200);
  // Two registers, 200 and 201, as red, green and blue from 0 to 63. Scaled by 255/63 and rounded,
  // 32 gives 129.5 and so 130, and 1, 2, 3 give 4, 8, 12.
  const uint8_t rgb[] = {63, 0, 32, 1, 2, 3};
  platform::bios::load_dac_block(200, 2, rgb);
  uint8_t* window = platform::vga::window();
  window[0] = 200;             // top left
  window[319] = 201;           // end of the first row
  window[63999] = 200;         // bottom right
  window[64000] = 201;         // never scanned out

  VgaFrame frame;
  platform::vga_frame(platform::machine(), frame);
  EXPECT_EQ(frame.pixel(0, 0), (Rgb8{255, 0, 130}));
  EXPECT_EQ(frame.pixel(319, 0), (Rgb8{4, 8, 12}));
  EXPECT_EQ(frame.pixel(0, 1), (Rgb8{0, 0, 0}));
  EXPECT_EQ(frame.pixel(319, 199), (Rgb8{255, 0, 130}));
  EXPECT_EQ(frame.indexes[319], 201);
  EXPECT_EQ(frame.palette[1], (Rgb8{0, 0, 170}));  // the mode's own text colours

  std::vector<uint8_t> rgba(VgaFrame::kWidth * VgaFrame::kHeight * 4);
  frame.to_rgba(rgba.data());
  EXPECT_EQ((std::vector<uint8_t>(rgba.begin(), rgba.begin() + 4)), (std::vector<uint8_t>{255, 0, 130, 255}));
  // Four bytes a pixel, so this is the blue of pixel (319, 0), from register 201.
  EXPECT_EQ(rgba[319 * 4 + 2], 12);
  EXPECT_EQ(rgba.back(), 255);
}

}  // namespace
