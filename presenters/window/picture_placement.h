#pragma once
// Where the emulated screen goes in the window: the VGA's picture scaled
// up as far as the window allows and centred on black.

namespace platform::window {

// Pixel rectangle in the window's drawable area.
struct Placement {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Placement&) const = default;
};

struct PictureSize {
  int width = 0, height = 0;
  bool operator==(const PictureSize&) const = default;
};

enum class Shape {
  // Square pixels at the largest whole-number scale that fits, so every
  // emulated pixel is a block of the same size.
  square_pixels,
  // The 4:3 of the monitor the VGA drove, whatever the mode's pixel count;
  // a text mode wider than 80 columns is as much wider than 4:3.
  monitor,
};

// The text screen is 720 x 400 (80 x 25 cells of 9 x 16 dots); mode 13h's
// 320 x 200 is shown with each pixel doubled, 640 x 400, the scan lines
// the VGA itself drew.
inline constexpr int kTextPictureWidth = 720, kTextPictureHeight = 400;
inline constexpr int kVgaPictureWidth = 640, kVgaPictureHeight = 400;

// The rectangle a picture of `picture_width` x `picture_height` fills in an
// area of `area_width` x `area_height`. An area smaller than the picture
// itself gets it shrunk to fit, in its own shape. In the monitor's shape,
// `monitor_width` is how much of the picture's width the monitor's 4:3
// spans (the 80 columns of a wider text mode; 0: all of it).
Placement place_picture(int area_width, int area_height, int picture_width, int picture_height, Shape shape,
                        int monitor_width = 0);

}  // namespace platform::window
