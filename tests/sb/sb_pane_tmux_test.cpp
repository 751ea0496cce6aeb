// SB on the whole of a tmux pane, with a pager's keys and the mouse: the
// real binary in panes of 80 x 25 and 200 x 60, keys and mouse reports sent
// as a terminal sends them.

#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/pane_colours.h"
#include "tests/support/program_in_tmux.h"

namespace {

using dask_test::shell_output;
using dask_test::shell_quote;
using dask_test::kPath;
using dask_test::TmuxSession;


// `rows` rows "line 001 word", "line 002 word", ..., with " needle" after
// the word on the rows of `needles` (1-based).
std::string numbered_lines(int rows, const std::vector<int>& needles = {}) {
  std::string text;
  for (int row = 1; row <= rows; ++row) {
    char line[32];
    std::snprintf(line, sizeof line, "line %03d word", row);
    text += line;
    for (const int needle : needles)
      if (needle == row) text += " needle";
    text += "\r\n";
  }
  return text;
}

std::string line_text(int row) {
  char line[32];
  std::snprintf(line, sizeof line, "line %03d word", row);
  return line;
}

void send_report(TmuxSession& session, int button, int col, int row, char final_byte = 'M') {
  session.tmux("send-keys -t main -H " + dask_test::sgr_report_hex(button, col, row, final_byte));
}

class SbOnThePane : public dask_test::ProgramInTmux {
 protected:
  std::string sb(const std::string& arguments) {
    return dask_test::recorded("PATH=" + shell_quote(kPath) + " SB " + arguments);
  }
  // The status line of a pane of `rows` rows, from its first column.
  static std::string status(TmuxSession& session, int rows) { return session.screen().at(static_cast<size_t>(rows - 1)); }
};

TEST_F(SbOnThePane, APictureOfThirtyRowsIsWholeAt200x60AndScrollsAt80x25) {
  folder_.write("THIRTY.ANS", numbered_lines(30));
  {
    TmuxSession session = start_pane(sb("THIRTY.ANS READ"), 200, 60);
    ASSERT_TRUE(session.wait_for_at(1, 60, " THIRTY.ANS   rows 1-30 of 30 "));
    const std::vector<std::string> screen = session.screen();
    for (int row = 1; row <= 30; ++row) EXPECT_EQ(screen.at(static_cast<size_t>(row - 1)).substr(0, 13), line_text(row));
    EXPECT_EQ(screen.at(30).find_first_not_of(' '), std::string::npos) << screen.at(30);
    session.send_keys("Escape");
    ASSERT_TRUE(session.wait_for("after status"));
    EXPECT_EQ(pane_record().status, "status=0\n");
  }
  TmuxSession session = start_pane(sb("THIRTY.ANS READ"), 80, 25);
  ASSERT_TRUE(session.wait_for_at(1, 25, " THIRTY.ANS   rows 1-24 of 30 "));
}

// PgDn and PgUp move by the rows the window shows, whatever the pane's size.
TEST_F(SbOnThePane, PgDnMovesByTheRowsShown) {
  folder_.write("LONG.ANS", numbered_lines(200));
  struct Size {
    int cols, rows;
    const char* after_pgdn;
    int top_after_pgdn;
  };
  for (const Size size : {Size{80, 25, "rows 25-48 of 200", 25}, Size{200, 60, "rows 60-118 of 200", 60}}) {
    SCOPED_TRACE(size.rows);
    TmuxSession session = start_pane(sb("LONG.ANS READ"), size.cols, size.rows);
    ASSERT_TRUE(session.wait_for("rows 1-"));
    session.send_keys("PageDown");
    ASSERT_TRUE(session.wait_for(size.after_pgdn));
    EXPECT_EQ(session.screen().at(0).substr(0, 13), line_text(size.top_after_pgdn));
    session.send_keys("PageUp");
    ASSERT_TRUE(session.wait_for("rows 1-"));
    EXPECT_EQ(session.screen().at(0).substr(0, 13), line_text(1));
  }
}

// A resize makes the window the pane's new size at once, from the same
// top row.
TEST_F(SbOnThePane, AResizeTo200x60AndBackKeepsTheTopRow) {
  folder_.write("LONG.ANS", numbered_lines(200));
  TmuxSession session = start_pane(sb("LONG.ANS READ"), 80, 25);
  ASSERT_TRUE(session.wait_for("rows 1-24 of 200"));
  session.send_keys("PageDown");
  session.send_keys("PageDown");
  ASSERT_TRUE(session.wait_for_at(1, 25, " LONG.ANS   rows 49-72 of 200"));
  session.resize(200, 60);
  ASSERT_TRUE(session.wait_for_at(1, 60, " LONG.ANS   rows 49-107 of 200"));
  EXPECT_EQ(session.screen().at(0).substr(0, 13), line_text(49));
  EXPECT_EQ(session.screen().at(58).substr(0, 13), line_text(107));
  session.resize(80, 25);
  ASSERT_TRUE(session.wait_for_at(1, 25, " LONG.ANS   rows 49-72 of 200"));
  EXPECT_EQ(session.screen().at(0).substr(0, 13), line_text(49));
  session.send_keys("Escape");
  ASSERT_TRUE(session.wait_for("after status"));
  EXPECT_EQ(pane_record().status, "status=0\n");
}

// Each key of the pager's habit: the screen it starts from (reached by the
// keys before it), the key, and the screen after, told by the top row and
// the status line.
TEST_F(SbOnThePane, EachPagerKeyDoesWhatItSays) {
  folder_.write("LONG.ANS", numbered_lines(200));
  struct KeyCase {
    const char* key;
    const char* before_keys;  // from the first screen
    int top_before;
    int top_after;
  };
  const KeyCase cases[] = {
      {"j", "", 1, 2},         // a row down
      {"k", "j j", 3, 2},      // a row up
      {"Space", "", 1, 25},    // a page down
      {"b", "Space Space", 49, 25},  // a page up
      {"G", "", 1, 177},       // the end: the last 24 rows
      {"g", "G", 177, 1},      // the top
      {"k", "", 1, 1},         // nothing above the top
      {"j", "G", 177, 177},    // nothing below the end
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " after \"" + c.before_keys + "\"");
    TmuxSession session = start_pane(sb("LONG.ANS READ"));
    ASSERT_TRUE(session.wait_for("rows 1-24 of 200"));
    if (*c.before_keys != '\0') session.tmux(std::string("send-keys -t main ") + c.before_keys);
    const std::string before = "rows " + std::to_string(c.top_before) + "-" + std::to_string(c.top_before + 23);
    ASSERT_TRUE(session.wait_for_at(13, 25, before));
    EXPECT_EQ(session.screen().at(0).substr(0, 13), line_text(c.top_before));
    session.send_keys(c.key);
    const std::string after = "rows " + std::to_string(c.top_after) + "-" + std::to_string(c.top_after + 23) + " ";
    if (c.top_after != c.top_before) {
      ASSERT_TRUE(session.wait_for_at(13, 25, after));
    } else {
      // A key with nowhere to go: the screen stays, and the next key still acts.
      session.send_keys("q");
      ASSERT_TRUE(session.wait_for("after status"));
      continue;
    }
    EXPECT_EQ(session.screen().at(0).substr(0, 13), line_text(c.top_after));
  }
  // q leaves as Esc does, with the terminal given back.
  TmuxSession session = start_pane(sb("LONG.ANS READ"));
  ASSERT_TRUE(session.wait_for("rows 1-24 of 200"));
  session.send_keys("q");
  ASSERT_TRUE(session.wait_for("after status"));
  const dask_test::ProgramRecord record = pane_record();
  EXPECT_EQ(record.status, "status=0\n");
  EXPECT_TRUE(record.modes_restored);
}

