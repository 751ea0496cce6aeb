// The browser's menu and the mouse, in a real tmux pane: the wheel moves the
// selection, a click on a row selects it and a second click views it, and
// the pane reports no mouse while the viewer has the terminal or once the
// browser has ended. The reports go in as a terminal sends them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/listed_order.h"
#include "tests/support/program_in_tmux.h"

namespace {

using dask_test::shell_quote;
using dask_test::TempFolder;
using dask_test::TmuxSession;

using dask_test::kBrowser;
using dask_test::right_aligned;

void send_report(TmuxSession& session, int button, int col, int row, char final_byte = 'M') {
  session.tmux("send-keys -t main -H " + dask_test::sgr_report_hex(button, col, row, final_byte));
}

// A click as a terminal reports it: the press, then the release.
void click(TmuxSession& session, int col, int row) {
  send_report(session, 0, col, row);
  send_report(session, 0, col, row, 'm');
}

std::string mouse_flag(TmuxSession& session) { return session.tmux("display -p -t main '#{mouse_any_flag}'"); }

class MenuMouse : public ::testing::Test {
 protected:
  MenuMouse() {
    std::filesystem::create_directory(tools.path() / "bin");
    // An SB that notes its file and waits for a line, so that the test can
    // look at the pane while it has the terminal.
    tools.write("bin/SB", "#!/bin/sh\necho \"$2\" >> " + shell_quote(record()) +
                              "\necho VIEWER HAS THE TERMINAL\nread line\n");
    std::filesystem::permissions(tools.path() / "bin/SB", std::filesystem::perms::owner_all);
    for (const char* name : {"A1.ANS", "B2.ANS", "C3.ANS", "D4.ANS", "E5.ANS", "F6.ANS"}) art.write(name, "x");
  }
  std::string record() const { return (tools.path() / "viewed").string(); }
  std::string viewed() const { return dask_test::read_file(record()); }
  std::string browser() const {
    return dask_test::recorded("PATH=" + shell_quote((tools.path() / "bin").string() + ":/usr/bin:/bin") + " " +
                               shell_quote(kBrowser));
  }
  TempFolder tools, art;
};

TEST_F(MenuMouse, TheWheelMovesTheSelectionAndAClickSelectsAndASecondViews) {
  TmuxSession session(browser(), art.path().string());
  ASSERT_TRUE(session.wait_for("SHOW"));
  const std::vector<std::string> order = dask_test::listed_order(art.path());
  ASSERT_EQ(order.size(), 8u);  // the six and the two colour files
  EXPECT_EQ(mouse_flag(session), "1\n");

  // The wheel: a notch a row, down and up.
  for (int notch = 0; notch < 3; ++notch) send_report(session, 65, 30, 12);
  ASSERT_TRUE(session.wait_for_at(60, 23, right_aligned(order[3], 13)));
  send_report(session, 64, 30, 12);
  ASSERT_TRUE(session.wait_for_at(60, 23, right_aligned(order[2], 13)));

  // A click on the list's fifth row selects its entry, and views nothing.
  click(session, 30, 15);
  ASSERT_TRUE(session.wait_for_at(60, 23, right_aligned(order[4], 13)));
  // Clicks beside the list, and on a row past the last entry, do nothing;
  // the selection stays, which the wheel then moves from.
  click(session, 30, 5);
  click(session, 78, 15);
  click(session, 30, 20);
  send_report(session, 65, 30, 12);
  ASSERT_TRUE(session.wait_for_at(60, 23, right_aligned(order[5], 13)));
  send_report(session, 64, 30, 12);
  ASSERT_TRUE(session.wait_for_at(60, 23, right_aligned(order[4], 13)));
  EXPECT_EQ(viewed(), "");

  // A second click on the row selected views it, with the terminal handed
  // over reporting no mouse.
  click(session, 30, 15);
  ASSERT_TRUE(session.wait_for("VIEWER HAS THE TERMINAL"));
  EXPECT_EQ(mouse_flag(session), "0\n");
  session.send_keys("Enter");
  ASSERT_TRUE(session.wait_for_at(60, 23, right_aligned(order[4], 13)));
  EXPECT_TRUE(session.wait_until([&] { return mouse_flag(session) == "1\n"; }));
  EXPECT_EQ(viewed(), order[4] + "\n");

  session.send_keys("Escape");
  ASSERT_TRUE(session.wait_for("after status"));
  EXPECT_EQ(mouse_flag(session), "0\n");
  EXPECT_TRUE(dask_test::read_record(art.path().string()).modes_restored);
}

// The XGA view ends on any key: a click on its picture is one, and so is
// a notch of the wheel.
TEST_F(MenuMouse, AClickOrTheWheelEndsTheXgaView) {
  TmuxSession session(browser(), art.path().string());
  ASSERT_TRUE(session.wait_for("SHOW"));
  session.send_keys("F2");
  ASSERT_TRUE(session.wait_for_at(3, 24, "[F2] Res  :XGA "));
  for (const int button : {0, 65}) {
    SCOPED_TRACE(button);
    session.send_keys("Enter");
    ASSERT_TRUE(session.wait_for_absence("[F2] Res  :XGA "));
    send_report(session, button, 40, 12);
    ASSERT_TRUE(session.wait_for_at(3, 24, "[F2] Res  :XGA "));
  }
  session.send_keys("Escape");
  ASSERT_TRUE(session.wait_for("after status"));
}

// A terminal of 24 rows shows the screen's rows 2 to 25: a click on its
// row 14 is on the list's fifth row, the screen's 15th.
TEST_F(MenuMouse, AClickOnATerminalOfTwentyFourRowsLandsOnTheRowShownThere) {
  TmuxSession session(browser(), art.path().string(), 80, 24);
  ASSERT_TRUE(session.wait_for("SHOW"));
  const std::vector<std::string> order = dask_test::listed_order(art.path());
  click(session, 30, 14);
  ASSERT_TRUE(session.wait_for_at(60, 22, right_aligned(order[4], 13)));
  session.send_keys("Escape");
  ASSERT_TRUE(session.wait_for("after status"));
}

}  // namespace
