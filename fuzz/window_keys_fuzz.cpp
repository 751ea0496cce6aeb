// The window's keys read whatever the window system reports. Whatever the
// events: it never crashes, a key event gives one key at most, text gives
// one key a character at most, every key is a character or an extended
// key, and the text of a press that gave a key gives nothing.

#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "presenters/window/window_keys.h"

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

// The input is a list of events. A byte below 0x80 starts a key event:
// four bytes of key code and two of modifiers follow. Any other byte
// starts text: its low five bits are the length of the bytes that follow.
constexpr uint8_t kTextEvent = 0x80;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::window::WindowKeys keys;
  std::vector<platform::Key> out;
  bool last_press_gave_a_key = false;
  for (size_t at = 0; at < size;) {
    const uint8_t kind = data[at++];
    const size_t before = out.size();
    if (kind < kTextEvent) {
      if (size - at < 6) break;
      int32_t key = 0;
      uint16_t modifiers = 0;
      std::memcpy(&key, data + at, sizeof key);
      std::memcpy(&modifiers, data + at + 4, sizeof modifiers);
      at += 6;
      keys.key_down(static_cast<SDL_Keycode>(key), modifiers, out);
      check(out.size() - before <= 1);
      last_press_gave_a_key = out.size() > before;
    } else {
      const size_t length = std::min<size_t>(kind & 0x1F, size - at);
      char text[SDL_TEXTINPUTEVENT_TEXT_SIZE] = {};
      std::memcpy(text, data + at, length);
      at += length;
      keys.text_input(text, out);
      check(out.size() - before <= std::strlen(text));
      if (last_press_gave_a_key) check(out.size() == before);
      last_press_gave_a_key = false;
    }
  }
  for (const platform::Key& key : out) check(key.ascii == 0 || key.scan == 0);
  return 0;
}
