#include "pc/keyboard.h"

#include "tests/support/headless_machine.h"

namespace {

using dask_test::HeadlessMachine;
using platform::character_key;
using platform::extended_key;
namespace keyboard = platform::keyboard;

class Keyboard : public HeadlessMachine {};

TEST_F(Keyboard, MenuReadGivesZeroThenTheScanCodeOfAnExtendedKey) {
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
  const int looks = presenter.looks();
  presenter.press(character_key('a'));
  int tests = 1;
  while (!keyboard::key_waiting()) ++tests;
  // The drawing's millions of tests a second cost the terminal a look only
  // now and then; a key still gets through within a few thousand bytes.
  EXPECT_EQ(presenter.looks(), looks + 1);
  EXPECT_GT(tests, 100);
  EXPECT_LE(tests, 2000);
}

// A resize is a key only for a part that asks for it; any other part never
// sees one, and one left queued goes when the asking ends.
TEST_F(Keyboard, AResizeIsAKeyOnlyWhileAskedFor) {
  const platform::Key resize = extended_key(platform::scan::kScreenResized);
  presenter.press({resize, character_key('a'), resize, resize, character_key('b')});
  EXPECT_EQ(keyboard::take_key(), character_key('a'));
  keyboard::report_resizes(true);
  EXPECT_EQ(keyboard::take_key(), resize);
  EXPECT_TRUE(keyboard::key_waiting());  // the second resize, queued
  keyboard::report_resizes(false);
  EXPECT_EQ(keyboard::take_key(), character_key('b'));
}

// The menu's read gives a click as its code; the cell is there for the
// click alone, not for a typed character of the same code.
TEST_F(Keyboard, TheMenuReadTellsAClickFromATypedCharacterOfItsCode) {
  presenter.press({platform::click_key(12, 15), character_key(platform::scan::kMouseClick), character_key('x')});
  EXPECT_EQ(keyboard::read_menu_key(), 0);
  EXPECT_EQ(keyboard::read_menu_key(), platform::scan::kMouseClick);
  EXPECT_EQ(keyboard::menu_key_click().col, 12);
  EXPECT_EQ(keyboard::menu_key_click().row, 15);
  EXPECT_EQ(keyboard::read_menu_key(), platform::scan::kMouseClick);
  EXPECT_EQ(keyboard::menu_key_click().col, 0);
  EXPECT_EQ(keyboard::menu_key_click().row, 0);
  EXPECT_EQ(keyboard::read_menu_key(), 'x');
}

TEST_F(Keyboard, WaitingWithNoKeyLeftEndsAHeadlessRun) {
  EXPECT_THROW(keyboard::take_key(), platform::HeadlessPresenter::OutOfKeys);
}

}  // namespace
