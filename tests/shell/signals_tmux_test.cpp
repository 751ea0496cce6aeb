// The terminal given back whatever ends the browser from outside: SIGTERM,
// SIGHUP and SIGINT while the menu waits, while the XGA view is still
// drawing a large file and while SB has the terminal, and the scan's
// "error"; and the colours of the run saved on the way out. The real
// browser runs in a tmux pane between two saves of the terminal's modes.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/listed_order.h"
#include "tests/support/program_in_tmux.h"
#include "tests/support/temp_folder.h"

namespace {

using dask_test::kAsNobody;
using dask_test::kBrowser;
using dask_test::kPath;
using dask_test::shell_output;
using dask_test::shell_quote;
using dask_test::TmuxSession;

namespace fs = std::filesystem;

constexpr long kBigFileBytes = 100L << 20;

struct Ending {
  const char* name;
  int number;
  const char* status;  // as the shell reports a program ended by it
};
constexpr Ending kEndings[] = {
    {"SIGTERM", SIGTERM, "status=143\n"}, {"SIGHUP", SIGHUP, "status=129\n"}, {"SIGINT", SIGINT, "status=130\n"}};

long bytes_read(int pid) {
  std::istringstream io(shell_output("cat /proc/" + std::to_string(pid) + "/io"));
  std::string key;
  long value = -1;
  while (io >> key >> value)
    if (key == "rchar:") return value;
  return -1;
}

class SignalsInTmux : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder = std::make_unique<dask_test::TempFolder>();
    folder->write("ART.ANS", "\x1b[0;44m" + std::string(400, '\xb1') + "\r\n");
    // A file the XGA view takes seconds to draw: 100 MB with no byte 26.
    std::ofstream big(folder->path() / "BIG.ANS", std::ios::binary);
    const std::string chunk(1 << 20, '\xb2');
    for (long written = 0; written < kBigFileBytes; written += static_cast<long>(chunk.size()))
      big.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
  }
  static void TearDownTestSuite() { folder.reset(); }

  void SetUp() override {
    struct statvfs space {};
    ASSERT_EQ(::statvfs("/tmp", &space), 0);
    if (static_cast<unsigned long long>(space.f_bavail) * space.f_frsize < (1ULL << 30))
      GTEST_SKIP() << "needs 1 GB free under /tmp";
    fs::remove(folder->path() / ".status");
  }

  static std::string pane_command(const std::string& prefix = "") {
    return dask_test::recorded(prefix + "PATH=" + shell_quote(kPath) + " " + shell_quote(kBrowser));
  }

  // The menu, once the scan is done: `name` in the list. (The title
  // screen that frames everything shows the key help from the start.)
  static bool menu_shown(TmuxSession& session, const std::string& name = "ART.ANS") {
    const std::string entry = std::string(12 - name.size(), ' ') + name;
    return session.wait_until([&] {
      const auto rows = session.cells();
      for (size_t row0 = 10; row0 < 20 && row0 < rows.size(); ++row0)
        if (dask_test::cells_text(rows[row0], 6, 12) == entry) return true;
      return false;
    });
  }

  // Puts the selection on `name` and returns once the menu shows it.
  static void select(TmuxSession& session, const std::string& name, const fs::path& where = folder->path()) {
    const std::vector<std::string> listed = dask_test::listed_order(where);
    const long index = std::find(listed.begin(), listed.end(), name) - listed.begin();
    std::string keys = "send-keys -t main Home";
    for (long i = 0; i < index; ++i) keys += " Down";
    session.tmux(keys);
    ASSERT_TRUE(session.wait_for_at(60, 23, std::string(13 - name.size(), ' ') + name)) << name;
  }

  // The browser has ended by `status`, the terminal's modes are those from
  // before it, the cursor shows, and the browser's screen is gone.
  static void expect_terminal_given_back(TmuxSession& session, const std::string& status, const std::string& what,
                                         const fs::path& where = folder->path()) {
    ASSERT_TRUE(session.wait_for("after status")) << what;
    const dask_test::ProgramRecord record = dask_test::read_record(where.string());
    EXPECT_EQ(record.status, status) << what;
    EXPECT_TRUE(record.modes_restored) << what;
    EXPECT_TRUE(session.cursor_visible()) << what;
    EXPECT_TRUE(session.wait_for_absence("[ESC] to exit")) << what;
    EXPECT_EQ(shell_output("pgrep -x -P " + std::to_string(session.pane_pid()) + " daskview"), "") << what;
  }

  static std::unique_ptr<dask_test::TempFolder> folder;
};
std::unique_ptr<dask_test::TempFolder> SignalsInTmux::folder;

