// The shape of a text mode's dots on a 4:3 monitor, in lowest terms as a
// pHYs chunk holds it: more pixels a unit across than down for dots taller
// than wide.

#include "render/pixel_shape.h"

#include <gtest/gtest.h>

namespace {

TEST(PixelAspect, TheTextModesOnAFourByThreeMonitor) {
  struct Case {
    const char* mode;
    uint32_t dots_across, screen_lines;
    platform::PixelAspect aspect;
  };
  const Case cases[] = {
      {"VGA, 8-dot cells: 640 x 400, dots 1.2 times as tall as wide", 640, 400, {6, 5}},
      {"VGA, 9-dot cells: 720 x 400, 1.35 times", 720, 400, {27, 20}},
      {"EGA: 640 x 350, 1.37 times", 640, 350, {48, 35}},
      {"EGA in 9-dot cells: 720 x 350", 720, 350, {54, 35}},
      {"640 x 480: square", 640, 480, {1, 1}},
      {"CGA: 640 x 200, 2.4 times", 640, 200, {12, 5}},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::four_by_three_aspect(c.dots_across, c.screen_lines), c.aspect) << c.mode;
}

}  // namespace
