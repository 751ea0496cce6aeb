#pragma once
// Turns a window's key events into PC key codes, the same codes the
// terminal's decoder gives for the same keys: the cursor, editing and
// function keys and the control keys from the key presses, every
// character from the text the window system typed (so a layout's own
// letters arrive as typed), each key once.

#include <SDL.h>

#include <vector>

#include "pc/key.h"

namespace platform::window {

class WindowKeys {
 public:
  // A key went down (or repeats): the key it gives on its own, if any.
  void key_down(SDL_Keycode key, Uint16 modifiers, std::vector<Key>& keys);
  // Text typed, as UTF-8: a character key for each character that code
  // page 437 has.
  void text_input(const char* utf8, std::vector<Key>& keys);
  // The mouse's wheel turned `notches_y` notches away from the reader
  // (negative: towards) and tilted `notches_x` to the right, as SDL gives
  // them after undoing a flipped wheel: the keys a terminal's wheel gives
  // (key_decoder.h), a key a notch, a few at most.
  void wheel(int notches_x, int notches_y, std::vector<Key>& keys);

 private:
  // The key press that gave a key also types text (Alt+X types "x"): that
  // text is the same key again and is dropped. A press gives at most one
  // text event, right after its own key event.
  bool drop_next_text_ = false;
};

}  // namespace platform::window
