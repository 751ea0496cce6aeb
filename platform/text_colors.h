#pragma once
// The sixteen colours of the PC's text screen as the VGA shows them, in DAC
// steps of 0 to 63, indexed by text colour number (0 black ... 15 white).

#include <array>

#include "platform/machine.h"

namespace platform {

inline constexpr std::array<DacColor, 16> kTextColors = {{
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
    {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
    {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
}};

// A 6-bit DAC step as an 8-bit intensity: the top bits repeated into the
// bottom, so 0 stays 0 and 63 becomes 255.
constexpr uint8_t dac_to_8bit(uint8_t step) {
  const unsigned v = step & 0x3Fu;
  return static_cast<uint8_t>((v << 2) | (v >> 4));
}

}  // namespace platform
