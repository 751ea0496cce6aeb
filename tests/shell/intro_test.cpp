#include "shell/intro.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "pc/console.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "shell/screens/screens.h"
#include "tests/support/headless_machine.h"

namespace {

namespace console = platform::console;
using platform::kTextScreenBytes;
using Image = std::array<uint8_t, kTextScreenBytes>;

constexpr int kRowBytes = 160;

// Every frame of the animation ends in a pause, so the pauses are where the
// frames can be seen.
class FrameRecorder : public platform::HeadlessPresenter {
 public:
  void pause_ms(int ms) override {
    frames.push_back(platform::copy_text_screen(platform::machine()));
    pause_lengths_ms.push_back(ms);
    HeadlessPresenter::pause_ms(ms);
  }
  std::vector<Image> frames;
  std::vector<int> pause_lengths_ms;
};

class Intro : public dask_test::HeadlessMachine {
 protected:
  Intro() {
    // A screen found at start that no row of HEADER can be mistaken for:
    // every cell on a red ground, which the title never uses.
    for (int row0 = 0; row0 < 25; ++row0)
      for (int col0 = 0; col0 < 80; ++col0) {
        const int offset = platform::text_offset(col0, row0);
        platform::machine().text[offset] = static_cast<uint8_t>('a' + (row0 * 7 + col0) % 26);
        platform::machine().text[offset + 1] = static_cast<uint8_t>(0x40 | row0 % 16);
      }
    start_screen = platform::copy_text_screen(platform::machine());
  }

  // What screen row `row` of `frame` holds, in words, so that a wrong frame
  // reads as "HEADER row 24" against "start row 2".
  std::string shows(const Image& frame, int row) const {
    const uint8_t* cells = &frame[(row - 1) * kRowBytes];
    for (int header_row = 1; header_row <= 25; ++header_row)
      if (std::memcmp(cells, &shell::HEADER[(header_row - 1) * kRowBytes], kRowBytes) == 0)
        return "HEADER row " + std::to_string(header_row);
    if (std::memcmp(cells, &start_screen[(row - 1) * kRowBytes], kRowBytes) == 0)
      return "start row " + std::to_string(row);
    return "something else";
  }

  // The title with its last row on screen row `bottom_row`, and below it
  // the screen found at start.
  static std::string expected(int bottom_row, int row) {
    return row <= bottom_row ? "HEADER row " + std::to_string(row - bottom_row + 25)
                             : "start row " + std::to_string(row);
  }

  FrameRecorder recorder;
  const platform::InstalledPresenter recorder_installed{recorder};
  Image start_screen{};
};

TEST_F(Intro, HeaderRowsCanBeToldApart) {
  // The frame checks below name rows by their content; that needs HEADER's
  // rows to differ from each other.
  Image header;
  std::memcpy(header.data(), shell::HEADER, header.size());
  for (int row = 1; row <= 25; ++row)
    EXPECT_EQ(shows(header, row), "HEADER row " + std::to_string(row));
}

TEST_F(Intro, EachFrameShowsTheTitleDownToItsRowOverTheScreenFoundAtStart) {
  // The title's last row at each pause: the slide in, the first rise, the
  // second fall, then the last fall (the second rise, 24 and 23, is never
  // paused on). During a rise the uncovered row shows the start screen again,
  // and the title rows above the top of the screen leave no trace.
  std::vector<int> bottom_rows(25);
  std::iota(bottom_rows.begin(), bottom_rows.end(), 1);
  for (int b = 24; b >= 19; --b) bottom_rows.push_back(b);
  for (int b = 20; b <= 25; ++b) bottom_rows.push_back(b);
  bottom_rows.insert(bottom_rows.end(), {24, 25});

  shell::intro();

  ASSERT_EQ(recorder.frames.size(), bottom_rows.size());
  for (std::size_t pause = 0; pause < bottom_rows.size(); ++pause)
    for (int row = 1; row <= 25; ++row)
      ASSERT_EQ(shows(recorder.frames[pause], row), expected(bottom_rows[pause], row))
          << "pause " << pause + 1 << ", title down to row " << bottom_rows[pause];
}

TEST_F(Intro, AfterTheFirstRiseTheLowRowsShowTheScreenFoundAtStartAgain) {
  shell::intro();
  ASSERT_GE(recorder.frames.size(), 31u);
  const Image& after_first_rise = recorder.frames[30];
  for (int row = 1; row <= 19; ++row)
    EXPECT_EQ(shows(after_first_rise, row), "HEADER row " + std::to_string(row + 6));
  for (int row = 20; row <= 25; ++row)
    EXPECT_EQ(shows(after_first_rise, row), "start row " + std::to_string(row));
}

TEST_F(Intro, EndsWithHeaderOnEveryCell) {
  shell::intro();
  EXPECT_EQ(std::memcmp(platform::machine().text.data(), shell::HEADER, kTextScreenBytes), 0);
  // A write off the end of the text screen would land in the VGA memory.
  EXPECT_TRUE(std::all_of(platform::machine().vga.begin(), platform::machine().vga.end(),
                          [](uint8_t byte) { return byte == 0; }));
}

TEST_F(Intro, PausesThirtyNineTimesTwentyMs) {
  shell::intro();
  EXPECT_EQ(recorder.pause_lengths_ms, std::vector<int>(39, 20));
  EXPECT_EQ(recorder.pause_count(), 39);
  EXPECT_EQ(recorder.paused_ms(), 780);
}

TEST_F(Intro, LeavesCursorColoursAndWindowAsFound) {
  console::set_window(10, 5, 70, 20);
  console::go_to(3, 4);
  console::set_attribute(0x9E);
  console::set_cursor_shape(console::CursorShape::Hidden);

  shell::intro();

  EXPECT_EQ(screen_col(), 12);
  EXPECT_EQ(screen_row(), 8);
  EXPECT_EQ(console::cursor_col(), 3);
  EXPECT_EQ(console::cursor_row(), 4);
  EXPECT_FALSE(platform::machine().cursor_visible);
  EXPECT_EQ(console::attribute(), 0x9E);
  // The window is still 61 columns by 16 rows from (10, 5): its far corner
  // is reachable and a cell beyond it is not.
  console::go_to(61, 16);
  EXPECT_EQ(screen_col(), 70);
  EXPECT_EQ(screen_row(), 20);
  console::go_to(62, 1);
  EXPECT_EQ(screen_col(), 70);
  EXPECT_EQ(screen_row(), 20);
}

TEST_F(Intro, KeysTypedAheadAreLeftForTheMenu) {
  recorder.press({platform::extended_key(platform::scan::kF1), platform::character_key('+')});

  shell::intro();

  EXPECT_EQ(recorder.keys_left(), 2u);
  EXPECT_EQ(platform::keyboard::read_menu_key(), 0);
  EXPECT_EQ(platform::keyboard::read_menu_key(), platform::scan::kF1);
  EXPECT_EQ(platform::keyboard::read_menu_key(), '+');
}

}  // namespace
