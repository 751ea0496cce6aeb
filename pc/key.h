#pragma once
#include <cstdint>

namespace platform {

// A key press as the PC BIOS keyboard service hands it over: a key that
// gives a character has its code page 437 code in `ascii`; an extended key
// (function keys, cursor keys, Alt combinations) has ascii 0 and its scan
// code in `scan`.
struct Key {
  uint8_t ascii = 0;
  uint8_t scan = 0;
  // A mouse click (scan::kMouseClick): the screen cell it fell on, 1-based
  // column and row. 0 for every other key.
  uint16_t col = 0, row = 0;
  bool operator==(const Key&) const = default;
};

inline constexpr Key character_key(uint8_t code) { return Key{code, 0}; }
inline constexpr Key extended_key(uint8_t scan) { return Key{0, scan}; }

// Scan codes of the extended keys the program knows.
namespace scan {
inline constexpr uint8_t kF1 = 59, kF2 = 60, kF3 = 61, kF4 = 62, kF5 = 63, kF6 = 64, kF7 = 65,
                         kF8 = 66, kF9 = 67, kF10 = 68, kF11 = 133, kF12 = 134;
inline constexpr uint8_t kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77, kEnd = 79,
                         kDown = 80, kPgDn = 81, kIns = 82, kDel = 83;
// Codes of this program's own, which no key of the PC gives: they come as
// extended keys, so a unit that has no use for them passes them over as an
// unknown key. A click of the mouse's first button on a cell of the screen
// (the cell in Key::col and Key::row; 0 and 0 on a picture of mode 13h,
// which has no cells); the screen's shown size changed (a
// terminal resized), which the keyboard hands on only to a unit that asks
// for it (keyboard::report_resizes).
inline constexpr uint8_t kMouseClick = 0xFD, kScreenResized = 0xFE;
}  // namespace scan

inline constexpr Key click_key(int col, int row) {
  return Key{0, scan::kMouseClick, static_cast<uint16_t>(col), static_cast<uint16_t>(row)};
}
inline constexpr bool is_click(const Key& key) { return key.ascii == 0 && key.scan == scan::kMouseClick; }

}  // namespace platform
