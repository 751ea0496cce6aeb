/*
 * Hands video mode changes and the shared palette to the BIOS layer.
 */
#include "xga/vga/vga_output.h"

#include "pc/bios_video.h"
#include "xga/vga/colour_tables.h"

namespace vga {

static_assert(sizeof(PaletteEntry) == 3, "the palette is loaded as 768 bytes of red, green, blue");
// 199 * 320, so no row offset wraps at 16 bits.
static_assert(ytable[199] == 63680);

void SetVideoMode(uint8_t mode) {
  // Any mode but 13h selects text.
  platform::bios::set_video_mode(mode == kMode13h ? platform::VideoMode::Vga320x200
                                                  : platform::VideoMode::Text80x25);
}

void SetupPalette() {
  // Entry 0's red begins the 768 contiguous bytes.
  platform::bios::load_dac_block(0, kPaletteEntries, &colours.palette[0].red);
}

}  // namespace vga
