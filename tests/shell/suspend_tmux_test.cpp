// A suspended job brought back with `fg` shows what it showed before, drawn
// by the program that holds the terminal: SB's picture when the browser has
// lent the terminal to SB, the menu when the browser has it, SB's picture
// when SB runs alone. The job is stopped as a shell's Ctrl+Z stops it (the
// programs read Ctrl+Z as a key, so the test sends SIGTSTP to the
// terminal's foreground process group), in a tmux pane running an
// interactive bash with job control.

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/listed_order.h"
#include "tests/support/program_in_tmux.h"

namespace {

using dask_test::kPath;
using dask_test::shell_output;
using dask_test::shell_quote;
using dask_test::TmuxSession;

// The pane with colours, exactly as tmux shows it.
std::string pane_as_shown(TmuxSession& session) { return session.tmux("capture-pane -p -e -t main"); }

bool menu_shown(TmuxSession& session) { return session.wait_for_at(3, 25, "[F3] Mode :SHOW"); }
// SB has shown the whole file (its SHOW mode draws it at a modem's speed).
bool sb_shown(TmuxSession& session) { return session.wait_for_at(1, 25, " ART.ANS   rows 1-6 of 6"); }

// Puts the selection on ART.ANS and views it through SB.
bool view_in_sb(TmuxSession& session, const dask_test::TempFolder& folder) {
  const std::vector<std::string> listed = dask_test::listed_order(folder.path());
  const long index = std::find(listed.begin(), listed.end(), "ART.ANS") - listed.begin();
  std::string keys = "send-keys -t main Home";
  for (long i = 0; i < index; ++i) keys += " Down";
  session.tmux(keys);
  if (!session.wait_for_at(60, 23, "      ART.ANS")) return false;
  session.send_keys("Enter");
  return sb_shown(session);
}

class SuspendInTmux : public dask_test::ProgramInTmux {};

TEST_F(SuspendInTmux, FgBringsBackTheScreenOfWhoeverHoldsTheTerminal) {
  // Colours and glyphs the menu never shows in rows 1 to 5, over more
  // than the first rows: a repaint of anything else is told at once.
  std::string art;
  for (int row0 = 0; row0 < 6; ++row0)
    art += "\x1b[0;" + std::to_string(31 + row0) + ";4" + std::to_string(row0) + "m" + std::string(70, '\xb1') + "\r\n";
  folder_.write("ART.ANS", art);

  struct Case {
    const char* what;
    const char* command;
    std::function<bool(TmuxSession&)> show;   // brings up the screen to suspend
    std::function<bool(TmuxSession&, int)> after;  // a key it still takes after `fg`, given its pid
  };
  const Case cases[] = {
      {"SB started by the browser", "daskview",
       [&](TmuxSession& s) { return menu_shown(s) && view_in_sb(s, folder_); },
       [](TmuxSession& s, int) {
         // Esc is SB's: it ends and the browser's menu comes back.
         s.send_keys("Escape");
         return menu_shown(s);
       }},
      {"the browser's menu", "daskview", menu_shown,
       [](TmuxSession& s, int) {
         s.send_keys("F2");
         return s.wait_for_at(3, 24, "[F2] Res  :XGA ");
       }},
      {"SB alone", "SB ART.ANS", sb_shown,
       [](TmuxSession& s, int pid) {
         s.send_keys("Escape");
         return s.wait_until([&] { return shell_output("ps -o pid= -p " + std::to_string(pid)).empty(); });
       }},
  };
  for (const Case& c : cases) {
    TmuxSession session = start_pane("exec env PATH=" + shell_quote(kPath) + " PS1='$ ' bash --norc --noprofile -i");
    ASSERT_TRUE(session.wait_for("$")) << c.what;
    session.send_keys(c.command, true);
    session.send_keys("Enter");
    ASSERT_TRUE(c.show(session)) << c.what;
    const std::string before = pane_as_shown(session);
    const std::string program = std::string(c.command).substr(0, std::string(c.command).find(' '));
    const int pid = session.child_pid(program);
    ASSERT_GT(pid, 0) << c.what;
    const int job = std::stoi(shell_output("ps -o tpgid= -p " + std::to_string(pid)));
    ASSERT_GT(job, 1) << c.what;
    ASSERT_EQ(::kill(-job, SIGTSTP), 0) << c.what;
    ASSERT_TRUE(session.wait_for("Stopped"))
        << c.what << ": the job did not stop\n"
        << shell_output("ps -o pid,stat,wchan:20,comm -g " + std::to_string(job)) << pane_as_shown(session);
    session.send_keys("fg", true);
    session.send_keys("Enter");
    EXPECT_TRUE(session.wait_until([&] { return pane_as_shown(session) == before; }))
        << c.what << ": after fg the pane shows\n"
        << pane_as_shown(session) << "\nin place of\n"
        << before;
    EXPECT_TRUE(c.after(session, pid)) << c.what << ": no longer takes keys after fg";
  }
}

}  // namespace
