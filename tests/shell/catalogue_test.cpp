/*
 * Checks how the files of a folder become records in `shell::catalogue`, and what the screen shows
 * meanwhile. A test writes files into a temporary folder, calls `load_ansis`, then reads the
 * records, the headless machine's screen and the frames the watcher gathered. The scan takes no
 * path, so the temporary folder made last decides what it finds. Catalogue and screen are global
 * state: the fixture starts them fresh for each test, and tests that loop over cases make a new
 * folder, and clear or reset what the last case left where it would count.
 */
#include "shell/catalogue.h"

#include <cstring>
#include <map>
#include <vector>

#include "reset/start_fresh.h"
#include "pc/run_program.h"
#include "shell/shell.h"
#include "tests/support/as_nobody.h"
#include "tests/support/headless_machine.h"
#include "tests/support/sauce.h"
#include "tests/support/temp_folder.h"

namespace {

using dask_test::padded;
using dask_test::sauce_record;
using dask_test::TempFolder;
namespace console = platform::console;

// Follows the progress display frame by frame: the percentage text and how
// far the bar reaches while it is shown.
class ProgressWatcher : public platform::HeadlessPresenter {
 public:
  void present(const platform::Machine& machine) override {
    HeadlessPresenter::present(machine);
    std::string percent;
    // The four cells hold the percentage right-aligned, as in "  0%" or "100%".
    for (int col = 65; col <= 68; ++col) percent += static_cast<char>(platform::screen_char(machine, col, 16));
    // One column left of the track, so 7 means that no bar cell was found.
    int bar_end = 7;
    // A column counts when both rows hold the full block, 219, with the colour checked on the
    // upper row; the last such column is the bar's end.
    for (int col = 8; col <= 68; ++col)
      if (platform::screen_char(machine, col, 14) == 219 && platform::screen_char(machine, col, 15) == 219 &&
          platform::screen_attribute(machine, col, 14) == 10)
        bar_end = col;
    // Four blanks mean no percentage is on the screen, so a scan of no files leaves `shown` empty.
    if (percent == "    ") return;
    // Frames with the same text share one entry, so the list doesn't depend on how often the
    // screen is presented.
    if (shown.empty() || shown.back().first != percent) shown.emplace_back(percent, bar_end);
    // The furthest reach is kept because the text and its bar may arrive in different frames.
    shown.back().second = std::max(shown.back().second, bar_end);
  }
  std::vector<std::pair<std::string, int>> shown;
};

class Catalogue : public ::testing::Test {
 protected:
  // The members exist before this body runs, so the start already has its folder and the watcher
  // in place.
  Catalogue() { app::start_fresh(); }
  std::string row_text(int row) const { return platform::screen_row_text(platform::machine(), row); }
  const shell::A& entry(int i) const { return shell::catalogue.ANSi[i]; }

