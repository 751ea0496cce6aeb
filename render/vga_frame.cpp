#include "render/vga_frame.h"

#include <algorithm>

namespace platform {

void VgaFrame::to_rgba(uint8_t* rgba) const {
  for (const uint8_t index : indexes) {
    const Rgb8 c = palette[index];
    *rgba++ = c.red;
    *rgba++ = c.green;
    *rgba++ = c.blue;
    *rgba++ = 0xFF;
  }
}

void vga_frame(const Machine& machine, VgaFrame& frame) {
  // Bytes 64,000 to 65,535 of the window are memory the VGA never scans out.
  std::copy_n(machine.vga.begin(), kVgaDisplayedBytes, frame.indexes.begin());
  for (int i = 0; i < kDacEntries; ++i) frame.palette[i] = to_rgb8(machine.dac[i]);
}

}  // namespace platform
