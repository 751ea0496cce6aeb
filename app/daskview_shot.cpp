// daskview-shot: pictures of what Dask View shows, as PNG files (see
// shot/shot_arguments.h for its command line). INPUT OUTPUT.png is the
// XGA view's picture of INPUT: the view runs as in the browser, on a
// machine nobody looks at; when it has drawn the whole file and waits for
// a key, its frame is taken. The pictures of text are shot/text_shot.cpp's.

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "reset/start_fresh.h"
#include "platform/dos.h"
#include "pictures/png_file.h"
#include "presenters/headless/unattended_presenter.h"
#include "platform/run_program.h"
#include "platform/vga_frame.h"
#include "platform/visible_text.h"
#include "shot/pack_shot.h"
#include "shot/shot_arguments.h"
#include "shot/shot_input.h"
#include "shot/text_shot.h"
#include "xga/vga/colour_store.h"
#include "xga/vga/colour_tables.h"
#include "xga/vga/show_vga.h"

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

int run(int argc, char** argv) {
  const shot::Request request = shot::parse_arguments(argc, argv);
  switch (request.action) {
    case shot::Request::Action::Help: std::fputs(shot::kHelp, stdout); return 0;
    case shot::Request::Action::Version: std::printf("daskview-shot %s\n", DASK_VERSION); return 0;
    case shot::Request::Action::Wrong:
      // The message quotes the word it could not take, as it was typed.
      if (!request.message.empty())
        std::fprintf(stderr, "daskview-shot: %s\n", platform::visible_text(request.message).c_str());
      std::fputs(shot::kUsage, stderr);
      return 2;
    case shot::Request::Action::Xga: return xga_shot(request.input.c_str(), request.output.c_str());
    case shot::Request::Action::Text:
      return shot::is_whole_pack_request(request) ? shot::pack_shot(request) : shot::text_shot(request);
    case shot::Request::Action::Screen: return shot::screen_shot(request);
    case shot::Request::Action::Index: return shot::index_shot(request);
  }
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fputs("daskview-shot: out of memory\n", stderr);
    return 1;
  }
}
