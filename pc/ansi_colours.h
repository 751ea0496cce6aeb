#pragma once
// ANSI numbers its eight colours black, red, green, yellow, blue, magenta,
// cyan, white: red in bit 0, green in bit 1, blue in bit 2. The PC's text
// colours have the same three bits the other way round (blue in bit 0, red
// in bit 2), so ESC [ 31 m is text colour 4. Red and blue trade places, and
// cyan and brown, the others stay: the table is its own inverse, and takes
// a text colour back to its ANSI number as well.

#include <array>
#include <cstdint>

namespace platform {

inline constexpr std::array<uint8_t, 8> kAnsiToTextColour = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace platform