TEST_F(SignalsInTmux, WhileTheMenuWaits) {
  for (const Ending& ending : kEndings) {
    TmuxSession session(pane_command(), folder->path().string());
    ASSERT_TRUE(menu_shown(session)) << ending.name;
    const int browser = session.child_pid("daskview");
    ASSERT_GT(browser, 0);
    ::kill(browser, ending.number);
    expect_terminal_given_back(session, ending.status, std::string("menu, ") + ending.name);
  }
}

TEST_F(SignalsInTmux, WhileTheXgaViewDraws) {
  for (const Ending& ending : kEndings) {
    TmuxSession session(pane_command(), folder->path().string());
    ASSERT_TRUE(menu_shown(session)) << ending.name;
    const int browser = session.child_pid("daskview");
    ASSERT_GT(browser, 0);
    select(session, "BIG.ANS");
    session.send_keys("F2");
    ASSERT_TRUE(session.wait_for_at(3, 24, "[F2] Res  :XGA "));
    const long read_before = bytes_read(browser);
    session.send_keys("Enter");
    ASSERT_TRUE(session.wait_for_absence("[ESC] to exit")) << ending.name;
    ASSERT_LT(bytes_read(browser) - read_before, kBigFileBytes) << "the picture was drawn whole before the signal";
    ::kill(browser, ending.number);
    expect_terminal_given_back(session, ending.status, std::string("XGA view, ") + ending.name);
  }
}

TEST_F(SignalsInTmux, WhileSbHasTheTerminal) {
  for (const Ending& ending : kEndings) {
    TmuxSession session(pane_command(), folder->path().string());
    ASSERT_TRUE(menu_shown(session)) << ending.name;
    const int browser = session.child_pid("daskview");
    ASSERT_GT(browser, 0);
    select(session, "ART.ANS");
    session.send_keys("Enter");
    ASSERT_TRUE(session.wait_for_at(1, 25, " ART.ANS ")) << ending.name;
    const std::string sb = shell_output("pgrep -x -P " + std::to_string(browser) + " SB");
    ASSERT_FALSE(sb.empty());
    const std::string what = std::string("SB, ") + ending.name;
    if (ending.number == SIGINT) {
      // As with the C library's system(), an interrupt is the command's:
      // the browser lets it pass, SB ends by it and the menu comes back.
      ::kill(browser, SIGINT);
      ::kill(std::stoi(sb), SIGINT);
      ASSERT_TRUE(menu_shown(session)) << what;
      session.send_keys("Escape");
      expect_terminal_given_back(session, "status=0\n", what);
    } else {
      // Sent to the browser alone, it reaches SB too: neither is left
      // drawing on the terminal the shell has taken back.
      ::kill(browser, ending.number);
      expect_terminal_given_back(session, ending.status, what);
      EXPECT_EQ(shell_output("ps -o pid= -p " + sb), "") << what << ": SB is still running";
    }
  }
}

// Asked to end from outside, the browser ends as Esc ends it: the blends
// that an XGA view of shaded art added to the palette in this run are in
// DASK.PAL and DASK.CP afterwards, byte for byte what Esc leaves after the
// same keys, and only then does the browser end by the signal, with the
// terminal given back.
class BlendsInTmux : public SignalsInTmux {
 protected:
  // Each run has a folder of its own; the large file is not needed.
  static void SetUpTestSuite() { folder = std::make_unique<dask_test::TempFolder>(); }
  void SetUp() override {}

