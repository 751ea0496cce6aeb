/*
 * Drives the BIOS video calls on a headless machine and checks their effect in the state they
 * share: graphics window, text cells, cursor and DAC registers.
 */
#include "platform/bios_video.h"

#include "tests/support/headless_machine.h"

namespace {

using dask_test::HeadlessMachine;
using platform::VideoMode;
namespace bios = platform::bios;

class BiosVideo : public HeadlessMachine {};

TEST_F(BiosVideo, SettingAModeClearsThatModesScreenOnly) {
  platform::console::print("text");
  // The first and last bytes of the 64 KB window: the picture takes only 320 * 200 = 64000, so
  // offset 65535 shows that the clear goes past the visible part.
  platform::vga::window()[0] = 9;
  platform::vga::window()[65535] = 9;

  bios::set_video_mode(VideoMode::Vga320x200);
  EXPECT_EQ(bios::video_mode(), VideoMode::Vga320x200);
  EXPECT_EQ(platform::vga::window()[0], 0);
  EXPECT_EQ(platform::vga::window()[65535], 0);
  EXPECT_EQ(row_text(1).substr(0, 4), "text");  // the text screen is another memory

  platform::console::set_cursor_shape(platform::console::CursorShape::Hidden);
  // Written after the graphics mode set, which would have cleared it, so that its survival below
  // shows the text mode set leaves this memory alone.
  platform::vga::window()[100] = 7;
  bios::set_video_mode(VideoMode::Text80x25);
  EXPECT_EQ(row_text(1), std::string(80, ' '));
  EXPECT_EQ(attr_at(1, 1), platform::kLightGreyOnBlack);
  EXPECT_EQ(platform::vga::window()[100], 7);
  EXPECT_TRUE(platform::machine().cursor_visible);  // a mode set brings the cursor back
  EXPECT_EQ(screen_col(), 1);
  EXPECT_EQ(screen_row(), 1);
}

TEST_F(BiosVideo, ModeThirteenStartsWithTheTextColours) {
  bios::set_video_mode(VideoMode::Vga320x200);
  EXPECT_EQ(platform::machine().dac[1], (platform::DacColor{0, 0, 42}));
  EXPECT_EQ(platform::machine().dac[14], (platform::DacColor{63, 63, 21}));
  EXPECT_EQ(platform::machine().dac[15], (platform::DacColor{63, 63, 63}));
}

TEST_F(BiosVideo, DacBlockTakesSixBitsOfEachByteFromItsFirstRegisterOn) {
  // Only the low six bits count: 64 (0x40) becomes 0 and 255 (0xFF) becomes 63.
  const uint8_t rgb[] = {63, 64, 255, 1, 2, 3};
  bios::load_dac_block(254, 3, rgb);  // the third register would be 256: not there
  EXPECT_EQ(platform::machine().dac[254], (platform::DacColor{63, 0, 63}));
  EXPECT_EQ(platform::machine().dac[255], (platform::DacColor{1, 2, 3}));
  EXPECT_EQ(platform::machine().dac[253], (platform::DacColor{}));
}

}  // namespace
