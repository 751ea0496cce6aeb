#include "pc/keyboard.h"

#include <chrono>
#include <deque>
#include <optional>

#include "pc/presenter.h"

namespace platform::keyboard {
namespace {

using Clock = std::chrono::steady_clock;

// Tests answered from the queue before the clock is read again: reading it
// costs more than a test should, and this many tests take a few
// microseconds of drawing.
constexpr int kTestsPerClockRead = 1024;

struct {
  std::deque<Key> queue;            // the BIOS type-ahead buffer
  std::optional<uint8_t> scan_due;  // second half of an extended key
  Clock::time_point last_look{};    // the epoch: the next test looks
  bool resizes_reported = false;
  ClickedCell menu_click{};         // of the key read_menu_key gave last
} state;

// A key the presenter gave, into the buffer; a resize only where a unit
// asked for it.
void queue(const Key& key) {
  if (key.ascii == 0 && key.scan == scan::kScreenResized && !state.resizes_reported) return;
  state.queue.push_back(key);
}

// The next test looks at the terminal, whatever the clock says, and shows
// the screen at once: the one after a key or a pause is the one the reader
// waits for, not work in progress.
void look_at_next_test() {
  detail::tests_before_clock = 0;
  state.last_look = {};
}

void look_now() {
  const bool asked = state.last_look == Clock::time_point{};
  state.last_look = Clock::now();
  if (auto key = presenter().next_key(0)) queue(*key);
  if (asked) screen_changed_now();
  else screen_changed();
}

}  // namespace

namespace detail {

int tests_before_clock = 0;

bool key_waiting_after_look() {
  if (!state.queue.empty()) return true;
  tests_before_clock = kTestsPerClockRead;
  if (Clock::now() - state.last_look < presenter().frame_interval()) return false;
  look_now();
  if (state.queue.empty()) return false;
  tests_before_clock = 0;
  return true;
}

}  // namespace detail

void reset() {
  state = {};
  detail::tests_before_clock = 0;
}

void time_passed() { look_at_next_test(); }

void report_resizes(bool on) {
  state.resizes_reported = on;
  if (on) return;
  std::erase_if(state.queue, [](const Key& key) { return key.ascii == 0 && key.scan == scan::kScreenResized; });
}

ClickedCell menu_key_click() { return state.menu_click; }

Key waiting_key() { return state.queue.front(); }

Key take_key() {
  while (state.queue.empty()) {
    if (auto key = presenter().next_key(-1)) queue(*key);
  }
  const Key key = state.queue.front();
  state.queue.pop_front();
  // Whatever was typed behind this key counts at the next test.
  look_at_next_test();
  return key;
}

uint8_t read_menu_key() {
  if (state.scan_due) {
    const uint8_t scan = *state.scan_due;
    state.scan_due.reset();
    return scan;
  }
  const Key key = take_key();
  state.menu_click = is_click(key) ? ClickedCell{key.col, key.row} : ClickedCell{};
  if (key.ascii != 0) return key.ascii;
  state.scan_due = key.scan;
  return 0;
}

}  // namespace platform::keyboard
