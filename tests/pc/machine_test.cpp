// The machine switched on again: whatever a program left in it, every
// field is back as on a new PC, the VGA window too, which is only written
// when something was drawn in it.

#include "pc/machine.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using platform::machine;

void expect_switched_on(const platform::Machine& m) {
  for (int i = 0; i < platform::kTextScreenBytes; i += platform::kTextCellBytes) {
    ASSERT_EQ(m.text[i], ' ') << "cell byte " << i;
    ASSERT_EQ(m.text[i + 1], platform::kLightGreyOnBlack) << "cell byte " << i;
  }
  EXPECT_TRUE(std::all_of(m.vga.begin(), m.vga.end(), [](uint8_t b) { return b == 0; }));
  EXPECT_TRUE(
      std::all_of(m.dac.begin(), m.dac.end(), [](const platform::DacColour& c) { return c == platform::DacColour{}; }));
  EXPECT_EQ(m.mode, platform::VideoMode::Text80x25);
  EXPECT_EQ(m.cursor_col0, 0);
  EXPECT_EQ(m.cursor_row0, 0);
  EXPECT_TRUE(m.cursor_visible);
  EXPECT_EQ(m.dac_loads, 0u);
  EXPECT_TRUE(m.attribute_blinks);
  EXPECT_EQ(m.generation, 0u);
}

// A byte at either end of the window, or in its middle, is enough to have
// it cleared.
TEST(ResetMachine, EveryFieldAsOnANewPc) {
  for (const int drawn_at : {-1, 0, platform::kVgaWindowBytes / 2, platform::kVgaWindowBytes - 1}) {
    platform::Machine& m = machine();
    m.text.fill(0x4F);
    if (drawn_at >= 0) m.vga[static_cast<size_t>(drawn_at)] = 0x2A;
    m.dac[255] = {63, 62, 61};
    m.mode = platform::VideoMode::Vga320x200;
    m.cursor_col0 = 79;
    m.cursor_row0 = 24;
    m.cursor_visible = false;
    m.dac_loads = 7;
    m.attribute_blinks = false;
    m.generation = 99;
    platform::reset_machine();
    SCOPED_TRACE(drawn_at < 0 ? std::string("window untouched") : "drawn at " + std::to_string(drawn_at));
    expect_switched_on(m);
  }
}

}  // namespace
