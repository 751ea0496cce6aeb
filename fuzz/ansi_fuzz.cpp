// The escape interpreter under libFuzzer. The input is a run of art files:
// the first byte chooses how the rest is passed on (bit 0 clear: as bytes,
// sign-extended, the way the XGA view passes them; set: as little-endian
// 16-bit codes, any value the interface accepts), and a code 26 ends one file
// and starts the next, as Ctrl-Z ends the text the view reads. After every
// call the view's variables and the open sequence must stay in range.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "ansi/ansi.h"
#include "platform/headless/headless_presenter.h"
#include "platform/machine.h"

namespace {

constexpr int16_t kEndOfText = 26;

void fail(const char* what, int16_t code) {
  const ansi::View& v = ansi::view;
  std::fprintf(stderr,
               "ansi_fuzz: %s after code %d: pixelx %d pixely %d xmin %d show %d color %d "
               "bcolor %d high %d open %d\n",
               what, code, v.pixelx, v.pixely, v.xmin, v.show, v.color, v.bcolor, v.high,
               ansi::open_sequence_length());
  std::abort();
}

void check(int16_t code) {
  const ansi::View& v = ansi::view;
  if (v.color < 0 || v.color > 15) fail("color outside 0-15", code);
  if (v.bcolor < 0 || v.bcolor > 7) fail("bcolor outside 0-7", code);
  if (v.high != 0 && v.high != 1) fail("high neither 0 nor 1", code);
  if (v.high == 1 && v.color < 8) fail("bold with a dark color", code);
  if (v.show != 0 && v.show != 1) fail("show neither 0 nor 1", code);
  const int16_t open = ansi::open_sequence_length();
  if (open < 0 || open > 255) fail("open sequence outside 0-255", code);
}

// What the XGA view does at the start of every file.
void start_view() {
  ansi::view = {};
  ansi::view.color = 7;
}

// What the XGA view does after drawing a cell: on one cell, and on to the
// next row or miniature column past the 80th.
void advance_after_drawn_cell() {
  ansi::View& v = ansi::view;
  v.pixelx = static_cast<int16_t>(v.pixelx + 1);
  if (v.pixelx > static_cast<int16_t>(v.xmin + 79)) {
    v.pixely = static_cast<int16_t>(v.pixely + 1);
    if (v.pixely > 98) {
      v.pixely = 0;
      v.xmin = static_cast<int16_t>(v.xmin + 88);
    }
    v.pixelx = v.xmin;
  }
  v.show = 0;
}

void feed(int16_t code) {
  if (code == kEndOfText) {
    start_view();
    return;
  }
  if (ansi::view.show != 0) fail("show raised on entry", code);
  ansi::vga_ansiout(code);
  check(code);
  if (ansi::view.show) advance_after_drawn_cell();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static platform::HeadlessPresenter presenter;  // the console's clear presents the machine
  platform::install_presenter(&presenter);
  if (size == 0) return 0;

  ansi::reset();
  start_view();
  const bool wide = (data[0] & 1) != 0;
  if (wide) {
    for (std::size_t i = 1; i + 1 < size; i += 2)
      feed(static_cast<int16_t>(data[i] | data[i + 1] << 8));
  } else {
    for (std::size_t i = 1; i < size; ++i) feed(static_cast<int8_t>(data[i]));
  }
  return 0;
}
