// Packs that are cut short, locked, too large or full of hostile names, in
// the browser in a real tmux pane: each is listed as far as it can be and
// says what is wrong, viewing its members never breaks the terminal, and
// nothing but the colour files is ever written beside it.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/program_in_tmux.h"
#include "tests/support/temp_folder.h"

namespace {

using dask_test::kBrowser;
using dask_test::kPath;
using dask_test::kViewer;
using dask_test::shell_quote;
using dask_test::TempFolder;
using dask_test::TmuxSession;

namespace fs = std::filesystem;

const fs::path kBadPacks = fs::path(DASK_TEST_PACKS) / "bad";

std::set<std::string> names_in(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().filename().string()[0] != '.') names.insert(entry.path().filename().string());
  return names;
}

// Enter on the selected member, and back to the list: SB's view closed by
// Ctrl+C (which the list ignores), or SB gone at once, having said why.
// Returns whether SB's view came up.
bool view_and_return(TmuxSession& session) {
  bool viewed = false;
  session.send_keys("Enter");
  const auto start = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
    const std::vector<std::string> rows = session.screen();
    const bool viewer_up = !rows.empty() && rows.back().find("Esc stop") != std::string::npos;
    if (viewer_up) {
      session.send_keys("C-c");
      viewed = true;
      break;
    }
    if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(1500)) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_TRUE(session.wait_for("[ENTER] to view"));
  return viewed;
}

std::string pane_text(TmuxSession& session) {
  std::string text;
  for (const std::string& row : session.screen()) text += row + "\n";
  return text;
}

struct BadPack {
  const char* pack;
  const char* listed;  // a member's DOS name the list shows
  const char* said;    // on the terminal once the browser has gone
};

class BadPacksInTmux : public ::testing::TestWithParam<BadPack> {};

TEST_P(BadPacksInTmux, IsListedAsFarAsItCanBeAndViewingItsMembersKeepsTheTerminal) {
  {
    const BadPack& c = GetParam();
    const TempFolder folder;
    fs::copy_file(kBadPacks / c.pack, folder.path() / c.pack);
    const std::string command = "export PATH=" + shell_quote(kPath) + "; " +
                                dask_test::recorded(shell_quote(kBrowser) + " " + c.pack);
    TmuxSession session(command, folder.path().string());
    ASSERT_TRUE(session.wait_for("SHOW"));
    EXPECT_TRUE(session.wait_for(c.listed));
    // Every member through SB (ANSi, READ), then the last one in XGA.
    session.send_keys("F3");
    ASSERT_TRUE(session.wait_for("READ"));
    int viewed = 0;
    for (int member = 0; member < 8; ++member) {
      viewed += view_and_return(session) ? 1 : 0;
      session.send_keys("Down");
    }
    // What can be read of each is viewed; of a refused pack, nothing.
    if (std::string(c.pack) == "BIG_PACK.ZIP") EXPECT_EQ(viewed, 0);
    else EXPECT_GT(viewed, 0);
    session.send_keys("F2");
    ASSERT_TRUE(session.wait_for("XGA"));
    session.send_keys("Enter");
    session.send_keys("x");
    ASSERT_TRUE(session.wait_for("[ENTER] to view"));
    // No name of the pack took the terminal over: the pane's title is its own.
    EXPECT_EQ(session.tmux("display-message -p '#{pane_title}'").find("pwned"), std::string::npos);
    session.send_keys("Escape");
    ASSERT_TRUE(session.wait_for("after status"));
    EXPECT_EQ(dask_test::read_record(folder.path().string()).status, "status=0\n");
    EXPECT_TRUE(dask_test::read_record(folder.path().string()).modes_restored);
    EXPECT_NE(pane_text(session).find(c.said), std::string::npos) << pane_text(session);
    EXPECT_EQ(names_in(folder.path()), (std::set<std::string>{c.pack, "DASK.CP", "DASK.PAL"}));
  }
}