  // Views SHADES.ANS in XGA in a folder of its own, then (with `while_sb`)
  // through SB, and ends the browser by `ending` (number 0: Esc); returns
  // DASK.PAL and DASK.CP as the run leaves them, or nothing when a step
  // failed.
  static std::optional<std::string> colour_files_after(const Ending& ending, bool while_sb) {
    std::ifstream art(std::string(DASK_SOURCE_DIR) + "/examples/SHADES.ANS", std::ios::binary);
    const std::string shades(std::istreambuf_iterator<char>(art), {});
    const std::string what = std::string(ending.name) + (while_sb ? " while SB shows" : " in the menu");
    dask_test::TempFolder run;
    run.write("SHADES.ANS", shades);
    auto colour_files = [&run] { return run.read("DASK.PAL") + run.read("DASK.CP"); };
    TmuxSession session(pane_command(), run.path().string());
    if (!menu_shown(session, "SHADES.ANS")) return fail(what, "no menu");
    const std::string written_at_start = colour_files();
    const int browser = session.child_pid("daskview");
    select(session, "SHADES.ANS", run.path());
    session.send_keys("F2");
    if (!session.wait_for_at(3, 24, "[F2] Res  :XGA ")) return fail(what, "no XGA");
    session.send_keys("Enter");
    if (!session.wait_for_absence("[ESC] to exit")) return fail(what, "no XGA view");
    // Drawn whole (a key now would stop the drawing): the picture stays
    // the same from one look to the next.
    std::vector<std::string> last;
    int unchanged = 0;
    if (!session.wait_until([&] {
          const std::vector<std::string> now = session.screen();
          unchanged = now == last ? unchanged + 1 : 0;
          last = now;
          return unchanged >= 10;
        }))
      return fail(what, "the XGA view never stood still");
    session.send_keys("Space");
    if (!menu_shown(session, "SHADES.ANS")) return fail(what, "the XGA view did not end");
    if (while_sb) {
      session.send_keys("F2");
      if (!session.wait_for_at(3, 24, "[F2] Res  :ANSi")) return fail(what, "no ANSi");
      session.send_keys("Enter");
      if (!session.wait_for_at(1, 25, " SHADES.ANS ")) return fail(what, "SB does not show");
    }
    if (ending.number == 0) {
      session.send_keys("Escape");
    } else {
      ::kill(browser, ending.number);
    }
    expect_terminal_given_back(session, ending.status, what, run.path());
    const std::string saved = colour_files();
    EXPECT_NE(saved, written_at_start) << what << ": the colour files are as the start wrote them";
    return saved;
  }

  static std::optional<std::string> fail(const std::string& what, const char* step) {
    ADD_FAILURE() << what << ": " << step;
    return std::nullopt;
  }

  // What Esc saves after the same keys, found once.
  static const std::string& saved_by_esc() {
    static const std::string saved = colour_files_after({"Esc", 0, "status=0\n"}, false).value_or("");
    return saved;
  }

  static void expect_saved_as_by_esc(const Ending& ending, bool while_sb) {
    ASSERT_FALSE(saved_by_esc().empty());
    const std::optional<std::string> saved = colour_files_after(ending, while_sb);
    ASSERT_TRUE(saved) << ending.name;
    // Compared whole, but not printed: they are hundreds of lines.
    EXPECT_TRUE(*saved == saved_by_esc()) << ending.name << (while_sb ? " while SB shows" : " in the menu")
                                          << ": the run's blends were not saved";
  }
};

TEST_F(BlendsInTmux, SavedWhenTheMenuIsAskedToEnd) {
  for (const Ending& ending : kEndings) expect_saved_as_by_esc(ending, false);
}

// The browser acts on the signal once SB, which it reaches too, has gone.
// (An interrupt there is SB's alone.)
TEST_F(BlendsInTmux, SavedWhenAskedToEndWhileSbShows) {
  for (const Ending& ending : kEndings)
    if (ending.number != SIGINT) expect_saved_as_by_esc(ending, true);
}

// The scan's one fatal case: a listed file that cannot be opened, met by a
// user who may not read it.
TEST_F(SignalsInTmux, AfterTheScansError) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to become nobody";
  dask_test::TempFolder unreadable;
  unreadable.write("SECRET.ANS", "art");
  fs::permissions(unreadable.path() / "SECRET.ANS", fs::perms::none);
  TmuxSession session(dask_test::recorded(kAsNobody + "env PATH=" + shell_quote(kPath) + " " + shell_quote(kBrowser) +
                                          " 2> .error"),
                      unreadable.path().string());
  ASSERT_TRUE(session.wait_for("after status"));
  const dask_test::ProgramRecord record = dask_test::read_record(unreadable.path().string());
  EXPECT_EQ(record.status, "status=1\n");
  EXPECT_TRUE(record.modes_restored);
  EXPECT_TRUE(session.cursor_visible());
  EXPECT_TRUE(session.wait_for("error"));
  EXPECT_NE(unreadable.read(".error").find("SECRET.ANS"), std::string::npos) << unreadable.read(".error");
}

}  // namespace
