// The blinks' timing at the VGA's 70 frames a second: the cursor's phase
// turns every 8 frames, a blinking attribute's every 16.

#include "presenters/window/vga_blink.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono;
using platform::window::blink_phases;
using platform::window::BlinkPhases;
using platform::window::next_phase_change;

// Frame n begins at n / 70 s; these are the moments just before and at it.
nanoseconds frame_start(int frame) { return nanoseconds((frame * 1'000'000'000LL + 69) / 70); }

TEST(VgaBlink, PhasesTurnEveryEightAndSixteenFrames) {
  struct Case {
    nanoseconds at;
    BlinkPhases phases;
  } cases[] = {
      {nanoseconds(0), {true, true}},
      {frame_start(8) - nanoseconds(1), {true, true}},
      {frame_start(8), {false, true}},  // 114 ms: the cursor goes
      {frame_start(16) - nanoseconds(1), {false, true}},
      {frame_start(16), {true, false}},  // 229 ms: the cursor is back, blinking cells go
      {frame_start(24), {false, false}},
      {frame_start(32), {true, true}},  // 457 ms: the whole cycle again
      {seconds(1), {true, true}},        // frame 70: cursor phase 8, attribute phase 4
      {seconds(3600), {true, true}},     // frame 252,000 = 8 * 31,500 = 16 * 15,750
  };
  for (const Case& c : cases) EXPECT_EQ(blink_phases(c.at), c.phases) << c.at.count() << " ns";
}

TEST(VgaBlink, TheNextChangeIsTheFirstMomentOfTheNextPhase) {
  struct Case {
    nanoseconds at;
    int frames_per_phase;
    nanoseconds next;
  } cases[] = {
      {nanoseconds(0), 8, frame_start(8)},
      {frame_start(8) - nanoseconds(1), 8, frame_start(8)},
      {frame_start(8), 8, frame_start(16)},
      {nanoseconds(0), 16, frame_start(16)},
      {frame_start(8), 16, frame_start(16)},
      {frame_start(16), 16, frame_start(32)},
  };
  for (const Case& c : cases) {
    const nanoseconds next = next_phase_change(c.at, c.frames_per_phase);
    EXPECT_EQ(next, c.next) << c.at.count() << " ns, " << c.frames_per_phase << " frames a phase";
    // The moment returned lies in the new phase, the one before it in the old.
    const bool cursor = c.frames_per_phase == 8;
    const auto phase = [cursor](nanoseconds t) { return cursor ? blink_phases(t).cursor_on : blink_phases(t).attribute_on; };
    EXPECT_NE(phase(next), phase(next - nanoseconds(1)));
  }
}

}  // namespace
