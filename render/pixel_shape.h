#pragma once
// The shape of a text mode's dots on the monitors of their day: a 4:3 tube
// filled with the mode's 640 or 720 dots across and its 350, 400 or 480
// lines, so a dot stood 3/4 * dots / lines times as tall as wide (1.2 at
// 640 x 400, 1.35 at 720 x 400, 1.37 at 640 x 350, square at 640 x 480).

#include <cstdint>
#include <numeric>

namespace platform {

// As PNG's pHYs chunk holds it, in no unit: pixels a unit of length across
// and down, in lowest terms. A dot taller than wide has more to a unit
// across than down.
struct PixelAspect {
  uint32_t across = 1, down = 1;
  friend bool operator==(const PixelAspect&, const PixelAspect&) = default;
};

// The dots of a mode of `dots_across` by `screen_lines` shown on a 4:3
// monitor: across / down = (dots_across / 4) / (screen_lines / 3).
constexpr PixelAspect four_by_three_aspect(uint32_t dots_across, uint32_t screen_lines) {
  const uint32_t across = 3 * dots_across, down = 4 * screen_lines;
  const uint32_t common = std::gcd(across, down);
  return {across / common, down / common};
}

}  // namespace platform