// / asks for a text on the status line and finds it on a later screen; n
// the next; the end says there is no more; Esc gives the question up.
TEST_F(SbOnThePane, SlashFindsAWordOnALaterScreenAndNTheNext) {
  folder_.write("LONG.ANS", numbered_lines(200, {71, 151}));
  TmuxSession session = start_pane(sb("LONG.ANS READ"));
  ASSERT_TRUE(session.wait_for("rows 1-24 of 200"));
  session.send_keys("/");
  ASSERT_TRUE(session.wait_for_at(1, 25, " /_"));
  session.send_keys("Needle", true);
  ASSERT_TRUE(session.wait_for_at(1, 25, " /Needle_"));
  session.send_keys("Enter");
  ASSERT_TRUE(session.wait_for_at(1, 25, " LONG.ANS   \"Needle\" at row 71, col 15"));
  EXPECT_EQ(session.screen().at(0), line_text(71) + " needle");
  // The text found stands out in black on light grey, the rest of the row
  // in its own colours.
  const auto row = session.cells().at(0);
  for (size_t col0 = 14; col0 < 20; ++col0) {
    EXPECT_EQ(row.at(col0).bg, dask_test::kTextColourIn256[7]) << col0;
    EXPECT_EQ(row.at(col0).fg, dask_test::kTextColourIn256[0]) << col0;
  }
  EXPECT_EQ(row.at(13).bg, dask_test::kTextColourIn256[0]);
  session.send_keys("n");
  ASSERT_TRUE(session.wait_for_at(1, 25, " LONG.ANS   \"Needle\" at row 151, col 15"));
  EXPECT_EQ(session.screen().at(0).substr(0, 13), line_text(151));
  session.send_keys("n");
  ASSERT_TRUE(session.wait_for_at(1, 25, " LONG.ANS   \"Needle\" not found further down"));
  EXPECT_EQ(session.screen().at(0).substr(0, 13), line_text(151));
  // The next key gives the status line back to the rows.
  session.send_keys("g");
  ASSERT_TRUE(session.wait_for_at(1, 25, " LONG.ANS   rows 1-24 of 200"));
  session.send_keys("/");
  session.send_keys("haystack", true);
  session.send_keys("Enter");
  ASSERT_TRUE(session.wait_for_at(1, 25, " LONG.ANS   \"haystack\" not found "));
  EXPECT_EQ(session.screen().at(0).substr(0, 13), line_text(1));
  // Backspace takes back a typed character; Esc gives the question up and
  // leaves SB where it was.
  session.send_keys("/");
  session.send_keys("xy", true);
  session.send_keys("BSpace");
  ASSERT_TRUE(session.wait_for_at(1, 25, " /x_ "));
  session.send_keys("Escape");
  ASSERT_TRUE(session.wait_for_at(1, 25, " LONG.ANS   rows 1-24 of 200"));
  session.send_keys("Escape");
  ASSERT_TRUE(session.wait_for("after status"));
  EXPECT_EQ(pane_record().status, "status=0\n");
}

