#pragma once
// A headless machine in a folder of its own, with the XGA view's units at
// program start: the default palette and a fresh colour partition.

#include <string>

#include "pc/bios_video.h"
#include "tests/support/headless_machine.h"
#include "tests/support/temp_folder.h"
#include "xga/vga/colour_tables.h"
#include "xga/vga/show_vga.h"

namespace dask_test {

class XgaView : public HeadlessMachine {
 protected:
  // What start-up does when it finds no colour files.
  XgaView() { vga::mark_partition_unblended(); }

  // Views `bytes` as the file ART.ANS; a key pressed once the whole file
  // has been drawn ends the view.
  void view(const std::string& bytes) {
    folder.write("ART.ANS", bytes);
    press_when_waited_for(platform::character_key(' '));
    vga::show_vga("ART.ANS");
  }

  // A key that no look of the drawing finds: only the wait for a key gets it.
  void press_when_waited_for(platform::Key key) { presenter.press_after_looks(1 << 30, key); }

  static uint8_t pixel_at_offset(int offset) { return platform::vga::window()[offset]; }
  static uint8_t pixel(int x, int y) { return pixel_at_offset(y * 320 + x); }

  TempFolder folder;
};

}  // namespace dask_test
