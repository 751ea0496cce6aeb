// The real browser in a tmux pane while another process holds `flock -x` on
// its folder, as anyone who may read the folder can: the lock under which
// DASK.PAL and DASK.CP are saved together is tried for a bounded time, and
// then the save fails, told by the colour files' two messages, with both
// files as they were. Esc leaves, a first start reaches the menu, and
// SIGTERM or SIGHUP during the wait ends the program at once, by that
// signal, with the terminal given back. Before, each of these waited for
// as long as the other process held the lock.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/support/program_in_tmux.h"

namespace {

using dask_test::kBrowser;
using dask_test::kPath;
using dask_test::shell_output;
using dask_test::shell_quote;
using dask_test::TmuxSession;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kPaletteNotSaved = "Palette File Not Saved. (Check Hard Drive Space)";
constexpr const char* kPartitionNotSaved = "Error Writing COlor Partition (Check Hard Drive Space)";

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// `flock -x FOLDER sleep 600`, the util-linux command, in a process group
// of its own, so that the lock and the sleep both go when it is ended.
class FlockCommand {
 public:
  explicit FlockCommand(const fs::path& folder) : folder_(folder) {
    pid_ = ::fork();
    if (pid_ == 0) {
      ::setpgid(0, 0);
      ::execlp("flock", "flock", "-x", folder.c_str(), "sleep", "600", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    if (pid_ > 0) ::setpgid(pid_, pid_);
  }
  ~FlockCommand() { let_go(); }
  FlockCommand(const FlockCommand&) = delete;
  FlockCommand& operator=(const FlockCommand&) = delete;

  // Whether the folder's lock is taken (by the command) within a few seconds.
  bool holds() const {
    for (int tries = 0; tries < 250; ++tries) {
      const int fd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      const bool taken = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
      if (fd >= 0) ::close(fd);
      if (taken) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  void let_go() {
    if (pid_ <= 0) return;
    ::kill(-pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  fs::path folder_;
  pid_t pid_ = -1;
};

class FolderLockInTmux : public dask_test::ProgramInTmux {
 protected:
  void SetUp() override {
    if (shell_output("command -v flock").empty()) GTEST_SKIP() << "needs flock (util-linux)";
    folder_.write("ART.ANS", "\x1b[0;44m" + std::string(400, '\xb1') + "\r\n");
  }

  static std::string pane_command() {
    return dask_test::recorded("PATH=" + shell_quote(kPath) + " " + shell_quote(kBrowser));
  }

  // The menu, once the scan is done.
  static bool menu_shown(TmuxSession& session) { return session.wait_for("     ART.ANS"); }

  std::string colour_files() const { return folder_.read("DASK.PAL") + "|" + folder_.read("DASK.CP"); }

  // The browser has ended by `status`, the terminal's modes are those from
  // before it and no hidden file of a save is left in the folder.
  void expect_ended(TmuxSession& session, const std::string& status, const std::string& what) {
    ASSERT_TRUE(session.wait_for("after status")) << what << ": the browser still runs";
    const dask_test::ProgramRecord record = pane_record();
    EXPECT_EQ(record.status, status) << what;
    EXPECT_TRUE(record.modes_restored) << what;
    EXPECT_TRUE(session.cursor_visible()) << what;
    for (const auto& entry : fs::directory_iterator(folder_.path()))
      EXPECT_FALSE(entry.path().filename().string().starts_with(".dask-")) << what << ": " << entry.path();
  }
};

TEST_F(FolderLockInTmux, EscLeavesAndTellsThatTheColoursWereNotSaved) {
  TmuxSession session = start_pane(pane_command());
  ASSERT_TRUE(menu_shown(session));
  const std::string at_start = colour_files();
  ASSERT_NE(at_start, "|");
  FlockCommand other(folder_.path());
  ASSERT_TRUE(other.holds());
  const Clock::time_point start = Clock::now();
  session.send_keys("Escape");
  expect_ended(session, "status=0\n", "Esc");
  const double waited = seconds_since(start);
  EXPECT_GE(waited, 2.5) << "a lock held for a moment is waited for";
  EXPECT_LT(waited, 10.0);
  EXPECT_TRUE(session.wait_for(kPaletteNotSaved));
  EXPECT_TRUE(session.wait_for(kPartitionNotSaved));
  EXPECT_TRUE(session.wait_for("Thank you for browsing with Dask View."));
  EXPECT_EQ(colour_files(), at_start) << "the pair on the disk is not the one the start left";
}

// Sent while the exit's save waits (or, on a slow machine, just before,
// while the menu still had Esc to read: the save then waits only a moment
// too): the program ends by it, and the colour files are as they were.
TEST_F(FolderLockInTmux, SigtermAndSighupDuringTheWaitEndTheProgramAtOnce) {
  const struct {
    const char* name;
    int number;
    const char* status;
  } kSignals[] = {{"SIGTERM", SIGTERM, "status=143\n"}, {"SIGHUP", SIGHUP, "status=129\n"}};
  for (const auto& signal : kSignals) {
    TmuxSession session = start_pane(pane_command());
    ASSERT_TRUE(menu_shown(session)) << signal.name;
    const int browser = session.child_pid("daskview");
    ASSERT_GT(browser, 0);
    const std::string at_start = colour_files();
    FlockCommand other(folder_.path());
    ASSERT_TRUE(other.holds());
    session.send_keys("Escape");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const Clock::time_point sent = Clock::now();
    ::kill(browser, signal.number);
    expect_ended(session, signal.status, signal.name);
    EXPECT_LT(seconds_since(sent), 2.0) << signal.name << ": the wait went on after the signal";
    EXPECT_EQ(colour_files(), at_start) << signal.name;
  }
}

// The first start creates both files: with the lock held it says they were
// not saved and goes on to the menu (before, it stood at "Starting
// Initilization.."); the exit, once the lock is let go, saves them.
TEST_F(FolderLockInTmux, AFirstStartReachesTheMenuAndTheExitSavesOnceTheLockIsLetGo) {
  FlockCommand other(folder_.path());
  ASSERT_TRUE(other.holds());
  TmuxSession session = start_pane(pane_command());
  ASSERT_TRUE(session.wait_for("Starting Initilization.."));
  ASSERT_TRUE(menu_shown(session)) << "the first start waits for the lock";
  EXPECT_FALSE(fs::exists(folder_.path() / "DASK.PAL"));
  EXPECT_FALSE(fs::exists(folder_.path() / "DASK.CP"));
  other.let_go();
  session.send_keys("Escape");
  expect_ended(session, "status=0\n", "Esc");
  // The start's reports stay on the terminal; the exit's save went through.
  EXPECT_TRUE(session.wait_for(kPaletteNotSaved));
  EXPECT_EQ(folder_.read("DASK.PAL").size() > 0 && folder_.read("DASK.CP").size() > 0, true);
}

// SIGTERM while the first start waits for the lock.
TEST_F(FolderLockInTmux, SigtermDuringAFirstStartsWaitEndsTheProgramAtOnce) {
  FlockCommand other(folder_.path());
  ASSERT_TRUE(other.holds());
  TmuxSession session = start_pane(pane_command());
  ASSERT_TRUE(session.wait_for("Starting Initilization.."));
  const int browser = session.child_pid("daskview");
  ASSERT_GT(browser, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const Clock::time_point sent = Clock::now();
  ::kill(browser, SIGTERM);
  expect_ended(session, "status=143\n", "SIGTERM at the first start");
  // Three saves and the exit's, each a quarter of a second at most now,
  // and the scan between: well within this on a loaded machine.
  EXPECT_LT(seconds_since(sent), 5.0) << "the start's saves waited on after the signal";
}

}  // namespace
