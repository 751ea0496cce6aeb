#pragma once
// Shading characters in a miniature of one pixel a cell: each is drawn in
// one colour that mixes the cell's foreground and background. A mix gets a
// palette entry of its own the first time it is met, and the colour
// partition remembers it for every later cell and every later run.

#include <cstdint>

namespace vga {

// Slot 0: dark shade (178), three quarters foreground. Slot 1: medium
// shade (177) and the half-width blocks (221, 222), half and half. Slot 2:
// light shade (176), one quarter foreground.
inline constexpr int16_t kDarkShadeSlot = 0;
inline constexpr int16_t kMediumShadeSlot = 1;
inline constexpr int16_t kLightShadeSlot = 2;

// The palette index for a cell of shade slot `slot` in the view's current
// foreground and background.
uint8_t shade(int16_t slot);

// Forgets what was worked out for a full palette; for a palette loaded anew.
void reset_shades();

}  // namespace vga
