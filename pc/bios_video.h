#pragma once
// The video BIOS and the VGA memory window.

#include <cstdint>
#include <span>

#include "pc/machine.h"

namespace platform::bios {

// Sets a video mode, which clears that mode's screen: mode 3 fills the text
// screen with light grey blanks and puts the cursor at the top left; mode
// 13h zeroes the VGA window and loads the mode's start colours.
void set_video_mode(VideoMode mode);
VideoMode video_mode();

// A text mode of 25 rows and `cols` columns (80 to kWidestTextCols, others
// taken to the nearest of those), as a VESA BIOS sets its wider text modes:
// the screen cleared as mode 3's is, in the VGA's own font.
void set_text_columns(int cols);
int text_columns();
// A text mode of `cols` columns (as above) and `rows` rows: 25 up to as
// many as the text memory holds at that width (tallest_text_rows), as the
// VGA shows more rows when its character height is lowered. The screen is
// cleared as mode 3's is.
void set_text_size(int cols, int rows);
int text_rows();

// Loads `glyphs` (256 or 512) glyphs of `height` lines (1 to 32) into the
// character generator, as the BIOS's font service does; the text screen
// shows them until the next mode set. False, with nothing loaded, for a
// font of another shape or fewer lines than it says.
bool load_font(int height, int glyphs, std::span<const uint8_t> lines);

// The width of a text cell: the VGA's 9 dots, or 8.
void set_nine_dot_cells(bool nine);

// Whether the text screen's picture was drawn for the monitor's 4:3 shape.
void set_monitor_aspect(bool monitor);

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
