/*
 * Exercises the video calls that set modes, text sizes, colours and fonts, and reads their effects
 * back from the one machine state they share: text memory, the graphics window, the DAC and the
 * font. A mode set is treated as a fresh start, so the tests first spoil the state it should
 * restore and then look at what is left. Sizes out of range are brought to the nearest one
 * allowed, while a font of the wrong shape is refused outright.
 */
#include "pc/bios_video.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "pc/console.h"

#include "tests/support/headless_machine.h"

namespace {

using dask_test::HeadlessMachine;
using platform::VideoMode;
namespace bios = platform::bios;

class BiosVideo : public HeadlessMachine {};

TEST_F(BiosVideo, SettingAModeClearsThatModesScreenOnly) {
  platform::console::print("text");
  platform::vga::window()[0] = 9;
  // The last byte of the 64 KB window lies past the 64,000 pixels of 320 x 200, so the clear has
  // to cover the whole window and not just the visible part.
  platform::vga::window()[65535] = 9;

  bios::set_video_mode(VideoMode::Vga320x200);
  EXPECT_EQ(bios::video_mode(), VideoMode::Vga320x200);
  EXPECT_EQ(platform::vga::window()[0], 0);
  EXPECT_EQ(platform::vga::window()[65535], 0);
  EXPECT_EQ(row_text(1).substr(0, 4), "text");  // the text screen is another memory

  platform::console::set_cursor_shape(platform::console::CursorShape::Hidden);
  // A mark in the graphics memory, to show below that setting the text mode leaves it alone.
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
  EXPECT_EQ(platform::machine().dac[1], (platform::DacColour{0, 0, 42}));
  EXPECT_EQ(platform::machine().dac[14], (platform::DacColour{63, 63, 21}));
  EXPECT_EQ(platform::machine().dac[15], (platform::DacColour{63, 63, 63}));
}

TEST_F(BiosVideo, DacBlockTakesSixBitsOfEachByteFromItsFirstRegisterOn) {
  // Only the low six bits count: 64 becomes 0 and 255 becomes 63. There are bytes for two
  // registers here though three are asked for, so the count has to be cut at register 255 before
  // the bytes are read.
  const uint8_t rgb[] = {63, 64, 255, 1, 2, 3};
  bios::load_dac_block(254, 3, rgb);  // the third register would be 256: not there
  EXPECT_EQ(platform::machine().dac[254], (platform::DacColour{63, 0, 63}));
  EXPECT_EQ(platform::machine().dac[255], (platform::DacColour{1, 2, 3}));
  EXPECT_EQ(platform::machine().dac[253], (platform::DacColour{}));
}

TEST_F(BiosVideo, AWideTextModeIsClearedAtItsWidthAndAModeSetEndsItsLook) {
  platform::Machine& m = platform::machine();
  // The font and both flags are set once, before the loop: the first case shows the mode set
  // ending them, the later ones that they stay ended.
  const std::vector<uint8_t> font(256 * 8, 0x81);
  ASSERT_TRUE(bios::load_font(8, 256, font));
  bios::set_nine_dot_cells(false);
  bios::set_monitor_aspect(true);
  struct Case {
    int asked, cols;
  } cases[] = {{160, 160}, {40, 80}, {10000, platform::kWidestTextCols}, {80, 80}};
  for (const Case& c : cases) {
    // The character byte of the last cell in text memory, far below an 80 x 25 screen: the clear
    // reaches all the memory, whatever the width.
    m.text[static_cast<size_t>(platform::kTextMemoryBytes - 2)] = 'x';
    bios::set_text_columns(c.asked);
    EXPECT_EQ(bios::text_columns(), c.cols) << c.asked;
    EXPECT_EQ(m.text[static_cast<size_t>(platform::kTextMemoryBytes - 2)], ' ') << c.asked;
    EXPECT_FALSE(m.font.loaded) << "the mode set loads the VGA's font again";
    EXPECT_TRUE(m.nine_dot_cells);
    EXPECT_FALSE(m.monitor_aspect);
  }
  bios::set_text_columns(132);
  platform::console::put_rect(132, 25, 132, 25, std::array<uint8_t, 2>{'z', 0x1E}.data());
  // put_rect counts columns and rows from 1 and text_offset from 0, so 132, 25 and 131, 24 are the
  // same cell.
  EXPECT_EQ(m.text[static_cast<size_t>(platform::text_offset(131, 24))], 'z');
  bios::set_video_mode(VideoMode::Text80x25);
  EXPECT_EQ(bios::text_columns(), 80);
}

// A tall text mode has 25 rows at least and no more than text memory holds
// at its width; the console writes to every row it has, and mode 3 gives
// 80 x 25 back.
TEST_F(BiosVideo, ATallTextModeHasTheRowsTextMemoryHoldsAtItsWidth) {
  platform::Machine& m = platform::machine();
  struct Case {
    int asked_cols, asked_rows, cols, rows;
  } cases[] = {
      {80, 60, 80, 60},
      {200, 60, 200, 60},
      {80, 10, 80, 25},                                                  // 25 at least
      {80, 100000, 80, platform::kTextMemoryCells / 80},                 // 204
      {655, 60, platform::kWidestTextCols, 25},                          // the widest has room for 25
      {300, 60, 300, platform::kTextMemoryCells / 300},                  // 54
  };
  // Columns are settled first and the rows then cut to fit: 300 x 60 would need 18,000 cells, so
  // 54 rows remain, which take 16,200.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.asked_cols) + " x " + std::to_string(c.asked_rows));
    bios::set_text_size(c.asked_cols, c.asked_rows);
    EXPECT_EQ(bios::text_columns(), c.cols);
    EXPECT_EQ(bios::text_rows(), c.rows);
    // Fatal, because the cell looked up below would lie outside text memory if the expected size
    // did not fit.
    ASSERT_LE(c.cols * c.rows, platform::kTextMemoryCells);
    const std::array<uint8_t, 2> cell{'z', 0x1E};
    EXPECT_TRUE(platform::console::put_rect(c.cols, c.rows, c.cols, c.rows, cell.data()));
    EXPECT_EQ(m.text[static_cast<size_t>(platform::text_offset(c.cols - 1, c.rows - 1))], 'z');
    EXPECT_FALSE(platform::console::put_rect(1, c.rows + 1, 1, c.rows + 1, cell.data())) << "below the last row";
  }
  bios::set_text_columns(132);
  EXPECT_EQ(bios::text_rows(), 25) << "the wide modes have 25 rows";
  // Tall again, since the 132-column mode has already gone back to 25 rows and the mode set would
  // have nothing to undo.
  bios::set_text_size(80, 60);
  bios::set_video_mode(VideoMode::Text80x25);
  EXPECT_EQ(bios::text_columns(), 80);
  EXPECT_EQ(bios::text_rows(), 25);
}

TEST_F(BiosVideo, AFontOfAnotherShapeIsRefused) {
  // As many bytes as the largest font takes, 512 glyphs of 32 lines. The sizes refused for height
  // 33 or for 300 glyphs come with their full data, so it is the shape that fails them.
  const std::vector<uint8_t> lines(512 * 32, 0xFF);
  struct Case {
    int height, glyphs;
    size_t bytes;
    bool loads;
  } cases[] = {
      {16, 256, 4096, true}, {32, 512, 512 * 32, true}, {1, 256, 256, true},
      {0, 256, 4096, false}, {33, 256, 256 * 33, false}, {16, 300, 16 * 300, false},
      {16, 256, 4095, false},  // a line short
  };
  for (const Case& c : cases) {
    // Cleared for each case, so that the flag tells of this load and not of an earlier one.
    platform::machine().font.loaded = false;
    EXPECT_EQ(bios::load_font(c.height, c.glyphs, std::span(lines).first(std::min(c.bytes, lines.size()))), c.loads)
        << c.height << " x " << c.glyphs;
    EXPECT_EQ(platform::machine().font.loaded, c.loads);
  }
}

}  // namespace
