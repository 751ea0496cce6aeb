#include "platform/keyboard.h"

#include <deque>
#include <optional>

#include "platform/presenter.h"

namespace platform::keyboard {
namespace {

struct {
  std::deque<Key> queue;           // the BIOS type-ahead buffer
  std::optional<uint8_t> scan_due;  // second half of an extended key
} state;

}  // namespace

void reset() {
  state.queue.clear();
  state.scan_due.reset();
}

bool key_waiting() {
  if (state.queue.empty()) {
    if (auto key = presenter().next_key(0)) state.queue.push_back(*key);
  }
  // The view tests the keyboard before every byte it draws; this is where
  // the picture gets its steady refresh.
  screen_changed();
  return !state.queue.empty();
}

Key take_key() {
  while (state.queue.empty()) {
    if (auto key = presenter().next_key(-1)) state.queue.push_back(*key);
  }
  const Key key = state.queue.front();
  state.queue.pop_front();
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
