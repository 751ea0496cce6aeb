// Where the picture goes in windows of many sizes: the scale and the centred
// rectangle, in square pixels and in the monitor's 4:3.

#include "presenters/window/picture_placement.h"

#include <gtest/gtest.h>

namespace {

using platform::window::Placement;
using platform::window::Shape;
using platform::window::place_picture;

TEST(PicturePlacement, LargestWholeScaleCentredOrTheMonitorsShape) {
  struct Case {
    int area_width, area_height;
    int picture_width, picture_height;
    Shape shape;
    Placement placement;
  } cases[] = {
      // Text, 720 x 400, in square pixels.
      {720, 400, 720, 400, Shape::square_pixels, {0, 0, 720, 400}},
      {1439, 799, 720, 400, Shape::square_pixels, {359, 199, 720, 400}},  // one short of twice
      {1440, 800, 720, 400, Shape::square_pixels, {0, 0, 1440, 800}},
      {1920, 1080, 720, 400, Shape::square_pixels, {240, 140, 1440, 800}},
      {2560, 1440, 720, 400, Shape::square_pixels, {200, 120, 2160, 1200}},
      {3000, 800, 720, 400, Shape::square_pixels, {780, 0, 1440, 800}},  // the height limits it
      // Mode 13h doubled, 640 x 400, in the text mode's window.
      {720, 400, 640, 400, Shape::square_pixels, {40, 0, 640, 400}},
      {1920, 1080, 640, 400, Shape::square_pixels, {320, 140, 1280, 800}},
      // A window smaller than the picture shrinks it in its own shape.
      {360, 400, 720, 400, Shape::square_pixels, {0, 100, 360, 200}},
      {320, 100, 640, 400, Shape::square_pixels, {80, 0, 160, 100}},
      // The monitor's 4:3, whatever the picture's pixel count.
      {720, 540, 720, 400, Shape::monitor, {0, 0, 720, 540}},
      {720, 400, 720, 400, Shape::monitor, {93, 0, 533, 400}},
      {720, 400, 640, 400, Shape::monitor, {93, 0, 533, 400}},
      {1920, 1080, 640, 400, Shape::monitor, {240, 0, 1440, 1080}},
      {800, 1000, 720, 400, Shape::monitor, {0, 200, 800, 600}},
      // No room at all.
      {0, 0, 720, 400, Shape::square_pixels, {0, 0, 0, 0}},
      {0, 0, 720, 400, Shape::monitor, {0, 0, 0, 0}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(place_picture(c.area_width, c.area_height, c.picture_width, c.picture_height, c.shape), c.placement)
        << c.area_width << " x " << c.area_height << " for " << c.picture_width << " x " << c.picture_height
        << (c.shape == Shape::monitor ? " in 4:3" : " in square pixels");
}

}  // namespace
