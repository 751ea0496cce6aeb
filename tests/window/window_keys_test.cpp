// The window's keys: SDL's key events and typed text in, the PC's key codes
// out, each key once, and the same codes the terminal's decoder gives.

#include "presenters/window/window_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "presenters/terminal/key_decoder.h"

namespace {

using platform::character_key;
using platform::extended_key;
using platform::Key;
namespace scan = platform::scan;

// One key press as the window system reports it: the key event, then the
// text it typed ("" for none).
struct Press {
  // SDL's code for the key under the current layout, not its place on the keyboard.
  SDL_Keycode key;
  Uint16 modifiers;
  // UTF-8, and never null, as keys_of looks at its first byte.
  const char* text;
};

// Plays the presses through a single WindowKeys, so what one press leaves behind can affect the
// next. The key event goes before its text, the order in which a key's own text can still be
// dropped.
std::vector<Key> keys_of(std::initializer_list<Press> presses) {
  platform::window::WindowKeys window_keys;
  std::vector<Key> keys;
  for (const Press& press : presses) {
    window_keys.key_down(press.key, press.modifiers, keys);
    // A press that types nothing brings no text event, so text_input is not called with an empty
    // string.
    if (*press.text != '\0') window_keys.text_input(press.text, keys);
  }
  return keys;
}

// Turns keys into text such as {97,30}, so that a failed comparison shows both lists readably; no
// keys give an empty string.
std::string shown(const std::vector<Key>& keys) {
  std::string text;
  for (const Key& key : keys) text += "{" + std::to_string(key.ascii) + "," + std::to_string(key.scan) + "}";
  return text;
}

// Plain characters come from the text and the other keys from the key event, so a case with both
// shows which one counts. Ctrl+2 types "2" yet gives only its extended code, while the bytes C3
// A9, U+00E9, give 130, its place in code page 437. Ctrl with a letter gives the letter's number
// in the alphabet: C is 3, Z is 26.
TEST(WindowKeys, EachPressGivesItsPcCodeOnce) {
  struct Case {
    const char* what;
    Press press;
    // Empty where the press must give nothing.
    std::vector<Key> keys;
  } cases[] = {
      {"a letter, from its text", {SDLK_a, KMOD_NONE, "a"}, {character_key('a')}},
      {"Shift and a letter", {SDLK_a, KMOD_LSHIFT, "A"}, {character_key('A')}},
      {"a layout's letter in code page 437", {SDLK_e, KMOD_NONE, "\xC3\xA9"}, {character_key(130)}},
      {"a character the PC has no glyph for", {SDLK_e, KMOD_NONE, "\xE2\x82\xAC"}, {}},
      {"space", {SDLK_SPACE, KMOD_NONE, " "}, {character_key(' ')}},
      {"plus", {SDLK_PLUS, KMOD_LSHIFT, "+"}, {character_key('+')}},
      {"Esc", {SDLK_ESCAPE, KMOD_NONE, ""}, {character_key(27)}},
      {"Enter", {SDLK_RETURN, KMOD_NONE, ""}, {character_key(13)}},
      {"the keypad's Enter", {SDLK_KP_ENTER, KMOD_NUM, ""}, {character_key(13)}},
      {"Backspace gives 8, never DEL", {SDLK_BACKSPACE, KMOD_NONE, ""}, {character_key(8)}},
      {"Tab", {SDLK_TAB, KMOD_NONE, ""}, {character_key(9)}},
      {"Shift+Tab, the back tab", {SDLK_TAB, KMOD_RSHIFT, ""}, {extended_key(15)}},
      {"Ctrl+C is code 3, not an end", {SDLK_c, KMOD_LCTRL, ""}, {character_key(3)}},
      {"Ctrl+Z", {SDLK_z, KMOD_RCTRL, ""}, {character_key(26)}},
      {"Ctrl+2 (Ctrl+@), whatever text it types", {SDLK_2, KMOD_LCTRL, "2"}, {extended_key(3)}},
      {"Ctrl+[ is Esc's code", {SDLK_LEFTBRACKET, KMOD_LCTRL, ""}, {character_key(27)}},
      {"Alt+X, not also the x it types", {SDLK_x, KMOD_LALT, "x"}, {extended_key(45)}},
      {"Alt+Shift+Q as Alt+Q", {SDLK_q, KMOD_LALT | KMOD_LSHIFT, "Q"}, {extended_key(16)}},
      {"Alt+1", {SDLK_1, KMOD_RALT, "1"}, {extended_key(120)}},
      {"Alt+0", {SDLK_0, KMOD_LALT, "0"}, {extended_key(129)}},
      {"Alt+Enter", {SDLK_RETURN, KMOD_LALT, ""}, {extended_key(28)}},
      {"Alt+Space is a space, as on the PC", {SDLK_SPACE, KMOD_LALT, " "}, {character_key(' ')}},
      {"F1", {SDLK_F1, KMOD_NONE, ""}, {extended_key(scan::kF1)}},
      {"F10", {SDLK_F10, KMOD_NONE, ""}, {extended_key(scan::kF10)}},
      {"F11", {SDLK_F11, KMOD_NONE, ""}, {extended_key(scan::kF11)}},
      {"F12", {SDLK_F12, KMOD_NONE, ""}, {extended_key(scan::kF12)}},
      {"Shift+F2 as F2, as the terminal gives it", {SDLK_F2, KMOD_LSHIFT, ""}, {extended_key(scan::kF2)}},
      {"Up", {SDLK_UP, KMOD_NONE, ""}, {extended_key(scan::kUp)}},
      {"Down", {SDLK_DOWN, KMOD_NONE, ""}, {extended_key(scan::kDown)}},
      {"Left", {SDLK_LEFT, KMOD_NONE, ""}, {extended_key(scan::kLeft)}},
      {"Right", {SDLK_RIGHT, KMOD_NONE, ""}, {extended_key(scan::kRight)}},
      {"Home", {SDLK_HOME, KMOD_NONE, ""}, {extended_key(scan::kHome)}},
      {"End", {SDLK_END, KMOD_NONE, ""}, {extended_key(scan::kEnd)}},
      {"PgUp", {SDLK_PAGEUP, KMOD_NONE, ""}, {extended_key(scan::kPgUp)}},
      {"PgDn", {SDLK_PAGEDOWN, KMOD_NONE, ""}, {extended_key(scan::kPgDn)}},
      {"Insert", {SDLK_INSERT, KMOD_NONE, ""}, {extended_key(scan::kIns)}},
      {"Delete", {SDLK_DELETE, KMOD_NONE, ""}, {extended_key(scan::kDel)}},
      {"Ctrl+Down as Down", {SDLK_DOWN, KMOD_LCTRL, ""}, {extended_key(scan::kDown)}},
      {"the keypad's 8 without Num Lock", {SDLK_KP_8, KMOD_NONE, ""}, {extended_key(scan::kUp)}},
      {"the keypad's 1 without Num Lock", {SDLK_KP_1, KMOD_NONE, ""}, {extended_key(scan::kEnd)}},
      {"the keypad's point without Num Lock", {SDLK_KP_PERIOD, KMOD_NONE, ""}, {extended_key(scan::kDel)}},
      {"the keypad's 8 with Num Lock, from its text", {SDLK_KP_8, KMOD_NUM, "8"}, {character_key('8')}},
      {"the keypad's 5 without Num Lock gives nothing", {SDLK_KP_5, KMOD_NONE, ""}, {}},
      {"the keypad's plus, from its text", {SDLK_KP_PLUS, KMOD_NONE, "+"}, {character_key('+')}},
      {"a modifier alone gives nothing", {SDLK_LSHIFT, KMOD_LSHIFT, ""}, {}},
  };
  // Every case gets a fresh WindowKeys from keys_of, so no case depends on the one before.
  for (const Case& c : cases) EXPECT_EQ(shown(keys_of({c.press})), shown(c.keys)) << c.what;
}

// The wheel gives the keys a terminal's wheel gives (the decoder's): a
// notch away from the reader Up, towards Down, a tilt Left or Right, a key
// a notch, and a fast spin's many notches a few keys only.
TEST(WindowKeys, TheWheelGivesTheTerminalsKeysANotchAKey) {
  struct Case {
    const char* what;
    // Notches in SDL's directions: positive y is away from the reader, positive x to the right.
    int x, y;
    std::vector<Key> keys;
    const char* terminal;  // the terminal's report of one notch the same way, "" for none
  };
  const Key up = extended_key(scan::kUp), down = extended_key(scan::kDown);
  // The reports are the terminal's SGR mouse form, with buttons 64 to 67 for the wheel up, down,
  // left and right, at column 1 and row 1. Forty notches in one event come out as 8 keys, while
  // three are still given in full.
  const Case cases[] = {
      {"a notch up", 0, 1, {up}, "\033[<64;1;1M"},
      {"a notch down", 0, -1, {down}, "\033[<65;1;1M"},
      {"tilted left", -1, 0, {extended_key(scan::kLeft)}, "\033[<66;1;1M"},
      {"tilted right", 1, 0, {extended_key(scan::kRight)}, "\033[<67;1;1M"},
      {"three notches down", 0, -3, {down, down, down}, ""},
      {"a spin of forty notches", 0, 40, std::vector<Key>(8, up), ""},
      {"no notch at all", 0, 0, {}, ""},
  };
  for (const Case& c : cases) {
    platform::window::WindowKeys window_keys;
    std::vector<Key> keys;
    window_keys.wheel(c.x, c.y, keys);
    EXPECT_EQ(shown(keys), shown(c.keys)) << c.what;
    // The cases of several notches or none have no single report to compare with.
    if (*c.terminal == '\0') continue;
    platform::KeyDecoder decoder;
    std::vector<Key> decoded;
    const std::string report = c.terminal;
    decoder.feed(reinterpret_cast<const uint8_t*>(report.data()), static_cast<int>(report.size()), decoded);
    // Held against the same expected keys, so the window and the terminal cannot drift apart
    // unnoticed.
    EXPECT_EQ(shown(decoded), shown(c.keys)) << c.what << ", from the terminal";
  }
}

// Guards the memory that a press has already given its key. It has to end with that press: Down
// types nothing, so a drop still waiting for its text would swallow the b that follows. The last
// case has three characters in one text event, the bytes C3 BC being U+00FC, code 129 in page 437.
TEST(WindowKeys, OnlyTheTextOfAPressThatGaveAKeyIsDropped) {
  // Alt+X then x: the second x is typed text of its own.
  EXPECT_EQ(shown(keys_of({{SDLK_x, KMOD_LALT, "x"}, {SDLK_x, KMOD_NONE, "x"}})),
            shown({extended_key(45), character_key('x')}));
  // A key that types nothing, then a letter.
  EXPECT_EQ(shown(keys_of({{SDLK_DOWN, KMOD_NONE, ""}, {SDLK_b, KMOD_NONE, "b"}})),
            shown({extended_key(scan::kDown), character_key('b')}));
  // Text that comes in one piece (an input method) gives every character.
  EXPECT_EQ(shown(keys_of({{SDLK_UNKNOWN, KMOD_NONE, "ab\xC3\xBC"}})),
            shown({character_key('a'), character_key('b'), character_key(129)}));
}

// Takes the expected codes from the terminal's decoder instead of a table, so a change to either
// side alone fails here.
TEST(WindowKeys, AltWithEveryLetterAndDigitIsWhatTheTerminalGives) {
  // A std::string, because a loop over the bare literal would also visit its closing null.
  for (const char c : std::string("abcdefghijklmnopqrstuvwxyz0123456789")) {
    platform::KeyDecoder decoder;
    std::vector<Key> from_terminal;
    // A terminal sends Alt with a key as Esc and then the character; both bytes go in with one
    // feed, so that the Esc is not left to stand as a key of its own.
    const uint8_t meta[] = {27, static_cast<uint8_t>(c)};
    decoder.feed(meta, 2, from_terminal);
    // SDL's key codes for letters and digits are their ASCII codes, which is what lets the
    // character be cast to one.
    EXPECT_EQ(shown(keys_of({{static_cast<SDL_Keycode>(c), KMOD_LALT, ""}})), shown(from_terminal)) << "Alt+" << c;
  }
}

}  // namespace
