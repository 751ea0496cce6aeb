// The XGA view's drawing loop takes the sequences and glyph runs of real
// art in its own ways, inline. Whatever the way, its pixels, colour tables
// and cursor must be those of the interpreter fed one byte at a time and
// every cell plotted by the rules.

#include <cstring>
#include <string>
#include <vector>

#include "fuzz/xga_plotting_rules.h"
#include "pc/bios_video.h"
#include "pc/machine.h"
#include "tests/xga/vga/xga_view.h"
#include "xga/ansi/ansi.h"
#include "xga/vga/colour_tables.h"
#include "xga/vga/shade.h"
#include "xga/vga/vga_output.h"

namespace {

#define ESC "\033"

struct Picture {
  std::vector<uint8_t> window;
  std::vector<uint8_t> palette;
  int16_t tc;
  ansi::View view;
};

Picture picture() {
  const auto& vga = platform::machine().vga;
  const auto* palette = reinterpret_cast<const uint8_t*>(vga::colours.palette.data());
  return {std::vector<uint8_t>(vga.begin(), vga.end()),
          std::vector<uint8_t>(palette, palette + sizeof vga::colours.palette), vga::colours.tc, ansi::view};
}

class DrawingLoop : public dask_test::XgaView {
 protected:
  // The text through the view, then through the interpreter one byte at a
  // time from the same start; the two pictures must be the same.
  void expect_drawn_by_the_rules(const std::string& text) {
    const vga::ColourTables at_start = vga::colours;
    view(text);
    const Picture seen = picture();

    vga::colours = at_start;
    vga::reset_shades();
    ansi::reset();
    platform::bios::set_video_mode(platform::VideoMode::Vga320x200);
    ansi::start_view();
    for (const char byte : text) {
      if (byte == '\r') continue;  // the view's text reading drops them
      ansi::vga_ansiout(static_cast<int8_t>(byte));
      if (ansi::view.show == 0) continue;
      dask_fuzz::plot_by_the_rules(static_cast<uint8_t>(byte));
      dask_fuzz::advance_after_drawn_cell();
    }
    const Picture expected = picture();

    EXPECT_TRUE(seen.window == expected.window) << "other pixels than the rules'";
    EXPECT_TRUE(seen.palette == expected.palette) << "another palette than the rules'";
    EXPECT_EQ(seen.tc, expected.tc);
    EXPECT_EQ(seen.view.pixelx, expected.view.pixelx);
    EXPECT_EQ(seen.view.pixely, expected.view.pixely);
    EXPECT_EQ(seen.view.xmin, expected.view.xmin);
    EXPECT_EQ(seen.view.color, expected.view.color);
    EXPECT_EQ(seen.view.bcolor, expected.view.bcolor);
    EXPECT_EQ(seen.view.high, expected.view.high);
  }
};

// Sequences as real art sends them, the commonest first.
const std::vector<std::string>& real_art_sequences() {
  static const std::vector<std::string> table = {
      ESC "[0m", ESC "[1;30m", ESC "[37m", ESC "[40m", ESC "[1m", ESC "[47m", ESC "[0;1;30m",
      ESC "[0;37;40m", ESC "[1;200;160;126t", ESC "[0;129;103;73t", ESC "[5m", ESC "[1;30;47m",
      ESC "[5C", ESC "[12C", ESC "[0C", ESC "[79C", ESC "[1;m", ESC "[1;;31m", ESC "[2;5;7;29;38m",
      ESC "[0;1;2;5;7;8;31m", ESC "[99m", ESC "[001m", ESC "[031m", ESC "[1;100m", ESC "[65537m",
      ESC "[5;3C", ESC "[100C", ESC "[2K", ESC "[7l", ESC "[12u", ESC "[1" ESC "[0m", ESC "[3A",
      ESC "[3B", ESC "[3D", ESC "[5;10H", ESC "[10;20f", ESC "[H", ESC "[s", ESC "[u", ESC "[2J",
      ESC "[1;0;1;0;1;0;1;0;1;0;1;0;1;0;1;0;1;0;1;0;31m", ESC "[" "1234567890123456t",
  };
  return table;
}

// Each sequence after each of a few colour states; between them glyphs of
// every kind of cell, line ends, and runs that go on past the row's end.
TEST_F(DrawingLoop, RealArtSequencesInEveryColourState) {
  const char* const states[] = {ESC "[0m", ESC "[1;31;44m", ESC "[0;33;41m", ESC "[1;37m" ESC "[40m"};
  std::string text;
  for (const char* state : states)
    for (const std::string& sequence : real_art_sequences()) {
      text += state;
      text += "A" + sequence + "\xdb\xdf\xb0\xb1\xb2\xdd\xde\xdc 1;m";
      text += sequence + sequence + "\r\n";
    }
  for (const char* state : states) text += state + std::string(200, '\xb1') + ESC "[70C" + std::string(30, 'x');
  expect_drawn_by_the_rules(text);
}

}  // namespace
