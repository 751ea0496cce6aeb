#pragma once
// The keyboard, as the program reads it in its two ways.

#include <cstdint>

#include "pc/key.h"

namespace platform::keyboard {

// Forgets queued keys and any half-read extended key.
void reset();

// The menu's read: waits for a key, no echo, Ctrl+C is just code 3. A key
// that gives a character yields its code 1-255; an extended key yields 0,
// and its scan code on the next call.
uint8_t read_menu_key();

// The view's reads: whether a key is waiting, leaving it queued; and the
// next key, waiting for it and taking it off the queue.
//
// The view asks before every byte it draws, millions of times a second, so
// the test looks at the terminal only once a frame (and at once after a key
// has been taken, so that type-ahead is seen, and after a pause); between
// looks it answers from the queue. A look also brings the screen up to date.
Key take_key();

// The key a test has found waiting, left on the queue, as the BIOS's check
// for a keystroke gives it; only after key_waiting() has said there is one.
Key waiting_key();

// Time has passed (a pause): the next test looks at the terminal again.
void time_passed();

// Whether a change of the screen's shown size comes as a key of its own
// (scan::kScreenResized) among the others: for a unit that lays its screen
// out to the size shown (SB's page). Off for every other unit, which never
// sees such a key; off again at reset.
void report_resizes(bool on);

// The cell of the last key read_menu_key gave, when that key was a mouse
// click (its code is scan::kMouseClick, which a typed character of the same
// code also gives): column and row, 1-based; {0, 0} for any other key.
struct ClickedCell {
  int col = 0, row = 0;
};
ClickedCell menu_key_click();

namespace detail {
// Tests left before the next look at the clock; 0 whenever a key is queued,
// so that the test below never answers "no" while one is.
extern int tests_before_clock;
bool key_waiting_after_look();
}  // namespace detail

// The test the view makes before every byte: between looks, one counter.
inline bool key_waiting() {
  if (detail::tests_before_clock > 0) {
    --detail::tests_before_clock;
    return false;
  }
  return detail::key_waiting_after_look();
}

// Up to `count` key tests at once, as many as would answer "no key" without
// a look at the terminal; returns how many were made. 0: a key is waiting,
// or the next test looks.
inline int quiet_key_tests(int count) {
  const int quiet = count < detail::tests_before_clock ? count : detail::tests_before_clock;
  detail::tests_before_clock -= quiet;
  return quiet;
}

}  // namespace platform::keyboard
