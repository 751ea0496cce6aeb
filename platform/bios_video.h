#pragma once
// The video BIOS and the VGA memory window.

#include <cstdint>

#include "platform/machine.h"

namespace platform::bios {

// Sets a video mode, which clears that mode's screen: mode 3 fills the text
// screen with light grey blanks and puts the cursor at the top left; mode
// 13h zeroes the VGA window and loads the mode's start colours.
void set_video_mode(VideoMode mode);
VideoMode video_mode();

// Loads `count` DAC registers from `first` on, three bytes a register (red,
// green, blue); only the low 6 bits of each byte count, as on the VGA.
void load_dac_block(int first, int count, const uint8_t* rgb);

}  // namespace platform::bios

namespace platform::vga {

// The 65,536-byte window at A000h. Mode 13h shows its first 64,000 bytes
// as 200 rows of 320 pixels. Writers call pixels_changed() when done with a
// batch, so the screen follows.
uint8_t* window();
void pixels_changed();

}  // namespace platform::vga
