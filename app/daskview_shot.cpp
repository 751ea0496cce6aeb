// daskview-shot: pictures of what Dask View shows, as PNG files (see
// shot/shot_arguments.h for its command line). The XGA view's pictures
// are shot/xga_shot.cpp's, the pictures of text shot/text_shot.cpp's.

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "formats/font_name.h"
#include "reset/start_fresh.h"
#include "pc/dos.h"
#include "pictures/png_file.h"
#include "presenters/headless/unattended_presenter.h"
#include "pc/run_program.h"
#include "render/vga_frame.h"
#include "host/visible_text.h"
#include "shot/pack_shot.h"
#include "shot/shot_arguments.h"
#include "shot/shot_input.h"
#include "shot/text_page.h"
#include "shot/text_shot.h"
#include "shot/xga_shot.h"

namespace {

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
    case shot::Request::Action::Xga: return shot::xga_shot(request.input.c_str(), request.output.c_str());
    case shot::Request::Action::Text:
      return shot::is_whole_pack_request(request) ? shot::pack_shot(request) : shot::text_shot(request);
    case shot::Request::Action::Screen: return shot::screen_shot(request);
    case shot::Request::Action::Utf8:
    case shot::Request::Action::Html: return shot::text_page(request);
    case shot::Request::Action::FontList:
      for (const std::string& name : sauce::font_option_names()) std::printf("%s\n", name.c_str());
      return 0;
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
