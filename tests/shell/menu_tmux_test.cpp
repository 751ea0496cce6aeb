// The browser as a person meets it: the real daskview binary in a real tmux
// pane, on a real folder of art files.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/listed_order.h"
#include "tests/support/pane_colours.h"
#include "tests/support/sauce.h"
#include "tests/support/program_in_tmux.h"
#include "tests/support/temp_folder.h"

namespace {

using dask_test::CapturedCell;
using dask_test::cells_text;
using dask_test::kTextColourIn256;
using dask_test::shell_output;
using dask_test::shell_quote;
using dask_test::TempFolder;
using dask_test::kBrowser;
using dask_test::right_aligned;
using dask_test::TmuxSession;

// folder_ holds the art, and the browser's colour files too.
class Browser : public dask_test::ProgramInTmux {
 protected:
  // Rows 11 to 20 show entries `top` to `top` + 9 with entry `selected` in
  // white, the others in dark grey.
  void expect_list(TmuxSession& session, const std::vector<std::string>& order, int top, int selected,
                   const char* after) {
    const std::string last_name = order[top + 9];
    ASSERT_TRUE(session.wait_for(right_aligned(last_name, 12))) << after;
    const auto rows = session.cells();
    for (int row = 11; row <= 20; ++row) {
      const auto& cells = rows.at(row - 1);
      EXPECT_EQ(cells_text(cells, 6, 12), right_aligned(order[top + row - 11], 12)) << after << ", row " << row;
      const int fg = cells.at(16).fg;
      EXPECT_EQ(fg, kTextColourIn256[top + row - 11 == selected ? 15 : 8]) << after << ", row " << row;
    }
  }
};

TEST_F(Browser, MovesThroughTwentyFiveEntries) {
  // 23 art files; the two colour files that start-up writes make 25.
  for (int i = 0; i < 23; ++i) folder_.write("ART" + std::to_string(10 + i) + ".ANS", "x");
  TmuxSession session = start_pane(dask_test::recorded(shell_quote(kBrowser)));
  ASSERT_TRUE(session.wait_for("Total of 25 files loaded."));
  ASSERT_TRUE(session.wait_for("SHOW"));
  const std::vector<std::string> order = dask_test::listed_order(folder_.path());
  ASSERT_EQ(order.size(), 25u);

  const auto rows = session.cells();
  EXPECT_EQ(cells_text(rows.at(22), 60, 13), right_aligned(order[0], 13));
  EXPECT_EQ(cells_text(rows.at(23), 60, 3), " 50");
  EXPECT_EQ(cells_text(rows.at(23), 14, 4), "ANSi");
  EXPECT_EQ(cells_text(rows.at(24), 14, 4), "SHOW");
  expect_list(session, order, 0, 0, "start");

  session.send_keys("End");
  expect_list(session, order, 15, 24, "End");
  session.send_keys("PPage");
  expect_list(session, order, 14, 14, "PgUp");
  session.send_keys("Up");
  expect_list(session, order, 13, 13, "Up");
  session.send_keys("NPage");
  expect_list(session, order, 14, 23, "PgDn");

  session.send_keys("p");  // no command: the list stays as it was
  expect_list(session, order, 14, 23, "p");

  session.send_keys("\\;");  // the help screen, as F1 would open it
  ASSERT_TRUE(session.wait_for("H · E · L · P"));
  session.send_keys("Escape");  // closes it, and ends the program
  ASSERT_TRUE(session.wait_for("after status"));
  EXPECT_EQ(pane_record().status, "status=0\n");
  EXPECT_TRUE(pane_record().modes_restored);
  EXPECT_TRUE(session.wait_for("Thank you for browsing with Dask View."));
  EXPECT_TRUE(std::filesystem::exists(folder_.path() / "DASK.PAL"));
  EXPECT_TRUE(std::filesystem::exists(folder_.path() / "DASK.CP"));
}

// Titles and authors that end early at a NUL, as many editors pad them:
// the loading screen's text (the bar, "100%", "Total of 25 files loaded.")
// lay in rows 13 to 17, and no cell of a list row may keep any of it.
TEST_F(Browser, ShortFieldsArePaddedToTheirWidthOverTheLoadingScreen) {
  const std::string record =
      dask_test::sauce_record(dask_test::padded("Hi", 35, '\0'), dask_test::padded("Me", 20, '\0'));
  for (int i = 0; i < 23; ++i) folder_.write("ART" + std::to_string(10 + i) + ".ANS", "x\x1a" + record);
  TmuxSession session = start_pane(dask_test::recorded(shell_quote(kBrowser)));
  ASSERT_TRUE(session.wait_for("SHOW"));
  const std::vector<std::string> order = dask_test::listed_order(folder_.path());
  ASSERT_EQ(order.size(), 25u);

  // Columns 6 to 74: the name, the title in 35 columns, the author in 20;
  // the colour files have no record, and blanks for both.
  auto expect_rows = [&](int top, int selected, const char* after) {
    ASSERT_TRUE(session.wait_for_at(60, 23, right_aligned(order[selected], 13))) << after;
    const auto rows = session.cells();
    for (int row = 11; row <= 20; ++row) {
      const std::string& name = order[top + row - 11];
      const bool has_record = name.starts_with("ART");
      const std::string expected = right_aligned(name, 12) + " " + dask_test::padded(has_record ? "Hi" : "", 35) +
                                   " " + dask_test::padded(has_record ? "Me" : "", 20);
      const auto& cells = rows.at(row - 1);
      EXPECT_EQ(cells_text(cells, 6, 69), expected) << after << ", row " << row;
      // One colour all along: the list's ink on black, with no cell left
      // on the loading bar's green.
      const int fg = dask_test::kTextColourIn256[top + row - 11 == selected ? 15 : 8];
      std::string off_colour;
      for (size_t col = 6; col <= 74; ++col) {
        const CapturedCell& cell = cells.at(col - 1);
        if (cell.bg != cells.at(5).bg || (cell.glyph != " " && cell.fg != fg))
          off_colour += " " + std::to_string(col);
      }
      EXPECT_EQ(off_colour, "") << after << ", row " << row << ": columns in other colours";
    }
    const auto shown = session.screen();
    for (const std::string& line : shown) {
      EXPECT_EQ(line.find("100%"), std::string::npos) << after << ": " << line;
      EXPECT_EQ(line.find("iles loaded."), std::string::npos) << after << ": " << line;
    }
  };
  expect_rows(0, 0, "start");
  session.send_keys("Down");
  expect_rows(0, 1, "Down");
  session.send_keys("End");
  expect_rows(15, 24, "End");

  session.send_keys("Escape");
  ASSERT_TRUE(session.wait_for("after status"));
}

TEST_F(Browser, EnterStartsSbFromPathWithTheThreeArguments) {
  TempFolder tools;
  std::filesystem::create_directory(tools.path() / "bin");
  const std::string record = (tools.path() / "arguments").string();
  tools.write("bin/SB", "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done >> " + shell_quote(record) +
                            "\necho ---- >> " + shell_quote(record) + "\n");
  std::filesystem::permissions(tools.path() / "bin/SB", std::filesystem::perms::owner_all);
  // A file named SB in the art folder must never run.
  const std::string marker = (tools.path() / "folder-sb-ran").string();
  folder_.write("SB", "#!/bin/sh\ntouch " + shell_quote(marker) + "\n");
  std::filesystem::permissions(folder_.path() / "SB", std::filesystem::perms::owner_all);
  folder_.write("NIGHT.ANS", "x");
  folder_.write("DAY.ANS", "x");

  const std::string path = ".:" + (tools.path() / "bin").string() + ":/usr/bin:/bin";
  TmuxSession session = start_pane(dask_test::recorded("PATH=" + shell_quote(path) + " " + shell_quote(kBrowser)));
  ASSERT_TRUE(session.wait_for("SHOW"));
  const std::vector<std::string> order = dask_test::listed_order(folder_.path());
  const auto night = std::find(order.begin(), order.end(), "NIGHT.ANS") - order.begin();
  for (long i = 0; i < night; ++i) session.send_keys("Down");
  ASSERT_TRUE(session.wait_for_at(60, 23, right_aligned("NIGHT.ANS", 13)));

  session.send_keys("Enter");
  ASSERT_TRUE(session.wait_for_at(14, 25, "SHOW"));
  session.send_keys("F3");
  for (int i = 0; i < 50; ++i) session.send_keys("-");
  ASSERT_TRUE(session.wait_for_at(60, 24, "  0"));
  session.send_keys("Enter");
  ASSERT_TRUE(session.wait_for_at(14, 25, "READ"));
  session.send_keys("Escape");
  ASSERT_TRUE(session.wait_for("after status"));

  std::ifstream in(record);
  const std::string arguments(std::istreambuf_iterator<char>(in), {});
  EXPECT_EQ(arguments, "--\nNIGHT.ANS\nSHOW\n50\n----\n--\nNIGHT.ANS\nREAD\n0\n----\n");
  EXPECT_FALSE(std::filesystem::exists(marker));
}

// The tests run as root, who can open every file; "nobody" cannot open one
// without permissions, and the scan ends the program on it.
TEST_F(Browser, FileThatCannotBeOpenedEndsWithErrorAndAWorkingTerminal) {
  std::filesystem::permissions(folder_.path(), std::filesystem::perms::all);
  folder_.write("OPEN.ANS", "x");
  folder_.write("LOCKED.ANS", "x");
  std::filesystem::permissions(folder_.path() / "LOCKED.ANS", std::filesystem::perms::none);
  TmuxSession session = start_pane(dask_test::recorded(dask_test::kAsNobody + shell_quote(kBrowser)));
  ASSERT_TRUE(session.wait_for("after status"));
  const auto record = pane_record();
  EXPECT_EQ(record.status, "status=1\n");
  EXPECT_TRUE(record.modes_restored);
  EXPECT_TRUE(session.cursor_visible());
  // The message stays in the terminal after the program has gone.
  const auto rows = session.screen();
  EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [](const std::string& row) { return row == "error"; }));
}

}  // namespace
