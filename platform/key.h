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
}  // namespace scan

}  // namespace platform
