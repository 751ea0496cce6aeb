/*
 * Scripts key presses into the headless presenter and checks what the keyboard calls make of them:
 * how a menu read splits an extended key, that a test leaves the key for the take, and how seldom
 * repeated tests look at the presenter.
 */
#include "platform/keyboard.h"

#include "tests/support/headless_machine.h"

namespace {

using dask_test::HeadlessMachine;
using platform::character_key;
using platform::extended_key;
namespace keyboard = platform::keyboard;

class Keyboard : public HeadlessMachine {};

TEST_F(Keyboard, MenuReadGivesZeroThenTheScanCodeOfAnExtendedKey) {
  // Four keys take six reads, 1 + 2 + 1 + 2: the second half of an extended key has to be held
  // over until the next read.
  presenter.press({character_key('+'), extended_key(platform::scan::kF11), character_key(3),
                   extended_key(45)});
  EXPECT_EQ(keyboard::read_menu_key(), '+');
  EXPECT_EQ(keyboard::read_menu_key(), 0);
  EXPECT_EQ(keyboard::read_menu_key(), 133);
  EXPECT_EQ(keyboard::read_menu_key(), 3);  // Ctrl+C is only a code
  EXPECT_EQ(keyboard::read_menu_key(), 0);
  EXPECT_EQ(keyboard::read_menu_key(), 45);
}

TEST_F(Keyboard, TestLeavesTheKeyQueuedAndTakeRemovesIt) {
  presenter.press({character_key('a'), extended_key(platform::scan::kUp)});
  EXPECT_TRUE(keyboard::key_waiting());
  EXPECT_TRUE(keyboard::key_waiting());
  EXPECT_EQ(keyboard::take_key(), character_key('a'));
  EXPECT_TRUE(keyboard::key_waiting()) << "after a take, the next test looks at once";
  EXPECT_EQ(keyboard::take_key(), extended_key(platform::scan::kUp));
  EXPECT_FALSE(keyboard::key_waiting());
}

TEST_F(Keyboard, TestsBetweenLooksAnswerFromTheQueue) {
  EXPECT_FALSE(keyboard::key_waiting());
  // Counted after the first test, so that only looks made from here on show in the difference.
  const int looks = presenter.looks();
  presenter.press(character_key('a'));
  // Starts at 1 so that the test that finds the key is counted too: found at once, it would stay
  // 1.
  int tests = 1;
  while (!keyboard::key_waiting()) ++tests;
  // The drawing's millions of tests a second cost the terminal a look only
  // now and then; a key still gets through within a few thousand bytes.
  EXPECT_EQ(presenter.looks(), looks + 1);
  EXPECT_GT(tests, 100);
  EXPECT_LE(tests, 2000);
}

TEST_F(Keyboard, WaitingWithNoKeyLeftEndsAHeadlessRun) {
  EXPECT_THROW(keyboard::take_key(), platform::HeadlessPresenter::OutOfKeys);
}

}  // namespace
