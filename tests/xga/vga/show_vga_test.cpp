#include "xga/vga/show_vga.h"

#include <algorithm>
#include <string>
#include <vector>

#include "xga/ansi/ansi.h"
#include "tests/xga/vga/colour_files.h"
#include "tests/xga/vga/xga_view.h"
#include "xga/vga/colour_store.h"
#include "xga/vga/colour_tables.h"
#include "xga/vga/shade.h"

namespace {

using platform::character_key;
using platform::VideoMode;

class ShowVga : public dask_test::XgaView {};

const std::string kOnBlue = "\x1b[44m";  // light grey on blue: a letter's two pixels differ

// The pixels a cell of the miniature gives, by its place in video memory.
struct Cell {
  int top_offset;
  uint8_t top, bottom;
  int bottom_offset = -1;  // the row below unless given
};

struct LayoutCase {
  const char* what;
  std::string file;
  std::vector<Cell> cells;
  int written;  // bytes of the window that are not 0 afterwards
};

std::string repeat(char c, int n) { return std::string(static_cast<std::size_t>(n), c); }

int offset(int x, int y) { return y * 320 + x; }

TEST_F(ShowVga, LaysTheTextOutInMiniatureColumns) {
  const LayoutCase cases[] = {
      {"empty file", "", {}, 0},
      {"first byte 26", "\x1a" + kOnBlue + "A", {}, 0},
      {"a letter: background above, ink below", kOnBlue + "A", {{offset(0, 0), 1, 7}}, 2},
      {"a space: background twice", kOnBlue + " ", {{offset(0, 0), 1, 1}}, 2},
      {"byte 255 is drawn like a letter", kOnBlue + "\xff", {{offset(0, 0), 1, 7}}, 2},
      {"blocks", kOnBlue + "\xdb\xdf\xdc", {{offset(0, 0), 7, 7}, {offset(1, 0), 7, 1}, {offset(2, 0), 1, 7}}, 6},
      {"the 81st byte starts row 1", kOnBlue + repeat('A', 81), {{offset(79, 0), 1, 7}, {offset(0, 2), 1, 7}}, 162},
      {"the 7,921st byte starts miniature column 1",
       kOnBlue + repeat('A', 7921),
       {{offset(79, 196), 1, 7}, {offset(88, 0), 1, 7}},
       2 * 7921},
      {"80 bytes and a line feed leave a row empty",
       kOnBlue + repeat('A', 80) + "\nB",
       {{offset(0, 4), 1, 7}},
       2 * 81},
      {"CR LF is one line end", kOnBlue + "A\r\nB", {{offset(0, 0), 1, 7}, {offset(0, 2), 1, 7}}, 4},
      {"LF alone", kOnBlue + "A\nB", {{offset(0, 0), 1, 7}, {offset(0, 2), 1, 7}}, 4},
      {"nothing after the first 26", kOnBlue + "A\x1a" "BCD", {{offset(0, 0), 1, 7}}, 2},
      {"cell 60 of miniature column 3 lands on column 4, a pixel row lower",
       kOnBlue + "\x1b[3;325HA",
       {{offset(4, 5), 1, 7}},
       2},
      {"cell 0 of row 98 of miniature column 11: the bottom pixel is past the display",
       kOnBlue + "\x1b[99;969HA",
       {{63688, 1, 7, 64008}},
       2},
      {"past the end of the window back to its start", kOnBlue + "\x1b[1;65535HA", {{65534, 1, 7, 318}}, 2},
      {"a cell below row 99 is skipped, and the cursor still moves",
       kOnBlue + "\x1b[101;1HA\x1b[1AB",
       {{offset(1, 198), 1, 7}},
       2},
      {"a cell above row 0 is skipped", kOnBlue + "\x1b[0;5HA", {}, 0},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.what);
    ansi::reset();
    platform::bios::set_video_mode(VideoMode::Text80x25);
    view(c.file);
    const uint8_t* window = platform::vga::window();
    for (const Cell& cell : c.cells) {
      const int bottom_offset = cell.bottom_offset >= 0 ? cell.bottom_offset : cell.top_offset + 320;
      EXPECT_EQ(window[cell.top_offset], cell.top) << "top at " << cell.top_offset;
      EXPECT_EQ(window[bottom_offset], cell.bottom) << "bottom at " << bottom_offset;
    }
    EXPECT_EQ(std::count_if(window, window + platform::kVgaWindowBytes, [](uint8_t p) { return p != 0; }),
              c.written);
  }
}

