#include "shot/xga_shot.h"

#include <cstdio>
#include <string>

#include "reset/start_fresh.h"
#include "pictures/png_file.h"
#include "presenters/headless/unattended_presenter.h"
#include "pc/run_program.h"
#include "render/vga_frame.h"
#include "host/visible_text.h"
#include "shot/shot_input.h"
#include "xga/vga/colour_store.h"
#include "xga/vga/colour_tables.h"
#include "xga/vga/show_vga.h"

namespace shot {
namespace {

struct {
  const char* input = nullptr;
} xga;

// The loaders create a colour file that is missing (and rewrite the other
// with it), so they run only when both are there to be read.
bool colour_files_there() { return shot::opens("DASK.PAL", "rb") && shot::opens("DASK.CP", "rb"); }

// The browser's start-up as far as the view needs it, then the view.
void draw_input() {
  vga::mark_partition_unblended();
  // Their messages and progress go to the emulated text screen, which is
  // not in the picture.
  if (colour_files_there()) {
    vga::Load_Palette();
    vga::Load_Cp();
  }
  vga::show_vga(xga.input);
}

}  // namespace

int xga_shot(const char* input, const char* output) {
  // The view would only say "Error opening ansi" on a screen nobody sees.
  if (!shot::opens(input, "r")) return shot::cannot_read(input);

  // Nobody typing: the drawing runs to the end of the file, and the wait
  // for a key after it is where the picture is complete.
  platform::VgaFrame frame;
  bool taken = false;
  platform::UnattendedPresenter presenter([&] {
    platform::vga_frame(platform::machine(), frame);
    taken = true;
  });
  xga.input = input;
  platform::run_program(presenter, app::start_fresh, draw_input);
  if (!taken) {
    std::fprintf(stderr, "daskview-shot: the view of %s never finished\n", platform::visible_text(input).c_str());
    return 1;
  }

  std::string reason;
  if (!platform::write_png(output, frame, reason)) {
    std::fprintf(stderr, "daskview-shot: cannot write %s: %s\n", platform::visible_text(output).c_str(),
                 platform::visible_text(reason).c_str());
    return 1;
  }
  return 0;
}


}  // namespace shot
