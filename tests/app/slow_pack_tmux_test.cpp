// Packs that would hold the program for a long time (members whose headers
// understate what they unpack to, thousands of members of PKZIP 1's Shrink)
// in SB and the browser in a real tmux pane: the list shows at once, and
// Esc and SIGTERM end the program at once, while the list is read and
// after.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "tests/support/program_in_tmux.h"

namespace {

using dask_test::kPath;
using dask_test::shell_quote;
using dask_test::TmuxSession;
using Clock = std::chrono::steady_clock;

namespace fs = std::filesystem;

const fs::path kTestPacks = DASK_TEST_PACKS;

struct SlowPack {
  const char* pack;
  const char* first;  // its first member's DOS name, as the lists show it
};

#ifndef DASK_SLOWER_BY
#define DASK_SLOWER_BY 1
#endif
// How many times slower than a plain build the programs run here.
constexpr double kSlowerBy = DASK_SLOWER_BY;

constexpr SlowPack kSlowPacks[] = {{"bad/LIARS.ZIP", "001-LIAR.ANS"}, {"bad/MANY_SHRUNK.ZIP", "ART00000.ANS"}};

std::string screen_text(TmuxSession& session) {
  std::string text;
  for (const std::string& row : session.screen()) text += row + "\n";
  return text;
}

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// `program` on `pack` in a pane whose shell records the status and says
// "after status" once the program has gone.
std::string command_for(const std::string& program, const std::string& pack) {
  return dask_test::recorded("PATH=" + shell_quote(kPath) + " " + program + " " + shell_quote(pack));
}

constexpr const char* kEnded = "after status";

// Seconds until `first` shows, from the pane's start.
double seconds_to_list(TmuxSession& session, Clock::time_point start, const std::string& first) {
  EXPECT_TRUE(session.wait_for(first));
  return seconds_since(start);
}

// The browser shows its intro before the list, the same for any pack: the
// bound is on what a pack adds to it, measured against a pack of a few
// members here.
double daskview_intro_seconds(const std::string& folder) {
  const Clock::time_point start = Clock::now();
  TmuxSession session(command_for("daskview", (kTestPacks / "SHRUNK.ZIP").string()), folder);
  const double seconds = seconds_to_list(session, start, "NIGHT.ANS");
  session.send_keys("Escape");
  EXPECT_TRUE(session.wait_for(kEnded));
  return seconds;
}

class SlowPackInTmux : public dask_test::ProgramInTmux {};

TEST_F(SlowPackInTmux, TheListShowsAtOnceAndEscAndSigtermEndTheProgramAtOnce) {
  const double intro = daskview_intro_seconds(folder_.path().string());
  for (const SlowPack& c : kSlowPacks) {
    for (const std::string program : {"SB", "daskview"}) {
      SCOPED_TRACE(program + " " + c.pack);
      const std::string pack = (kTestPacks / c.pack).string();
      const double allowed = program == "SB" ? 2.0 * kSlowerBy : intro + 2.0 * kSlowerBy;
      {
        // The list within two seconds, then Esc leaves.
        const Clock::time_point start = Clock::now();
        TmuxSession session = start_pane(command_for(program, pack));
        EXPECT_LT(seconds_to_list(session, start, c.first), allowed);
        const Clock::time_point esc = Clock::now();
        session.send_keys("Escape");
        EXPECT_TRUE(session.wait_for(kEnded)) << screen_text(session);
        EXPECT_LT(seconds_since(esc), 0.5 * kSlowerBy);
      }
      {
        // SIGTERM as soon as the program runs, while it reads the pack:
        // it ends by the signal (143) within half a second of the list's
        // bound.
        const Clock::time_point start = Clock::now();
        TmuxSession session = start_pane(command_for(program, pack));
        int pid = -1;
        EXPECT_TRUE(session.wait_until([&] { return (pid = session.child_pid(program)) > 0; }));
        if (pid > 0) ::kill(pid, SIGTERM);
        EXPECT_TRUE(session.wait_for(kEnded));
        EXPECT_LT(seconds_since(start), allowed + 0.5 * kSlowerBy);
        EXPECT_EQ(pane_record().status, "status=143\n");
      }
    }
  }
}

}  // namespace