  TempFolder folder;
  ProgressWatcher watcher;
  // Declared after `watcher`, which it refers to: it is built later and destroyed first.
  const platform::InstalledPresenter installed{watcher};
};

// The expected bar ends follow from the truncated percentage, not from the file count: for the
// second of four files, 100 / 3 gives 33, then 33 * 60 / 100 gives 19, and 8 + 19 is column 27. An
// untruncated third would give 28.
TEST_F(Catalogue, ProgressShowsTruncatedPercentagesAndBarEnds) {
  struct Case {
    int files;
    std::vector<std::pair<std::string, int>> shown;
  } cases[] = {
      {0, {}},
      {1, {{"100%", 68}}},
      {2, {{"  0%", 8}, {"100%", 68}}},
      {3, {{"  0%", 8}, {" 50%", 38}, {"100%", 68}}},
      {4, {{"  0%", 8}, {" 33%", 27}, {" 66%", 47}, {"100%", 68}}},
  };
  for (const Case& c : cases) {
    TempFolder files;
    for (int i = 0; i < c.files; ++i) files.write("F" + std::to_string(i) + ".ANS", "x");
    watcher.shown.clear();
    shell::load_ansis();
    EXPECT_EQ(watcher.shown, c.shown) << c.files << " files";
    EXPECT_EQ(shell::catalogue.ansisindir, c.files);
    // Index 7 is screen column 8. Padding to 30 also checks that blanks follow the text.
    EXPECT_EQ(row_text(17).substr(7, 30), padded("Total of " + std::to_string(c.files) + " files loaded.", 30));
  }
}

TEST_F(Catalogue, DrawsItsTextAndTrackInTheListBox) {
  // The folder is empty, so no bar covers the track and its own colours can be read.
  shell::load_ansis();
  EXPECT_EQ(row_text(13).substr(7, 16), "Loading Ansis...");
  EXPECT_EQ(platform::screen_attribute(platform::machine(), 8, 13), 0x08);
  for (int col = 8; col <= 68; ++col) {
    // The green track: blanks on green, in the dark grey the text was set to.
    EXPECT_EQ(platform::screen_attribute(platform::machine(), col, 14), 0x28) << col;
    EXPECT_EQ(platform::screen_attribute(platform::machine(), col, 15), 0x28) << col;
  }
  EXPECT_EQ(platform::screen_attribute(platform::machine(), 69, 14), 0x08);  // cleared window, not track
  // The window is the whole screen again, the background black.
  console::go_to(1, 1);
  // `go_to` counts from the window's corner, so it reaches the screen's first cell only if the
  // window starts there.
  EXPECT_EQ(platform::machine().cursor_col0, 0);
  EXPECT_EQ(platform::machine().cursor_row0, 0);
  // The mask keeps the three background bits and ignores the text colour and the top bit.
  EXPECT_EQ(console::attribute() & 0x70, 0);
}

// 200 is the most one listing holds, so here the number listed and the number found are still
// equal.
TEST_F(Catalogue, HoldsTwoHundredFilesAndTheTotalSaysSo) {
  for (int i = 0; i < 200; ++i) folder.write("F" + std::to_string(i) + ".ANS", "x");
  shell::load_ansis();
  EXPECT_EQ(shell::catalogue.ansisindir, 200);
  EXPECT_EQ(shell::files_found(), 200);
  ASSERT_FALSE(watcher.shown.empty());
  EXPECT_EQ(watcher.shown.back(), (std::pair<std::string, int>{"100%", 68}));
  EXPECT_EQ(row_text(17).substr(7, 27), "Total of 200 files loaded. ");
  for (int i = 0; i < 200; ++i) EXPECT_NE(entry(i).filename[0], '\0');
}

// Past 200 files the scan keeps every one, each read for its record once,
// and the catalogue lists 200 at a time: every file in exactly one of
// them, in the search's order, the records after the last listed empty.
TEST_F(Catalogue, KeepsEveryFileAndListsThemTwoHundredAtATime) {
  struct Case {
    int files;
    std::vector<std::pair<int, std::string>> listed;  // first listed, its text
  } cases[] = {
      {201, {{0, "Files 1-200 of 201"}, {200, "Files 201-201 of 201"}}},
      {460, {{0, "Files 1-200 of 460"}, {200, "Files 201-400 of 460"}, {400, "Files 401-460 of 460"}}},
  };
  for (const Case& c : cases) {
    TempFolder files;
    // Counting from 1000 gives all names four digits, so order by text and by number agree; F10
    // would otherwise sort before F9. The numbered titles tie each record to its file.
    for (int i = 0; i < c.files; ++i)
      files.write("F" + std::to_string(1000 + i) + ".ANS",
                  "x" + sauce_record("Title " + std::to_string(i), "Author " + std::to_string(i)));
    watcher.shown.clear();
    shell::load_ansis();
    ASSERT_EQ(shell::files_found(), c.files);
    // The bar measures every file: its percentages climb to 100 once.
    ASSERT_FALSE(watcher.shown.empty());
    EXPECT_EQ(watcher.shown.back(), (std::pair<std::string, int>{"100%", 68})) << c.files;
    // Comparing as text works because the percentages are right-aligned and a blank sorts before a
    // digit: " 99%" is less than "100%". Strictly less also rules out a repeated step.
    for (size_t i = 1; i < watcher.shown.size(); ++i)
      EXPECT_LT(watcher.shown[i - 1].first, watcher.shown[i].first) << c.files << " files, step " << i;
    EXPECT_EQ(padded(row_text(17).substr(7, 66), 66),
              padded("Total of " + std::to_string(c.files) + " files loaded. " + c.listed[0].second + ".", 66));

    std::vector<std::string> seen;
    for (const auto& [first, text] : c.listed) {
      shell::list_files_from(static_cast<int16_t>(first));
      EXPECT_EQ(shell::first_listed(), first);
      EXPECT_EQ(shell::files_listed_text(), text);
      // The last listing may be short: 460 files from 400 leave 60.
      const int count = std::min(200, c.files - first);
      ASSERT_EQ(shell::catalogue.ansisindir, count) << text;
      for (int i = 0; i < count; ++i) {
        const int file = first + i;
        EXPECT_EQ(std::string(entry(i).filename), "F" + std::to_string(1000 + file) + ".ANS") << text;
        EXPECT_EQ(std::string(entry(i).desc), padded("Title " + std::to_string(file), 35)) << text;
        seen.emplace_back(entry(i).filename);
      }
      for (int i = count; i < 200; ++i) EXPECT_EQ(entry(i).filename[0], '\0') << text << ", record " << i;
    }
    EXPECT_EQ(static_cast<int>(seen.size()), c.files);
    // Places that are no catalogue's first leave the catalogue as it is.
    for (const int wrong : {-200, 1, 199, c.files + 200 - c.files % 200}) {
      // Tried are a negative place, two that are not multiples of 200, and the first multiple past
      // the end: 400 for 201 files, 600 for 460. The last valid listing from the loop above must
      // stay.
      shell::list_files_from(static_cast<int16_t>(wrong));
      EXPECT_EQ(shell::first_listed(), c.listed.back().first) << wrong;
    }
    shell::reset();
    EXPECT_EQ(shell::files_found(), 0);
  }
}

TEST_F(Catalogue, ReadsTitleAndAuthorAsTheLineReadsFindThem) {
  // With this body even the record cut to 100 bytes makes a file of 401, so that case is not
  // merely a short file: its last 128 bytes begin among the x's.
  const std::string body = std::string(300, 'x') + "\x1a";
  struct Case {
    const char* what;
    std::string content;
    // 35 bytes of text and a closing NUL. The line feed case adds up the same way: 6 for
    // "Split\n", a NUL, 28 blanks and the last NUL.
    std::string desc;  // all 36 bytes
    // 20 bytes of text and a closing NUL, so the shifted author is cut to "title, shifted autho".
    std::string name;  // all 21 bytes
  } cases[] = {
      {"well formed", body + sauce_record("Night over the harbour", "Dask View"),
       padded("Night over the harbour", 35) + '\0', padded("Dask View", 20) + '\0'},
      {"identifier in lower case", body + sauce_record("Title", "Author", "sauce"),
       padded("Title", 35) + '\0', padded("Author", 20) + '\0'},
      {"identifier in mixed case", body + sauce_record("Title", "Author", "Sauce"),
       padded("Title", 35) + '\0', padded("Author", 20) + '\0'},
      {"no record", body + std::string(128, 'y'), padded("", 35) + '\0', padded("", 20) + '\0'},
      {"a record cut short", body + sauce_record("Title", "Author").substr(0, 100),
       padded("", 35) + '\0', padded("", 20) + '\0'},
      {"record alone, 128 bytes", sauce_record("T", "A"), padded("T", 35) + '\0', padded("A", 20) + '\0'},
      {"under 128 bytes", sauce_record("T", "A").substr(0, 127), padded("", 35) + '\0', padded("", 20) + '\0'},
      {"empty file", "", padded("", 35) + '\0', padded("", 20) + '\0'},
      // A line feed after the fifth title byte ends the title there; the
      // author is read from the next byte, still inside the title field.
      {"title with a line feed", body + sauce_record("Split\ntitle, shifted author", "Author"),
       "Split\n" + std::string(1, '\0') + padded("", 28) + '\0',
       padded("title, shifted author", 35).substr(0, 20) + '\0'},
      {"NUL-padded fields", body + sauce_record(padded("Short", 35, '\0'), padded("Me", 20, '\0')),
       padded("Short", 35, '\0') + '\0', padded("Me", 20, '\0') + '\0'},
  };
  for (const Case& c : cases) {
    TempFolder files;
    files.write("ART.ANS", c.content);
    // Emptied first, so that a record left by the case before can't pass for one read now.
    shell::reset();
    shell::load_ansis();
    ASSERT_EQ(shell::catalogue.ansisindir, 1) << c.what;
    EXPECT_STREQ(entry(0).filename, "ART.ANS") << c.what;
    // The explicit length compares the bytes after an inner NUL too, where a plain conversion
    // would stop.
    EXPECT_EQ(std::string(entry(0).desc, 36), c.desc) << c.what;
    EXPECT_EQ(std::string(entry(0).name, 21), c.name) << c.what;
  }
}

TEST_F(Catalogue, ListsFilesInFolderOrderUnderTheirDosNames) {
  folder.write("night.ans", "a");
  folder.write("a long name.ansi", "b");
  std::filesystem::create_directory(folder.path() / "SUBDIR");
  folder.write(".hidden", "c");
  shell::load_ansis();
  // Four entries were made but two count: the subdirectory and the name with a leading dot are
  // left out.
  ASSERT_EQ(shell::catalogue.ansisindir, 2);
  std::vector<std::string> names = {entry(0).filename, entry(1).filename};
  // Sorted here, so the checks below hold whichever file was listed first.
  std::sort(names.begin(), names.end());
  // The blanks are dropped, the first six letters kept before "~1", and the extension cut to
  // three.
  EXPECT_EQ(names[0], "ALONGN~1.ANS");
  EXPECT_EQ(names[1], "NIGHT.ANS");
}

// An unprivileged child meets a file it may not read: the scan ends the
// program with "error" and status 1.
TEST_F(Catalogue, FileThatCannotBeOpenedEndsTheProgram) {
  folder.write("A.ANS", "a");
  folder.write("SECRET.ANS", "b");
  // Root can read a file whatever its permissions, hence the child that runs as nobody.
  std::filesystem::permissions(folder.path() / "SECRET.ANS", std::filesystem::perms::none);
  const auto result = dask_test::run_as_nobody([](std::string& output) {
    platform::HeadlessPresenter presenter;
    const int status = platform::run_program(presenter, app::start_fresh, shell::load_ansis);
    // Read after `run_program` returns: the scan's failure comes back as a status, so the child
    // can still hand over what was printed.
    output = platform::standard_output();
    return status;
  });
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.output, "error");
}

}  // namespace
