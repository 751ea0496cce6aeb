#include "presenters/window/window_keys.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <span>
#include <string_view>

#include "pc/alt_scan.h"
#include "pc/cp437.h"
#include "host/utf8.h"

namespace platform::window {
namespace {

// The PC keyboard's back tab: Shift+Tab gives no character, only scan code 15.
constexpr uint8_t kShiftTabScan = 15;

// Ctrl+2 (Ctrl+@) on the PC gives no character and scan code 3.
constexpr uint8_t kCtrlAtScan = 3;

struct KeyEntry {
  SDL_Keycode key;
  Key gives;
};

// Keys that give the same code whatever modifier is held, as the terminal
// gives them (it reports Shift+Up as Up).
constexpr KeyEntry kPlainKeys[] = {
    {SDLK_UP, extended_key(scan::kUp)},
    {SDLK_DOWN, extended_key(scan::kDown)},
    {SDLK_LEFT, extended_key(scan::kLeft)},
    {SDLK_RIGHT, extended_key(scan::kRight)},
    {SDLK_HOME, extended_key(scan::kHome)},
    {SDLK_END, extended_key(scan::kEnd)},
    {SDLK_PAGEUP, extended_key(scan::kPgUp)},
    {SDLK_PAGEDOWN, extended_key(scan::kPgDn)},
    {SDLK_INSERT, extended_key(scan::kIns)},
    {SDLK_DELETE, extended_key(scan::kDel)},
    {SDLK_F1, extended_key(scan::kF1)},
    {SDLK_F2, extended_key(scan::kF2)},
    {SDLK_F3, extended_key(scan::kF3)},
    {SDLK_F4, extended_key(scan::kF4)},
    {SDLK_F5, extended_key(scan::kF5)},
    {SDLK_F6, extended_key(scan::kF6)},
    {SDLK_F7, extended_key(scan::kF7)},
    {SDLK_F8, extended_key(scan::kF8)},
    {SDLK_F9, extended_key(scan::kF9)},
    {SDLK_F10, extended_key(scan::kF10)},
    {SDLK_F11, extended_key(scan::kF11)},
    {SDLK_F12, extended_key(scan::kF12)},
    // The keypad's Enter is Enter; its text (a carriage return) is a
    // control character, which the window system never types as text.
    {SDLK_KP_ENTER, character_key(13)},
};

// The keypad with Num Lock off: the cursor and editing keys printed on it.
// With Num Lock on its digits and point arrive as text, as do its + - * /
// always. Its 5 gives nothing without Num Lock, as on the PC's BIOS.
constexpr KeyEntry kKeypadKeys[] = {
    {SDLK_KP_7, extended_key(scan::kHome)}, {SDLK_KP_8, extended_key(scan::kUp)},
    {SDLK_KP_9, extended_key(scan::kPgUp)}, {SDLK_KP_4, extended_key(scan::kLeft)},
    {SDLK_KP_6, extended_key(scan::kRight)}, {SDLK_KP_1, extended_key(scan::kEnd)},
    {SDLK_KP_2, extended_key(scan::kDown)}, {SDLK_KP_3, extended_key(scan::kPgDn)},
    {SDLK_KP_0, extended_key(scan::kIns)},  {SDLK_KP_PERIOD, extended_key(scan::kDel)},
};

// Keys whose character is a control code, which the window system never
// types as text: the key event alone tells of them. Alt with them is
// looked up in the BIOS's Alt table first.
constexpr KeyEntry kControlKeys[] = {
    {SDLK_ESCAPE, character_key(27)},
    {SDLK_RETURN, character_key(13)},
    {SDLK_BACKSPACE, character_key(8)},  // the PC sends 8, never DEL
    {SDLK_TAB, character_key(9)},
};

// Ctrl with a key that is not a letter: the codes the BIOS gave for them.
constexpr KeyEntry kCtrlKeys[] = {
    {SDLK_2, extended_key(kCtrlAtScan)},
    {SDLK_SPACE, extended_key(kCtrlAtScan)},  // terminals send it as NUL too
    {SDLK_LEFTBRACKET, character_key(27)},
    {SDLK_BACKSLASH, character_key(28)},
    {SDLK_RIGHTBRACKET, character_key(29)},
    {SDLK_6, character_key(30)},
    {SDLK_MINUS, character_key(31)},
};

std::optional<Key> find_key(std::span<const KeyEntry> table, SDL_Keycode key) {
  for (const KeyEntry& entry : table)
    if (entry.key == key) return entry.gives;
  return std::nullopt;
}

std::optional<Key> key_of(SDL_Keycode key, Uint16 modifiers) {
  if (auto plain = find_key(kPlainKeys, key)) return plain;
  if ((modifiers & KMOD_NUM) == 0)
    if (auto keypad = find_key(kKeypadKeys, key)) return keypad;
  // An ASCII key's code is its unshifted character.
  const bool ascii = key > 0 && key < 128;
  if ((modifiers & KMOD_ALT) != 0 && ascii) {
    if (const uint8_t scan = alt_scan(static_cast<uint8_t>(key)); scan != 0) return extended_key(scan);
  }
  if (key == SDLK_TAB && (modifiers & KMOD_SHIFT) != 0) return extended_key(kShiftTabScan);
  if (auto control = find_key(kControlKeys, key)) return control;
  if ((modifiers & KMOD_CTRL) != 0) {
    if (key >= SDLK_a && key <= SDLK_z) return character_key(static_cast<uint8_t>(key - SDLK_a + 1));
    if (auto ctrl = find_key(kCtrlKeys, key)) return ctrl;
  }
  return std::nullopt;
}

}  // namespace

void WindowKeys::key_down(SDL_Keycode key, Uint16 modifiers, std::vector<Key>& keys) {
  const std::optional<Key> given = key_of(key, modifiers);
  drop_next_text_ = given.has_value();
  if (given) keys.push_back(*given);
}

void WindowKeys::wheel(int notches_x, int notches_y, std::vector<Key>& keys) {
  // A fast spin comes as one event of many notches: a page's worth of
  // rows at most, so that the keys queued stay few.
  static constexpr int kMostNotches = 8;
  const auto push = [&keys](int notches, uint8_t positive, uint8_t negative) {
    for (int i = 0; i < std::min(std::abs(notches), kMostNotches); ++i)
      keys.push_back(extended_key(notches > 0 ? positive : negative));
  };
  push(notches_y, scan::kUp, scan::kDown);
  push(notches_x, scan::kRight, scan::kLeft);
}

void WindowKeys::text_input(const char* utf8, std::vector<Key>& keys) {
  if (drop_next_text_) {
    drop_next_text_ = false;
    return;
  }
  const auto code_points = utf8::decode(std::string_view(utf8));
  if (!code_points) return;
  for (const char32_t ch : *code_points) {
    // A character the PC has no glyph for cannot be typed on it.
    const int code = cp437::from_unicode(ch);
    if (code > 0) keys.push_back(character_key(static_cast<uint8_t>(code)));
  }
}

}  // namespace platform::window
