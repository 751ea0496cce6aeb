// The terminal's answers to the programs' questions coming long after the
// programs stopped waiting for them, as from an xterm over a slow ssh link:
// typed into a real tmux pane among the keys, they change nothing in the
// menu, the XGA view, SB's SHOW or SB's list of a pack.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/program_in_tmux.h"
#include "tests/support/write_pack.h"

namespace {

using dask_test::CapturedCell;
using dask_test::kBrowser;
using dask_test::kPath;
using dask_test::shell_quote;
using dask_test::TmuxSession;
using Screen = std::vector<std::vector<CapturedCell>>;

// What the terminals answer to the programs' questions: xterm's DECRQSS
// answer to the colour question, its device attributes, and kitty's answer
// to the picture question.
const char* const kLateAnswers[] = {
    "\x1bP1$r0;48:2::1:2:3m\x1b\\",
    "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c",
    "\x1b_Gi=31;OK\x1b\\",
};

// Each answer typed as it would arrive, a while after the last.
void type_late_answers(TmuxSession& session) {
  for (const char* answer : kLateAnswers) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    session.send_keys(answer, true);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
}

bool shows(const std::vector<std::string>& screen, const std::string& text) {
  return std::any_of(screen.begin(), screen.end(),
                     [&](const std::string& row) { return row.find(text) != std::string::npos; });
}

// `rows` numbered rows of art.
std::string art_rows(int rows) {
  std::string art;
  for (int row = 1; row <= rows; ++row) art += "row " + std::to_string(row) + "\r\n";
  return art;
}

// The programs as a user starts them: no COLORTERM, so that the colour
// question is asked at start-up.
std::string program(const std::string& command) {
  return dask_test::recorded("env -u COLORTERM PATH=" + shell_quote(kPath) + " " + command);
}

class LateAnswers : public dask_test::ProgramInTmux {};

TEST_F(LateAnswers, TheMenuStaysAsItWas) {
  folder_.write("ART.ANS", art_rows(3));
  TmuxSession session = start_pane(program(shell_quote(kBrowser)));
  ASSERT_TRUE(session.wait_for_at(14, 25, "SHOW"));
  const Screen menu = session.cells();
  type_late_answers(session);
  // F3 twice: back to SHOW, and the speed, the selection and every other
  // cell as they were.
  session.send_keys("F3");
  ASSERT_TRUE(session.wait_for_at(14, 25, "READ"));
  session.send_keys("F3");
  ASSERT_TRUE(session.wait_for_at(14, 25, "SHOW"));
  EXPECT_TRUE(session.wait_until([&] { return session.cells() == menu; })) << "the menu changed";
  session.send_keys("Escape");
  ASSERT_TRUE(session.wait_for("after status"));
  EXPECT_EQ(pane_record().status, "status=0\n");
}

TEST_F(LateAnswers, TheXgaViewGoesOnAndEndsOnTheNextKeyToTheMenuAsItWas) {
  std::string art = "\x1b[0;44m";
  for (int row = 0; row < 40; ++row) art += std::string(40, '\xb2') + std::string(40, '\xdb') + "\r\n";
  folder_.write("ART.ANS", art);
  TmuxSession session = start_pane(program(shell_quote(kBrowser)));
  ASSERT_TRUE(session.wait_for_at(14, 25, "SHOW"));
  session.send_keys("F2");
  ASSERT_TRUE(session.wait_for_at(14, 24, "XGA "));
  const Screen menu = session.cells();
  session.send_keys("Enter");
  const auto menu_gone = [&] { return dask_test::cells_text(session.cells().at(23), 14, 4) != "XGA "; };
  ASSERT_TRUE(session.wait_until(menu_gone)) << "no picture";
  type_late_answers(session);
  EXPECT_TRUE(menu_gone()) << "the answers ended the view";
  session.send_keys("x");  // ends the view, and nothing else
  EXPECT_TRUE(session.wait_until([&] { return session.cells() == menu; })) << "the menu changed";
  session.send_keys("Escape");
  ASSERT_TRUE(session.wait_for("after status"));
}

TEST_F(LateAnswers, SbsShowGoesOnAtItsSpeed) {
  folder_.write("ROWS.ANS", art_rows(100));
  TmuxSession session = start_pane(program("SB ROWS.ANS SHOW 0"));
  ASSERT_TRUE(session.wait_for("SHOW at 300 bit/s"));
  type_late_answers(session);
  const auto screen = session.screen();
  EXPECT_TRUE(shows(screen, "SHOW at 300 bit/s")) << "the answers ended SHOW";
  EXPECT_FALSE(shows(screen, "row 100")) << "the answers showed the rest";
  session.send_keys("Escape");
  ASSERT_TRUE(session.wait_for("after status"));
  EXPECT_EQ(pane_record().status, "status=0\n");
}

TEST_F(LateAnswers, SbsListOfAPackSearchesOnlyForTheLettersTyped) {
  dask_test::write_pack((folder_.path() / "TWO.ZIP").string(), {{"one.ans", "one\r\n"}, {"kilo.ans", "two\r\n"}});
  TmuxSession session = start_pane(program("SB TWO.ZIP"));
  ASSERT_TRUE(session.wait_for(" TWO.ZIP   1 of 2"));
  type_late_answers(session);
  EXPECT_FALSE(shows(session.screen(), "Find:")) << "the answers were searched for";
  session.send_keys("k", true);
  EXPECT_TRUE(session.wait_for(" Find: k "));
  EXPECT_TRUE(session.wait_for("kilo.ans"));
  session.send_keys("Escape");
  ASSERT_TRUE(session.wait_for("after status"));
  EXPECT_EQ(pane_record().status, "status=0\n");
}

}  // namespace
