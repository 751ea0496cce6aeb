#pragma once
// The one way from the emulated VGA to a picture. Whatever shows mode 13h
// (the terminal, a PNG file, a window) starts from this frame and never
// reads the VGA window or the colour registers itself.

#include <array>
#include <cstdint>

#include "pc/machine.h"

namespace platform {

// A 6-bit DAC step on the 8-bit scale, rounded to the nearest: 0 stays 0,
// 63 becomes 255, and the steps are spread evenly between.
constexpr uint8_t dac_to_8bit(uint8_t step) {
  const unsigned v = step & 0x3Fu;
  return static_cast<uint8_t>((v * 255u + 31u) / 63u);
}
constexpr Rgb8 to_rgb8(DacColour c) { return {dac_to_8bit(c.red), dac_to_8bit(c.green), dac_to_8bit(c.blue)}; }

// What mode 13h displays: the first 64,000 bytes of the window as 200 rows
// of 320 palette indexes, and the 256 colour registers they index.
struct VgaFrame {
  static constexpr int kWidth = kVgaWidth;
  static constexpr int kHeight = kVgaHeight;

  std::array<uint8_t, kVgaDisplayedBytes> indexes{};  // row after row, top row first
  std::array<Rgb8, kDacEntries> palette{};

  Rgb8 pixel(int x, int y) const { return palette[indexes[y * kWidth + x]]; }
  // Four bytes a pixel, red, green, blue and an opaque alpha, into `rgba`
  // of kWidth * kHeight * 4 bytes.
  void to_rgba(uint8_t* rgba) const;
  bool operator==(const VgaFrame&) const = default;
};

// The displayed picture of `machine`, whatever video mode it is in (in text
// mode the VGA memory keeps what the last view left there).
void vga_frame(const Machine& machine, VgaFrame& frame);

}  // namespace platform
