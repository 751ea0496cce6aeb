#include "platform/keyboard.h"

#include <chrono>
#include <deque>
#include <optional>

#include "platform/presenter.h"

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
  int tests_before_clock = 0;
  Clock::time_point last_look{};    // the epoch: the next test looks
} state;

void look_now() {
  state.last_look = Clock::now();
  if (auto key = presenter().next_key(0)) state.queue.push_back(*key);
  screen_changed();
}

}  // namespace

void reset() { state = {}; }

bool key_waiting() {
  if (!state.queue.empty()) return true;
  if (state.tests_before_clock > 0) {
    --state.tests_before_clock;
    return false;
  }
  state.tests_before_clock = kTestsPerClockRead;
  if (Clock::now() - state.last_look < presenter().frame_interval()) return false;
  look_now();
  return !state.queue.empty();
}

Key take_key() {
  while (state.queue.empty()) {
    if (auto key = presenter().next_key(-1)) state.queue.push_back(*key);
  }
  const Key key = state.queue.front();
  state.queue.pop_front();
  // Whatever was typed behind this key counts at the next test.
  state.tests_before_clock = 0;
  state.last_look = {};
  return key;
}

uint8_t read_menu_key() {
  if (state.scan_due) {
    const uint8_t scan = *state.scan_due;
    state.scan_due.reset();
    return scan;
  }
  const Key key = take_key();
  if (key.ascii != 0) return key.ascii;
  state.scan_due = key.scan;
  return 0;
}

}  // namespace platform::keyboard
