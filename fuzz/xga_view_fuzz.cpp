// The XGA view under libFuzzer. The first byte chooses what the rest is:
//
// - bit 0 clear: a run of art files, a byte 26 ending one and starting the
//   next, each viewed in turn. Every file is viewed twice: once by the view
//   itself, from a real file, and once by a plain drawing loop here that
//   hands the interpreter one byte at a time and plots each cell by the
//   rules, as the view did before it learnt to take runs of bytes at once.
//   The two must leave the same pixels in all 65,536 bytes of the window,
//   the same colour tables and the same interpreter state, and the colour
//   tables must keep their promises (blends only in entries 16 to tc - 1,
//   each the colour its cell says).
// - bit 0 set: little-endian 16-bit codes straight into the interpreter, any
//   value its interface accepts, a code 26 starting the next file.
//
// After every code the view's variables and the open sequence must stay in
// range.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "xga/ansi/ansi.h"
#include "reset/start_fresh.h"
#include "fuzz/fuzz_folder.h"
#include "fuzz/xga_plotting_rules.h"
#include "pc/bios_video.h"
#include "pc/dos.h"
#include "presenters/headless/unattended_presenter.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "pc/presenter.h"
#include "xga/vga/colour_tables.h"
#include "xga/vga/shade.h"
#include "xga/vga/show_vga.h"
#include "xga/vga/vga_output.h"

namespace {

constexpr int16_t kEndOfText = 26;

[[noreturn]] void fail(const char* what, int16_t code) {
  const ansi::View& v = ansi::view;
  std::fprintf(stderr,
               "xga_view_fuzz: %s after code %d: pixelx %d pixely %d xmin %d show %d color %d "
               "bcolor %d high %d open %d\n",
               what, code, v.pixelx, v.pixely, v.xmin, v.show, v.color, v.bcolor, v.high,
               ansi::open_sequence_length());
  std::abort();
}

void check_view(int16_t code) {
  const ansi::View& v = ansi::view;
  if (v.color < 0 || v.color > 15) fail("color outside 0-15", code);
  if (v.bcolor < 0 || v.bcolor > 7) fail("bcolor outside 0-7", code);
  if (v.high != 0 && v.high != 1) fail("high neither 0 nor 1", code);
  if (v.high == 1 && v.color < 8) fail("bold with a dark color", code);
  if (v.show != 0 && v.show != 1) fail("show neither 0 nor 1", code);
  const int16_t open = ansi::open_sequence_length();
  if (open < 0 || open > 255) fail("open sequence outside 0-255", code);
}

void check_colour_tables() {
  const vga::ColourTables& c = vga::colours;
  if (c.tc < 16 || c.tc > 256) fail("tc outside 16-256", 0);
  for (int k = 0; k < 16; ++k)
    if (!(c.palette[k] == vga::default_palette()[k])) fail("a text colour was overwritten", 0);
  for (const auto& foreground : c.cp)
    for (const auto& background : foreground)
      for (const auto& cell : background) {
        if (cell[vga::kCellRed] == vga::kNotBlended) continue;
        const int index = static_cast<uint8_t>(cell[vga::kCellIndex]);
        if (index < 16 || index >= c.tc) fail("a blend outside the entries handed out", 0);
        const vga::PaletteEntry& e = c.palette[index];
        if (e.red != cell[0] || e.green != cell[1] || e.blue != cell[2]) fail("a blend unlike its entry", 0);
      }
}

// What the view does at the start of every file.
void start_view() {
  ansi::start_view();
}

using dask_fuzz::advance_after_drawn_cell;
using dask_fuzz::plot_by_the_rules;

void feed_code(int16_t code) {
  if (ansi::view.show != 0) fail("show raised on entry", code);
  ansi::vga_ansiout(code);
  check_view(code);
  if (ansi::view.show) advance_after_drawn_cell();
}

// One file's text through the plain loop, on a screen cleared by the mode
// set as every view's is; carriage returns are dropped as the view's text
// reading drops them.
void view_by_the_rules(const std::string& file) {
  platform::bios::set_video_mode(platform::VideoMode::Vga320x200);
  start_view();
  for (const char byte : file) {
    const auto c = static_cast<uint8_t>(byte);
    if (c == 13) continue;
    if (ansi::view.show != 0) fail("show raised on entry", c);
    // The interpreter's whole table, byte by byte, without the short cuts
    // that vga_ansiout and the view take for the common bytes.
    ansi::detail::interpret(static_cast<int8_t>(c));
    check_view(c);
    if (ansi::view.show == 0) continue;
    plot_by_the_rules(c);
    advance_after_drawn_cell();
  }
}

struct Snapshot {
  std::vector<uint8_t> window;
  vga::ColourTables colours;
  ansi::View view;
  int16_t open;
};

Snapshot snapshot() {
  const auto& vga = platform::machine().vga;
  return {std::vector<uint8_t>(vga.begin(), vga.end()), vga::colours, ansi::view, ansi::open_sequence_length()};
}

void start_machine() {
  app::start_fresh();
  vga::mark_partition_unblended();
  platform::bios::set_video_mode(platform::VideoMode::Vga320x200);
}

std::vector<std::string> split_files(const uint8_t* data, std::size_t size) {
  std::vector<std::string> files(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == kEndOfText)
      files.emplace_back();
    else
      files.back() += static_cast<char>(data[i]);
  }
  return files;
}

void compare_views(const uint8_t* data, std::size_t size) {
  static platform::UnattendedPresenter presenter;
  const platform::InstalledPresenter installed(presenter);
  const dask_fuzz::InFuzzFolder in_art_folder("xga-view-fuzz");
  const std::vector<std::string> files = split_files(data, size);

  start_machine();
  for (const std::string& file : files) {
    view_by_the_rules(file);
    check_colour_tables();
  }
  const Snapshot expected = snapshot();

  start_machine();
  for (const std::string& file : files) {
    FILE* out = std::fopen("ART.ANS", "wb");
    if (out == nullptr) std::abort();
    std::fwrite(file.data(), 1, file.size(), out);
    std::fclose(out);
    vga::show_vga("ART.ANS");
    check_view(0);
  }
  const Snapshot seen = snapshot();

  if (seen.window != expected.window) fail("the view drew other pixels than the rules", 0);
  if (std::memcmp(&seen.colours, &expected.colours, sizeof seen.colours) != 0)
    fail("the view left other colour tables than the rules", 0);
  const ansi::View &a = seen.view, &b = expected.view;
  if (a.pixelx != b.pixelx || a.pixely != b.pixely || a.xmin != b.xmin || a.color != b.color ||
      a.bcolor != b.bcolor || a.high != b.high || seen.open != expected.open)
    fail("the view left the interpreter elsewhere than the rules", 0);
}

void feed_wide_codes(const uint8_t* data, std::size_t size) {
  static platform::UnattendedPresenter presenter;  // the console's clear presents the machine
  const platform::InstalledPresenter installed(presenter);
  start_machine();
  start_view();
  for (std::size_t i = 0; i + 1 < size; i += 2) {
    const auto code = static_cast<int16_t>(data[i] | data[i + 1] << 8);
    if (code == kEndOfText)
      start_view();
    else
      feed_code(code);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  if ((data[0] & 1) != 0)
    feed_wide_codes(data + 1, size - 1);
  else
    compare_views(data + 1, size - 1);
  return 0;
}
