#pragma once
// The part of the 256-colour palette that every 256-colour terminal draws
// alike: the 6 x 6 x 6 colour cube (16 to 231) and the grey ramp (232 to
// 255). Colours 0 to 15 are left out: they are the terminal's theme, which
// the user chose for other programs (xterm's yellow, which the PC's brown
// would become, is #cdcd00), while the cube and the ramp are fixed by
// xterm's 256-colour table, which other terminals copy.

#include <array>

#include "pc/machine.h"
#include "pc/text_colours.h"
#include "render/vga_frame.h"

namespace platform {

// The cube's six levels of each primary, and the ramp's 24 greys 8, 18 ...
// 238.
inline constexpr std::array<int, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};
inline constexpr int kFirstCubeColour = 16, kFirstGrey = 232, kGreys = 24;
constexpr int grey_level(int n) { return 8 + 10 * n; }

// The colour of palette entry `index` (16 to 255).
constexpr Rgb8 palette_256_colour(int index) {
  if (index >= kFirstGrey) {
    const auto level = static_cast<uint8_t>(grey_level(index - kFirstGrey));
    return {level, level, level};
  }
  const int cube = index - kFirstCubeColour;
  return {static_cast<uint8_t>(kCubeLevels[cube / 36]), static_cast<uint8_t>(kCubeLevels[cube / 6 % 6]),
          static_cast<uint8_t>(kCubeLevels[cube % 6])};
}

// The entry of 16 to 255 nearest to `c` by squared distance over red, green
// and blue, the lowest-numbered one among equals. The distance to a cube
// colour is the sum of three distances of their own, so the nearest level of
// each primary gives the nearest cube colour; the distance to a grey grows
// with its distance from the mean of the three, so the grey nearest to three
// times the mean (compared in thirds, to stay in integers) is the nearest
// grey. The nearer of those two wins, the cube on a tie (its numbers are
// lower).
constexpr int nearest_of_256(Rgb8 c) {
  const auto nearest_level = [](int value) {
    int best = 0;
    for (int i = 1; i < 6; ++i) {
      const int d = kCubeLevels[i] - value, best_d = kCubeLevels[best] - value;
      if (d * d < best_d * best_d) best = i;
    }
    return best;
  };
  const int r = nearest_level(c.red), g = nearest_level(c.green), b = nearest_level(c.blue);
  const auto squared = [](int x, int y) { return (x - y) * (x - y); };
  const int cube_distance = squared(kCubeLevels[r], c.red) + squared(kCubeLevels[g], c.green) +
                            squared(kCubeLevels[b], c.blue);
  const int sum = c.red + c.green + c.blue;
  int grey = 0;
  for (int n = 1; n < kGreys; ++n) {
    const int d = 3 * grey_level(n) - sum, best_d = 3 * grey_level(grey) - sum;
    if (d * d < best_d * best_d) grey = n;
  }
  const int level = grey_level(grey);
  const int grey_distance = squared(level, c.red) + squared(level, c.green) + squared(level, c.blue);
  if (grey_distance < cube_distance) return kFirstGrey + grey;
  return kFirstCubeColour + 36 * r + 6 * g + b;
}

// The PC's 16 text colours as the VGA shows them, each as its nearest entry:
// the VGA's 0xAA lands on 175 and its 0x55 on 95, so the brown (0xAA, 0x55,
// 0) is 130 (175, 95, 0), while the two greys find nearer ones on the ramp.
inline constexpr std::array<short, 16> kTextColoursIn256 = [] {
  std::array<short, 16> table{};
  for (size_t i = 0; i < table.size(); ++i) table[i] = static_cast<short>(nearest_of_256(to_rgb8(kTextColours[i])));
  return table;
}();

}  // namespace platform