INSTANTIATE_TEST_SUITE_P(Each, BadPacksInTmux,
                         ::testing::Values(BadPack{"TRUNCATED.ZIP", "FILE_ID.DIZ", "is damaged after"},
                                           BadPack{"ENCRYPTED.ZIP", "SECRET.ANS", ""},
                                           BadPack{"BIG_MEMBER.ZIP", "HUGE.ANS", ""},
                                           BadPack{"BIG_PACK.ZIP", "01-ZEROS.ANS", "is refused: it unpacks to more than 1 GB"},
                                           BadPack{"RATIO.ZIP", "BOMB.ANS", ""},
                                           BadPack{"NAMES.ZIP", "DUP.ANS", ""}),
                         [](const ::testing::TestParamInfo<BadPack>& param) {
                           std::string name = param.param.pack;
                           return name.substr(0, name.find('.'));
                         });

// A file that is no pack (here NIGHT.ANS under a pack's name) is no folder
// to browse either: it is shown in SB, as Enter in the list would show it,
// and Esc there ends daskview with SB's status. The browser never ran, so
// no colour file is written.
TEST(BadPackInTmux, AFileThatIsNoPackIsToldSo) {
  const TempFolder folder;
  fs::copy_file(kBadPacks / "NOTZIP.ZIP", folder.path() / "NOTZIP.ZIP");
  const std::string command = "export PATH=" + shell_quote(kPath) + "; " +
                              dask_test::recorded(shell_quote(kBrowser) + " NOTZIP.ZIP");
  TmuxSession session(command, folder.path().string());
  ASSERT_TRUE(session.wait_for("Esc stop"));
  // READ: the first screen at once, End the rest.
  EXPECT_TRUE(session.wait_for(" NOTZIP.ZIP   rows 1-24 of 36"));
  session.send_keys("End");
  EXPECT_TRUE(session.wait_for(" NOTZIP.ZIP   rows 13-36 of 36"));
  session.send_keys("Escape");
  ASSERT_TRUE(session.wait_for("after status"));
  EXPECT_EQ(dask_test::read_record(folder.path().string()).status, "status=0\n");
  EXPECT_TRUE(dask_test::read_record(folder.path().string()).modes_restored);
  EXPECT_EQ(pane_text(session).find("daskview:"), std::string::npos) << pane_text(session);
  EXPECT_EQ(names_in(folder.path()), (std::set<std::string>{"NOTZIP.ZIP"}));
}

// BIN art whose first cells libarchive bids on (black cells, an empty tar
// to it; a first cell that is binary cpio's magic) is shown as the art it
// is, by SB and by the browser handing it to SB, never listed as a pack.
TEST(BadPackInTmux, BinArtThatLooksLikeAnArchiveIsShownAsArt) {
  const fs::path bins = fs::path(DASK_TEST_PACKS) / "bin";
  for (const std::string program : {"SB", "daskview"}) {
    for (const std::string name : {"ZEROHEAD.BIN", "CPIOHEAD.BIN"}) {
      SCOPED_TRACE(program + " " + name);
      const TempFolder folder;
      fs::copy_file(bins / name, folder.path() / name);
      TmuxSession session("export PATH=" + shell_quote(kPath) + "; " + program + " " + name,
                          folder.path().string());
      EXPECT_TRUE(session.wait_for(" " + name + "   rows")) << pane_text(session);
      EXPECT_TRUE(session.wait_for("Esc stop"));
      const std::string shown = pane_text(session);
      EXPECT_EQ(shown.find("pack"), std::string::npos) << shown;
    }
  }
}

// SB given a member that cannot be had says why, before it takes the
// terminal.
TEST(BadPackMembers, SbSaysWhyAMemberDoesNotOpen) {
  const struct {
    std::string member, said;
  } cases[] = {
      {"ENCRYPTED.ZIP:SECRET.ANS", "it is encrypted"},
      {"BIG_MEMBER.ZIP:HUGE.ANS", "it unpacks to more than 64 MB"},
      {"RATIO.ZIP:BOMB.ANS", "it unpacks to more than 500 times its size in the pack"},
      {"BIG_PACK.ZIP:01-ZEROS.ANS", "the pack unpacks to more than 1 GB"},
      {"ENCRYPTED.ZIP:NOTHERE.ANS", "the pack holds no such member"},
  };
  for (const auto& c : cases) {
    const std::string out = dask_test::shell_output("cd " + shell_quote(kBadPacks.string()) + " && " +
                                                    shell_quote(kViewer) + " " + shell_quote(c.member) +
                                                    " </dev/null 2>&1; echo status $?");
    EXPECT_EQ(out, "SB: cannot open \"" + c.member + "\": " + c.said + "\nstatus 1\n");
  }
}

}  // namespace
