// `daskview FILE` as a person meets it: the real daskview in a tmux pane,
// handing one file of 58 KB to the real SB. Without --show its first screen
// is there at once; with --show it arrives as the menu's Enter plays it, at
// speed 50, which takes some 26 seconds for the whole file.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "tests/support/program_in_tmux.h"

namespace {

using dask_test::cells_text;
using dask_test::kPath;
using dask_test::shell_quote;
using dask_test::TmuxSession;
using Clock = std::chrono::steady_clock;

#ifndef DASK_SLOWER_BY
#define DASK_SLOWER_BY 1
#endif

constexpr int kRows = 1000;

// 1,000 rows of 58 bytes (58 KB): "row N", a run of blocks, the row's colour.
std::string long_art() {
  std::string art;
  for (int row = 1; row <= kRows; ++row) {
    std::string text = "row " + std::to_string(row) + " ";
    text += std::string(45 - text.size(), '\xdb');
    art += "\x1b[0;3" + std::to_string(row % 7 + 1) + "m" + text + "\x1b[0m\r\n";
  }
  return art;
}

std::string pane_command(const std::string& words) {
  return dask_test::recorded("PATH=" + shell_quote(kPath) + " daskview " + words);
}

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

class DaskviewFile : public dask_test::ProgramInTmux {};

TEST_F(DaskviewFile, AFileShowsItsFirstScreenInReadAtOnce) {
  folder_.write("LONG.ANS", long_art());
  ASSERT_GT(long_art().size(), 57'000u);
  const Clock::time_point start = Clock::now();
  TmuxSession session = start_pane(pane_command("LONG.ANS"));
  ASSERT_TRUE(session.wait_for(" LONG.ANS   rows 1-24 of 1000"));
  // SHOW at speed 50 would need half a minute; READ has it within seconds
  // (the pane, its shell and both programs started included).
  EXPECT_LT(seconds_since(start), 5.0 * DASK_SLOWER_BY);
  EXPECT_EQ(cells_text(session.cells().at(0), 1, 6), "row 1 ");
  EXPECT_EQ(cells_text(session.cells().at(23), 1, 7), "row 24 ");
  // READ's keys: the end of the file is a key away.
  session.send_keys("End");
  ASSERT_TRUE(session.wait_for("rows 977-1000 of 1000"));
  EXPECT_EQ(cells_text(session.cells().at(23), 1, 9), "row 1000 ");
  session.send_keys("Escape");
  ASSERT_TRUE(session.wait_for("after status"));
  EXPECT_EQ(pane_record().status, "status=0\n");
}

TEST_F(DaskviewFile, WithShowTheFileArrivesAtTheMenusFirstSpeed) {
  folder_.write("LONG.ANS", long_art());
  TmuxSession session = start_pane(pane_command("--show LONG.ANS"));
  ASSERT_TRUE(session.wait_for("SHOW at"));
  ASSERT_TRUE(session.wait_for("row 1 "));
  // Two seconds on, it is still arriving, far from its end.
  const Clock::time_point start = Clock::now();
  while (seconds_since(start) < 2.0) session.screen();
  const auto shown = session.screen();
  EXPECT_TRUE(std::any_of(shown.begin(), shown.end(),
                          [](const std::string& row) { return row.find("SHOW at") != std::string::npos; }));
  EXPECT_TRUE(std::none_of(shown.begin(), shown.end(),
                           [](const std::string& row) { return row.find("row 1000") != std::string::npos; }));
  // Any key shows the rest at once, as in SHOW from the list.
  session.send_keys("x");
  ASSERT_TRUE(session.wait_for("rows 977-1000 of 1000"));
  session.send_keys("Escape");
  ASSERT_TRUE(session.wait_for("after status"));
  EXPECT_EQ(pane_record().status, "status=0\n");
}

}  // namespace
