/*
 * Sizes a picture's rectangle, by whole-number scale or by fitting a shape, then centres it;
 * divisions round down, so the box never outgrows the area.
 */
#include "presenters/window/picture_placement.h"

#include <algorithm>

namespace platform::window {
namespace {

// The largest box of `shape_width` : `shape_height` inside the area.
Placement fit_shape(int area_width, int area_height, int shape_width, int shape_height) {
  Placement box;
  // Which side of the area limits the box, in whole pixels rounded down.
  if (static_cast<long>(area_width) * shape_height <= static_cast<long>(area_height) * shape_width) {
    box.width = area_width;
    box.height = static_cast<int>(static_cast<long>(area_width) * shape_height / shape_width);
  } else {
    box.height = area_height;
    box.width = static_cast<int>(static_cast<long>(area_height) * shape_width / shape_height);
  }
  return box;
}

}  // namespace

Placement place_picture(int area_width, int area_height, int picture_width, int picture_height, Shape shape,
                        int monitor_width) {
  // A zero side gives an empty box; the picture's sides are divisors below and must be above zero.
  area_width = std::max(area_width, 0);
  area_height = std::max(area_height, 0);
  if (monitor_width <= 0) monitor_width = picture_width;
  Placement box;
  if (shape == Shape::monitor) {
    // The picture's height plays no part: a width of 1440 with a monitor_width of 720 gives 5760 :
    // 2160, twice as wide as 4:3.
    box = fit_shape(area_width, area_height, 4 * picture_width, 3 * monitor_width);
  } else if (const int scale = std::min(area_width / picture_width, area_height / picture_height); scale >= 1) {
    box.width = picture_width * scale;
    box.height = picture_height * scale;
  } else {
    // The scale came out 0: 720 x 400 in an area of 360 x 400 becomes 360 x 200.
    box = fit_shape(area_width, area_height, picture_width, picture_height);
  }
  box.x = (area_width - box.width) / 2;
  box.y = (area_height - box.height) / 2;
  return box;
}

}  // namespace platform::window
