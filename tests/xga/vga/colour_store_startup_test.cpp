// The colour store as start-up meets it: init's window, the messages of
// every way the two files can be found, and a folder that cannot be written.

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pc/console.h"
#include "reset/start_fresh.h"
#include "pc/dos.h"
#include "presenters/headless/headless_presenter.h"
#include "pc/keyboard.h"
#include "pc/run_program.h"
#include "shell/menu.h"
#include "shell/shell.h"
#include "tests/support/as_nobody.h"
#include "tests/support/temp_folder.h"
#include "tests/xga/vga/colour_files.h"
#include "xga/vga/colour_store.h"

namespace {

using dask_test::numbers_file;
using dask_test::TempFolder;

// The window covers rows 12 to 20 and columns 8 to 73, counted from 1 as the screen functions
// count them. WindowRows is indexed by row minus 12, so index 3 is row 15, index 7 is row 19 and
// index 8 is row 20; the bare indexes in the tests below rest on this.
constexpr int kWindowTop = 12, kWindowBottom = 20;
constexpr int kWindowLeft = 8, kWindowWidth = 66;
using WindowRows = std::array<std::string, kWindowBottom - kWindowTop + 1>;

std::string window_row(const platform::Machine& machine, int row) {
  std::string text = platform::screen_row_text(machine, row).substr(kWindowLeft - 1, kWindowWidth);
  // On a row of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text is
  // erased and the row compares equal to "".
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// The rows of init's window as they stood after every change.
class WindowRecorder : public platform::HeadlessPresenter {
 public:
  void present(const platform::Machine& machine) override {
    // The base class still gets its call, so the recorder goes on working as a headless presenter
    // and only adds the copy of the window.
    HeadlessPresenter::present(machine);
    WindowRows rows;
    for (int row = kWindowTop; row <= kWindowBottom; ++row) rows[row - kWindowTop] = window_row(machine, row);
    frames.push_back(rows);
  }
  std::vector<WindowRows> frames;
};

// A directory is listed in no fixed order; the set sorts the names so that they can be compared
// with a literal.
std::set<std::string> folder_names(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

// A missing file gives 0, so a file that start-up creates counts as changed in the before and
// after comparison, just like one that was replaced.
ino_t inode_of(const char* name) {
  struct stat info {};
  return ::stat(name, &info) == 0 ? info.st_ino : 0;
}

// A run that found blends: entries 16 to 200 taken, two of them named by
// cells (one above 127, so written negative).
struct EarlierRun {
  std::vector<int> palette = dask_test::default_palette_values();
  std::vector<int> cp = dask_test::unblended_cp_bytes();
  int tc = 201;
  EarlierRun() {
    // A cell is four bytes, red, green, blue and palette index. Three shades make 12 bytes for a
    // background, eight backgrounds 96 for a foreground, and sixteen foregrounds the 1536 of the
    // table. This cell starts at 672 + 12 = 684, the next one at 1344 + 48 + 8 = 1400.
    const int grey_on_blue_dark = 96 * 7 + 12 * 1 + 4 * 0;  // foreground 7, background 1, char 178
    const int yellow_on_red_light = 96 * 14 + 12 * 4 + 4 * 2;
    // The colour is three quarters foreground and one quarter background, cut to whole numbers: 42
    // * 3 / 4 gives 31 for red and green, and blue is 42 in both. The braced list lives until the
    // end of the statement, long enough for the copy.
    std::copy_n(std::begin({31, 31, 42, 16}), 4, cp.begin() + grey_on_blue_dark);
    // Index 200 does not fit a signed byte and is stored as 200 - 256 = -56.
    std::copy_n(std::begin({47, 15, 0, -56}), 4, cp.begin() + yellow_on_red_light);
    // The palette has to agree with the cells: entry 16 starts at value 48 and entry 200 at value
    // 600, and they hold the colours of the two cells above. tc is 201, one past the last entry
    // taken.
    std::copy_n(std::begin({31, 31, 42}), 3, palette.begin() + 3 * 16);
    std::copy_n(std::begin({47, 15, 0}), 3, palette.begin() + 3 * 200);
  }
  std::string palette_file() const { return numbers_file(palette); }
  std::string partition_file() const { return numbers_file(dask_test::partition_file_numbers(tc, cp)); }
};

// What a reset partition looks like on disk: tc 16, the first entry after the text colours, then
// 1536 times 69, the value that marks a cell without a blend.
const std::string kResetPartitionFile =
    numbers_file(dask_test::partition_file_numbers(16, dask_test::unblended_cp_bytes()));

class ColourStoreStartUp : public ::testing::Test {
 protected:
  // The body runs after the members are built, so the folder and the installed presenter are in
  // place before the first reset. The destructor's body likewise runs before they are taken down.
  ColourStoreStartUp() { fresh_start(); }
  // A stream left open must not outlive the folder.
  ~ColourStoreStartUp() override { app::start_fresh(); }

  // The machine and the program as they are before intro: no title screen
  // on the text screen, every table at its start value.
  void fresh_start() {
    app::start_fresh();
    // Cleared after the reset, so that neither an earlier case nor the reset itself leaves frames
    // for progress_frames to find.
    recorder.frames.clear();
  }

  WindowRows window() const {
    WindowRows rows;
    for (int row = kWindowTop; row <= kWindowBottom; ++row) rows[row - kWindowTop] = window_row(platform::machine(), row);
    return rows;
  }
  // Rows 15 to 20: from "Starting Initilization.." on.
  std::vector<std::string> rows_from_15() const {
    const WindowRows rows = window();
    return {rows.begin() + 3, rows.end()};
  }

  // The percentage texts of the palette load, one per frame from its "0%"
  // on: the first, then one after each entry.
  std::vector<std::string> progress_frames(int row) const {
    std::vector<std::string> texts;
    for (const WindowRows& frame : recorder.frames) {
      const std::string text = frame[row - kWindowTop].substr(0, 5);
      // Frames before the "0%" are skipped; once it is found, every later frame is kept, changed
      // or not, so a text's position in the list tells which entry it followed.
      if (texts.empty() && text != "  0%]") continue;
      texts.push_back(text);
    }
    return texts;
  }

  // The order of these members matters: the presenter is installed last and removed first, while
  // the recorder it refers to still exists.
  TempFolder folder;
  WindowRecorder recorder;
  const platform::InstalledPresenter installed{recorder};
};

TEST_F(ColourStoreStartUp, FirstStartCreatesBothFilesAndReportsItFromRow16) {
  shell::init();
  EXPECT_EQ(rows_from_15(), (std::vector<std::string>{
                                "Starting Initilization..",
                                "",
                                "Palette File Not Found...",
                                "Creating Default Palette...",
                                "Creating Default Color Partition...",
                                "100%]",
                            }));
  // Attribute 0x08 is dark grey on black. Row 16 is left blank and so is not checked.
  for (int row = 17; row <= 20; ++row) EXPECT_EQ(platform::screen_attribute(platform::machine(), 8, row), 0x08);
  EXPECT_EQ(folder.read("DASK.PAL"), numbers_file(dask_test::default_palette_values()));
  EXPECT_EQ(folder.read("DASK.CP"), kResetPartitionFile);
  EXPECT_EQ(dask_test::palette_values(), dask_test::default_palette_values());
  EXPECT_EQ(vga::colours.tc, 16);
  EXPECT_EQ(dask_test::cp_bytes(), dask_test::unblended_cp_bytes());
}

TEST_F(ColourStoreStartUp, PaletteProgressCountsUpInPlaceTo100) {
  const EarlierRun earlier;
  struct Case {
    const char* what;
    bool files_there;
    // The row the percentage is printed on: below the four lines of messages on a first start,
    // directly under the heading when both files are found.
    int row;
  } cases[] = {{"first start", false, 20}, {"both files there", true, 16}};
  for (const Case& c : cases) {
    TempFolder start_folder;
    if (c.files_there) {
      start_folder.write("DASK.PAL", earlier.palette_file());
      start_folder.write("DASK.CP", earlier.partition_file());
    }
    fresh_start();
    shell::init();
    const std::vector<std::string> texts = progress_frames(c.row);
    // One frame for the "0%" and one for each of the 256 entries; stopping here on fewer keeps the
    // indexes below in range.
    ASSERT_GE(texts.size(), 257u) << c.what;
    // Frame 1 + x shows the text printed after entry x.
    EXPECT_EQ(texts[1], "  1%]") << c.what;
    // The expected texts fit (x + 1) * 100 / 256 rounded up: x = 127 gives exactly 50, x = 128
    // gives 50.4 and so 51, and x = 254 gives 99.6 and so already 100.
    EXPECT_EQ(texts[1 + 127], " 50%]") << c.what;
    EXPECT_EQ(texts[1 + 128], " 51%]") << c.what;
    EXPECT_EQ(texts[1 + 254], "100%]") << c.what;
    EXPECT_EQ(texts[1 + 255], "100%]") << c.what;
    int previous = 0;
    for (size_t i = 1; i <= 256; ++i) {
      const int percent = std::stoi(texts[i]);
      EXPECT_GE(percent, previous) << c.what << " frame " << i;
      EXPECT_LE(percent, 100) << c.what << " frame " << i;
      // The number is padded to three places, so "%]" stays in the same columns from "  1%]" to
      // "100%]".
      EXPECT_EQ(texts[i].substr(3), "%]");
      previous = percent;
    }
  }
}

// Losing either file resets the partition and tc, but a palette that is still there keeps its
// colours, even though the messages speak of a default one. With DASK.CP deleted, DASK.PAL is
// saved again with the same bytes, which only its inode number can show.
TEST_F(ColourStoreStartUp, RestartsFindWhatTheEarlierRunLeft) {
  const EarlierRun earlier;
  struct Case {
    const char* what;
    bool palette_there, partition_there;
    std::vector<std::string> rows_16_to_20;
    std::vector<int> palette;
    int tc;
    std::vector<int> cp;
    std::string palette_file_after, partition_file_after;
    bool palette_rewritten, partition_rewritten;
  } cases[] = {
      {"both files there",
       true, true,
       {"100%]", "", "", "", ""},
       earlier.palette, earlier.tc, earlier.cp,
       earlier.palette_file(), earlier.partition_file(),
       false, false},
      {"only DASK.CP deleted",
       true, false,
       {"100%]Color Partition Not Found...", "Creating Default Palette...", "Creating Default Color Partition...", "", ""},
       earlier.palette, 16, dask_test::unblended_cp_bytes(),
       earlier.palette_file(), kResetPartitionFile,
       true, true},
      {"only DASK.PAL deleted",
       false, true,
       {"", "Palette File Not Found...", "Creating Default Palette...", "Creating Default Color Partition...", "100%]"},
       dask_test::default_palette_values(), 16, dask_test::unblended_cp_bytes(),
       numbers_file(dask_test::default_palette_values()), kResetPartitionFile,
       true, true},
  };
  for (const Case& c : cases) {
    TempFolder start_folder;
    if (c.palette_there) start_folder.write("DASK.PAL", earlier.palette_file());
    if (c.partition_there) start_folder.write("DASK.CP", earlier.partition_file());
    // Taken before init runs, while the files are still those of the earlier run.
    const ino_t palette_inode = inode_of("DASK.PAL"), partition_inode = inode_of("DASK.CP");
    fresh_start();
    shell::init();

    const WindowRows rows = window();
    EXPECT_EQ(std::vector<std::string>(rows.begin() + 4, rows.end()), c.rows_16_to_20) << c.what;
    EXPECT_EQ(rows[3], "Starting Initilization..") << c.what;
    EXPECT_EQ(dask_test::palette_values(), c.palette) << c.what;
    EXPECT_EQ(vga::colours.tc, c.tc) << c.what;
    EXPECT_EQ(dask_test::cp_bytes(), c.cp) << c.what;
    EXPECT_EQ(start_folder.read("DASK.PAL"), c.palette_file_after) << c.what;
    EXPECT_EQ(start_folder.read("DASK.CP"), c.partition_file_after) << c.what;
    // Saving puts a new file in the old one's place.
    EXPECT_EQ(inode_of("DASK.PAL") != palette_inode, c.palette_rewritten) << c.what;
    EXPECT_EQ(inode_of("DASK.CP") != partition_inode, c.partition_rewritten) << c.what;
  }
}

// What an unwritable folder shows: the three messages of the missing
// palette, the failure on the last row, and from there on the window
// scrolling up a row with every further line.
const std::vector<std::string> kPaletteNotSavedFrame = {
    "Starting Initilization..",
    "",
    "Palette File Not Found...",
    "Creating Default Palette...",
    "Creating Default Color Partition...",
    "Palette File Not Saved. (Check Hard Drive Space)",
    "",
};
// Seven more lines after the failure have scrolled its message from row 19 up to row 12. The last
// row is blank because the final message ended its line too.
const WindowRows kUnwritableEnd = {
    "Palette File Not Saved. (Check Hard Drive Space)",
    "Color Partition Must Be Re-Set, No Palette Found...",
    "Creating New Palette...",
    "Creating New Color Partition...",
    "Color Partition Not Found...",
    "Creating Default Palette...",
    "Creating Default Color Partition...",
    "Error Writing COlor Partition (Check Hard Drive Space)",
    "",
};

// Runs init where nothing can be written and describes what it saw, one
// line per finding, so that a child process can send it back.
std::string unwritable_start(const WindowRecorder& recorder, const std::filesystem::path& folder) {
  shell::init();
  std::string report;
  for (const WindowRows& frame : recorder.frames) {
    // Index 7 is row 19. The first matching frame is enough; if none matches, the section is
    // absent and the report differs from the expected one.
    if (frame[7] != kPaletteNotSavedFrame[5]) continue;
    report += "palette-not-saved frame:\n";
    // Rows 14 to 20, the seven lines of kPaletteNotSavedFrame; the heading has already moved up
    // one row from its usual row 15.
    for (int i = 2; i < 9; ++i) report += frame[i] + "\n";
    break;
  }
  report += "end:\n";
  for (int row = kWindowTop; row <= kWindowBottom; ++row) report += window_row(platform::machine(), row) + "\n";
  report += dask_test::palette_values() == dask_test::default_palette_values() ? "default palette\n" : "other palette\n";
  report += "tc " + std::to_string(vga::colours.tc) + "\n";
  report += dask_test::cp_bytes() == dask_test::unblended_cp_bytes() ? "unblended\n" : "blended\n";
  // Counting the folder's entries also reveals a temporary file left behind by a failed save.
  report += std::to_string(std::distance(std::filesystem::directory_iterator(folder), {})) + " entries\n";
  return report;
}

// The outcome is the same however writing is prevented; only the number of entries already in the
// way differs between the tests.
std::string expected_unwritable_report(int entries) {
  std::string report = "palette-not-saved frame:\n";
  for (const std::string& row : kPaletteNotSavedFrame) report += row + "\n";
  report += "end:\n";
  for (const std::string& row : kUnwritableEnd) report += row + "\n";
  return report + "default palette\ntc 16\nunblended\n" + std::to_string(entries) + " entries\n";
}

// Permission bits do not stop root, so init runs in a child process as nobody. The child's tables
// and screen are its own, which is why the findings come back as text and are compared here.
TEST_F(ColourStoreStartUp, AFolderNobodyMayWriteStartsOnTheDefaults) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to become nobody";
  const dask_test::ChildResult child = dask_test::run_as_nobody([&](std::string& out) {
    out = unwritable_start(recorder, folder.path());
    return 0;
  });
  ASSERT_EQ(child.status, 0);
  EXPECT_EQ(child.output, expected_unwritable_report(0));
}

// A directory cannot be opened as a file for writing, whoever asks, so this case needs no root.
// The two entries expected are the directories themselves.
TEST_F(ColourStoreStartUp, DirectoriesWhereTheFilesBelongStartOnTheDefaults) {
  std::filesystem::create_directory("DASK.PAL");
  std::filesystem::create_directory("DASK.CP");
  EXPECT_EQ(unwritable_start(recorder, folder.path()), expected_unwritable_report(2));
  EXPECT_TRUE(std::filesystem::is_empty("DASK.PAL"));
  EXPECT_TRUE(std::filesystem::is_empty("DASK.CP"));
}

// The two files are only ever written as a pair: where DASK.CP cannot be
// created, no DASK.PAL is created beside it either, and start-up goes the
// way of a folder where nothing can be written.
TEST_F(ColourStoreStartUp, APartitionThatCannotBeCreatedKeepsThePaletteFromBeingCreatedToo) {
  std::filesystem::create_directory("DASK.CP");
  EXPECT_EQ(unwritable_start(recorder, folder.path()), expected_unwritable_report(1));
  EXPECT_FALSE(std::filesystem::exists("DASK.PAL"));
  EXPECT_TRUE(std::filesystem::is_empty("DASK.CP"));
}

// The whole program, from the title to Esc, where nothing can be saved.
TEST_F(ColourStoreStartUp, TheProgramRunsAndLeavesInOrderWhereNothingCanBeSaved) {
  const auto run_to_esc = [this] {
    // Esc has to be waiting before the run starts, since run_program returns only when the program
    // has ended.
    recorder.press(platform::character_key(27));
    const int status = platform::run_program(recorder, app::start_fresh, shell::main);
    std::string report = "status " + std::to_string(status) + "\n" + platform::standard_output();
    report += dask_test::palette_values() == dask_test::default_palette_values() ? "|default palette" : "|other";
    return report;
  };
  const std::string expected = "status 0\nThank you for browsing with Dask View.\n\r|default palette";

  // Without root this part is passed over and the test goes on to the directories below, which
  // block any user.
  if (::geteuid() == 0) {
    const dask_test::ChildResult child = dask_test::run_as_nobody([&](std::string& out) {
      out = run_to_esc();
      return 0;
    });
    ASSERT_EQ(child.status, 0);
    EXPECT_EQ(child.output, expected) << "as nobody";
    EXPECT_TRUE(std::filesystem::is_empty(folder.path())) << "as nobody";
  }

  TempFolder blocked;
  std::filesystem::create_directory("DASK.PAL");
  std::filesystem::create_directory("DASK.CP");
  fresh_start();
  EXPECT_EQ(run_to_esc(), expected) << "directories in the way";
  // The exact set of names shows that the save at the exit left nothing else in the folder either.
  EXPECT_EQ(folder_names(blocked.path()), (std::set<std::string>{"DASK.CP", "DASK.PAL"}));
}

// A whole run, load and save, must give back the same bytes. The earlier run's -56 and its tc of
// 201 would show a lost sign or a partition reset on the way.
TEST_F(ColourStoreStartUp, BlendsKeepTheirEntriesFromOneRunToTheNext) {
  const EarlierRun earlier;
  folder.write("DASK.PAL", earlier.palette_file());
  folder.write("DASK.CP", earlier.partition_file());
  recorder.press(platform::character_key(27));
  ASSERT_EQ(platform::run_program(recorder, app::start_fresh, shell::main), 0);
  EXPECT_EQ(dask_test::palette_values(), earlier.palette);
  EXPECT_EQ(vga::colours.tc, earlier.tc);
  EXPECT_EQ(dask_test::cp_bytes(), earlier.cp);
  // Saved at the exit just as they were found.
  EXPECT_EQ(folder.read("DASK.PAL"), earlier.palette_file());
  EXPECT_EQ(folder.read("DASK.CP"), earlier.partition_file());
}

}  // namespace