// A medium shade in light grey on black on a row the miniature does not
// have, then one in red on blue at the top left: the first takes entry 16
// though no pixel shows it, the second entry 17, and the colour files that
// the browser writes at its exit keep both.
TEST_F(ShowVga, AShadeOffTheScreenStillTakesItsPaletteEntry) {
  const std::string red_on_blue_at_top_left = "\x1b[1;1H\x1b[0;31;44m\xb1";
  const struct {
    const char* what;
    std::string file;
  } cases[] = {
      {"above row 0, in a run of glyphs", "\x1b[0;1H\xb1" + red_on_blue_at_top_left},
      {"above row 0, drawn by the interpreter after a lone ESC", "\x1b[0;1H\x1b\xb1" + red_on_blue_at_top_left},
      {"below row 99, after letters", "\x1b[101;1Hab\xb1" + red_on_blue_at_top_left},
  };
  constexpr int kMedium = vga::kMediumShadeSlot;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ansi::reset();
    vga::reset_colour_store();
    vga::mark_partition_unblended();  // as start-up does without colour files
    view(c.file);
    EXPECT_EQ(pixel(0, 0), 17);
    EXPECT_EQ(pixel(0, 1), 17);
    const uint8_t* window = platform::vga::window();
    EXPECT_EQ(std::count_if(window, window + platform::kVgaWindowBytes, [](uint8_t p) { return p != 0; }), 2)
        << "the cells off the screen wrote no pixel";

    vga::Save_Colours();
    const std::vector<std::string> palette = dask_test::number_texts_of(folder.read("DASK.PAL"));
    const std::vector<std::string> partition = dask_test::number_texts_of(folder.read("DASK.CP"));
    ASSERT_EQ(palette.size(), 768u);
    ASSERT_EQ(partition.size(), 1u + 1536u);
    EXPECT_EQ(partition[0], "18") << "tc";
    // Half of grey 42 and black; half of red 42 and blue 42.
    const struct {
      int fg, bg, entry;
      std::vector<std::string> rgb;
    } blends[] = {{7, 0, 16, {"21", "21", "21"}}, {4, 1, 17, {"21", "0", "21"}}};
    for (const auto& b : blends) {
      const size_t cell = 1 + 96 * b.fg + 12 * b.bg + 4 * kMedium;
      EXPECT_EQ(std::vector<std::string>(partition.begin() + cell, partition.begin() + cell + 4),
                (std::vector<std::string>{b.rgb[0], b.rgb[1], b.rgb[2], std::to_string(b.entry)}))
          << "partition of " << b.fg << " on " << b.bg;
      EXPECT_EQ(std::vector<std::string>(palette.begin() + 3 * b.entry, palette.begin() + 3 * b.entry + 3), b.rgb)
          << "palette entry " << b.entry;
    }
  }
}

TEST_F(ShowVga, PictureStaysInModeThirteenUntilAKeyThenTextModeReturns) {
  std::vector<VideoMode> modes_at_wait;
  uint32_t loads_at_wait = 0;
  platform::DacColour last_register_at_wait;
  presenter.set_key_wait_action([&] {
    modes_at_wait.push_back(platform::machine().mode);
    loads_at_wait = platform::machine().dac_loads;
    last_register_at_wait = platform::machine().dac[255];
  });
  view(kOnBlue + "A");
  EXPECT_EQ(modes_at_wait, std::vector<VideoMode>{VideoMode::Vga320x200});
  // Loaded after the mode set and again once the drawing is done.
  EXPECT_EQ(loads_at_wait, 2u);
  EXPECT_EQ(last_register_at_wait, (platform::DacColour{60, 0, 8}));  // the program's palette
  EXPECT_EQ(platform::machine().mode, VideoMode::Text80x25);
  EXPECT_EQ(presenter.keys_left(), 0u);
}

TEST_F(ShowVga, FileThatCannotBeOpenedShowsBlackUntilAKey) {
  std::string text_at_wait;
  presenter.set_key_wait_action([&] {
    text_at_wait = row_text(1).substr(0, 18);
    EXPECT_EQ(platform::machine().mode, VideoMode::Vga320x200);
  });
  press_when_waited_for(character_key('x'));
  vga::show_vga("MISSING.ANS");
  EXPECT_EQ(text_at_wait, "Error opening ansi");  // on the text screen, which mode 13h hides
  EXPECT_EQ(row_text(1), std::string(80, ' '));    // and gone with the switch back
  EXPECT_EQ(platform::machine().mode, VideoMode::Text80x25);
  EXPECT_EQ(presenter.keys_left(), 0u);
}

TEST_F(ShowVga, KeyPressedWhileDrawingStopsItAndEndsTheView) {
  folder.write("ART.ANS", kOnBlue + repeat('A', 100000));
  presenter.press_after_looks(3, character_key('q'));
  vga::show_vga("ART.ANS");  // no second key: the one press did both
  EXPECT_EQ(presenter.keys_left(), 0u);
  EXPECT_EQ(platform::machine().mode, VideoMode::Text80x25);
  EXPECT_EQ(pixel(0, 0), 1);                                // drawing had begun
  EXPECT_EQ(pixel(88 + 79, 197), 0) << "drawn to the end";  // the 15,840th cell
}

TEST_F(ShowVga, KeysTypedBeforeTheViewAreDiscarded) {
  presenter.type("abc");
  press_when_waited_for(character_key('q'));
  folder.write("ART.ANS", kOnBlue + repeat('A', 5000));
  vga::show_vga("ART.ANS");
  EXPECT_EQ(pixel(39, 2 * 62), 1) << "the 5,000th cell was drawn";
  EXPECT_EQ(presenter.keys_left(), 0u);
}

TEST_F(ShowVga, ResetsTheSevenVariablesButNotTheOpenSequence) {
  ansi::set_view({11, 12, 88, 0, 4, 3, 1});
  view("\x1b[1;");  // the file ends inside a sequence
  folder.write("NEXT.ANS", "31mX");
  press_when_waited_for(character_key(' '));
  vga::show_vga("NEXT.ANS");
  EXPECT_EQ(ansi::view.color, 12);
  EXPECT_EQ(ansi::view.high, 1);
  EXPECT_EQ(pixel(0, 1), 12) << "the X is the first cell, in light red";
  EXPECT_EQ(ansi::view.pixelx, 1);
}

}  // namespace
