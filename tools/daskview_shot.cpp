// daskview-shot INPUT OUTPUT.png: the XGA view's picture of INPUT as a PNG
// file. The view runs as in the browser, on a machine nobody looks at; when
// it has drawn the whole file and waits for a key, its frame is taken.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/start_fresh.h"
#include "platform/dos.h"
#include "platform/png_file.h"
#include "platform/headless/unattended_presenter.h"
#include "platform/run_program.h"
#include "platform/vga_frame.h"
#include "vga/colour_store.h"
#include "vga/colour_tables.h"
#include "vga/show_vga.h"

namespace {

namespace dos = platform::dos;

constexpr const char* kHelp =
    "Usage: daskview-shot INPUT OUTPUT.png\n"
    "Draws INPUT, an ANSI or ASCII art file, as Dask View's XGA view does, and\n"
    "writes the 320 x 200 picture to OUTPUT.png as an 8-bit indexed PNG: each\n"
    "pixel is its VGA palette index, the PNG's palette the 256 colour registers.\n"
    "INPUT is a DOS name (NIGHT.ANS, AVENGE~1.ANS), a real name or a path.\n"
    "Colours come from DASK.PAL and DASK.CP of the current folder when both are\n"
    "there, else from the default palette with no blends yet. The two files are\n"
    "never written.\n";
constexpr const char* kUsage = "usage: daskview-shot INPUT OUTPUT.png (daskview-shot --help tells more)\n";

struct {
  const char* input = nullptr;
} shot;

// Opened as the view opens its files: by DOS name or real name.
bool opens(const char* name, const char* mode) {
  dos::Stream* stream = dos::open(name, mode);
  if (stream == nullptr) return false;
  dos::close(stream);
  return true;
}

// The loaders create a colour file that is missing (and rewrite the other
// with it), so they run only when both are there to be read.
bool colour_files_there() { return opens("DASK.PAL", "rb") && opens("DASK.CP", "rb"); }

// The browser's start-up as far as the view needs it, then the view.
void draw_input() {
  vga::mark_partition_unblended();
  // Their messages and progress go to the emulated text screen, which is
  // not in the picture.
  if (colour_files_there()) {
    vga::Load_Palette();
    vga::Load_Cp();
  }
  vga::show_vga(shot.input);
}

// Why a file that the view could not open cannot be read, as Linux says it.
std::string unreadable_reason(const char* name) {
  struct stat info {};
  if (::stat(name, &info) != 0) return std::strerror(errno);
  if (!S_ISREG(info.st_mode)) return "not a plain file";
  const int fd = ::open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  ::close(fd);
  return "cannot be opened";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kHelp, stdout);
    return 0;
  }
  if (argc != 3) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const char* input = argv[1];
  const char* output = argv[2];

  // The view would only say "Error opening ansi" on a screen nobody sees.
  if (!opens(input, "r")) {
    std::fprintf(stderr, "daskview-shot: cannot read %s: %s\n", input, unreadable_reason(input).c_str());
    return 1;
  }

  // Nobody typing: the drawing runs to the end of the file, and the wait
  // for a key after it is where the picture is complete.
  platform::VgaFrame frame;
  bool taken = false;
  platform::UnattendedPresenter presenter([&] {
    platform::vga_frame(platform::machine(), frame);
    taken = true;
  });
  shot.input = input;
  platform::run_program(presenter, app::start_fresh, draw_input);
  if (!taken) {
    std::fprintf(stderr, "daskview-shot: the view of %s never finished\n", input);
    return 1;
  }

  std::string reason;
  if (!platform::write_png(output, frame, reason)) {
    std::fprintf(stderr, "daskview-shot: cannot write %s: %s\n", output, reason.c_str());
    return 1;
  }
  return 0;
}