// The wheel, sent as the SGR reports a terminal sends, scrolls the page a
// row a notch.
TEST_F(SbOnThePane, TheWheelScrollsThePage) {
  folder_.write("LONG.ANS", numbered_lines(200));
  TmuxSession session = start_pane(sb("LONG.ANS READ"));
  ASSERT_TRUE(session.wait_for("rows 1-24 of 200"));
  for (int notch = 0; notch < 3; ++notch) send_report(session, 65, 10, 5);
  ASSERT_TRUE(session.wait_for_at(1, 25, " LONG.ANS   rows 4-27 of 200"));
  EXPECT_EQ(session.screen().at(0).substr(0, 13), line_text(4));
  send_report(session, 64, 10, 5);
  ASSERT_TRUE(session.wait_for_at(1, 25, " LONG.ANS   rows 3-26 of 200"));
  // A click or a release on the page is no key of the page's.
  send_report(session, 0, 10, 5);
  send_report(session, 0, 10, 5, 'm');
  session.send_keys("j");
  ASSERT_TRUE(session.wait_for_at(1, 25, " LONG.ANS   rows 4-27 of 200"));
  session.send_keys("Escape");
  ASSERT_TRUE(session.wait_for("after status"));
}

std::string mouse_flag(TmuxSession& session) { return session.tmux("display -p -t main '#{mouse_any_flag}'"); }

// The pane reports the mouse while SB has it, and not once SB has given it
// back: after Esc, after SIGTERM and SIGQUIT, and while the job is stopped.
TEST_F(SbOnThePane, ThePaneStopsReportingTheMouseOnEveryWayOut) {
  folder_.write("LONG.ANS", numbered_lines(200));
  {
    TmuxSession session = start_pane(sb("LONG.ANS READ"));
    ASSERT_TRUE(session.wait_for("rows 1-24 of 200"));
    EXPECT_EQ(mouse_flag(session), "1\n");
    session.send_keys("Escape");
    ASSERT_TRUE(session.wait_for("after status"));
    EXPECT_EQ(mouse_flag(session), "0\n");
  }
  // SIGTERM ends SB in order; SIGQUIT is the way out that leaves no time
  // for one (as a crash), where the restore's sequence gives the terminal
  // back.
  for (const int signal_number : {SIGTERM, SIGQUIT}) {
    SCOPED_TRACE(signal_number);
    TmuxSession session = start_pane(sb("LONG.ANS READ"));
    ASSERT_TRUE(session.wait_for("rows 1-24 of 200"));
    const int pid = session.child_pid("SB");
    ASSERT_GT(pid, 0);
    ASSERT_EQ(::kill(pid, signal_number), 0);
    ASSERT_TRUE(session.wait_for("after status"));
    EXPECT_EQ(mouse_flag(session), "0\n");
  }
  // A suspend, in a shell with job control; fg gives the mouse back.
  TmuxSession session = start_pane("exec env PATH=" + shell_quote(kPath) + " PS1='$ ' bash --norc --noprofile -i");
  ASSERT_TRUE(session.wait_for("$"));
  session.send_keys("SB LONG.ANS READ", true);
  session.send_keys("Enter");
  ASSERT_TRUE(session.wait_for("rows 1-24 of 200"));
  EXPECT_EQ(mouse_flag(session), "1\n");
  const int pid = session.child_pid("SB");
  ASSERT_GT(pid, 0);
  const int job = std::stoi(shell_output("ps -o tpgid= -p " + std::to_string(pid)));
  ASSERT_GT(job, 1);
  ASSERT_EQ(::kill(-job, SIGTSTP), 0);
  ASSERT_TRUE(session.wait_for("Stopped"));
  EXPECT_EQ(mouse_flag(session), "0\n");
  session.send_keys("fg", true);
  session.send_keys("Enter");
  ASSERT_TRUE(session.wait_for("rows 1-24 of 200"));
  EXPECT_TRUE(session.wait_until([&] { return mouse_flag(session) == "1\n"; }));
  send_report(session, 65, 10, 5);
  ASSERT_TRUE(session.wait_for_at(1, 25, " LONG.ANS   rows 2-25 of 200"));
  session.send_keys("Escape");
  ASSERT_TRUE(session.wait_for("$ "));
  EXPECT_TRUE(session.wait_until([&] { return mouse_flag(session) == "0\n"; }));
}

}  // namespace
