// Files replaced whole or not at all, as daskview-shot writes them, with
// and without the flush to the disk: either way the file holds the new
// bytes under its old mode, or what was there stays as it was, and no
// hidden file is left beside it. What the DOS program's saves add (a link
// never replaced, stale hidden files, two files together) is tested
// through its file services, in dos_test. A lock on the folder that
// another process holds is waited for a bounded time only, and a signal
// that asks to end cuts the wait short; a file saved alone takes no lock.

#include "host/file_replacement.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/in_child.h"
#include "tests/support/temp_folder.h"

namespace {

using platform::Flush;

std::string reason_of(const char* path, const std::vector<uint8_t>& bytes, Flush flush) {
  std::string reason;
  return platform::replace_file(path, bytes, {.link = platform::LinkAtName::kReplaced, .flush = flush}, reason)
             ? std::string()
             : reason;
}

std::set<std::string> names_in(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

mode_t mode_of(const char* path) {
  struct stat info {};
  return ::stat(path, &info) == 0 ? info.st_mode & 07777 : 0;
}

class WholeFile : public ::testing::TestWithParam<Flush> {
 protected:
  dask_test::TempFolder folder_;
  const std::vector<uint8_t> bytes_{'n', 'e', 'w', 0, 0xFF};
  const std::string new_text_{"new\0\xFF", 5};
};

// In a folder other than the current one: the one its name is in is the
// one that takes it.
TEST_P(WholeFile, ANewFileGetsTheUsualMode) {
  ASSERT_TRUE(std::filesystem::create_directory("sub"));
  const mode_t umask_was = ::umask(022);
  const std::string reason = reason_of("sub/new.png", bytes_, GetParam());
  ::umask(umask_was);
  EXPECT_EQ(reason, "");
  EXPECT_EQ(folder_.read("sub/new.png"), new_text_);
  EXPECT_EQ(mode_of("sub/new.png"), 0644u);
  EXPECT_EQ(names_in("sub"), std::set<std::string>{"new.png"});
  EXPECT_EQ(names_in(folder_.path()), std::set<std::string>{"sub"});
}

TEST_P(WholeFile, AReplacedFileKeepsItsMode) {
  folder_.write("old.png", "an older and longer picture");
  ASSERT_EQ(::chmod("old.png", 0604), 0);
  EXPECT_EQ(reason_of("old.png", bytes_, GetParam()), "");
  EXPECT_EQ(folder_.read("old.png"), new_text_);
  EXPECT_EQ(mode_of("old.png"), 0604u);
  EXPECT_EQ(names_in(folder_.path()), std::set<std::string>{"old.png"});
}

// The name is what is replaced: a link there gives way to the new file,
// and the file it led to keeps its bytes.
TEST_P(WholeFile, ALinkIsReplacedAndWhatItLedToStays) {
  folder_.write("picture.png", "the picture the link led to");
  std::filesystem::create_symlink("picture.png", "link.png");
  EXPECT_EQ(reason_of("link.png", bytes_, GetParam()), "");
  EXPECT_FALSE(std::filesystem::is_symlink("link.png"));
  EXPECT_EQ(folder_.read("link.png"), new_text_);
  EXPECT_EQ(folder_.read("picture.png"), "the picture the link led to");
  EXPECT_EQ(names_in(folder_.path()), (std::set<std::string>{"link.png", "picture.png"}));
}

TEST_P(WholeFile, WhatIsNoPlainFileOrCannotBeReachedIsLeftAsItWas) {
  ASSERT_TRUE(std::filesystem::create_directory("sub"));
  ASSERT_EQ(::mkfifo("pipe", 0644), 0);
  // Without its owner's write bit a file is read-only, for root too.
  folder_.write("read-only.png", "kept");
  ASSERT_EQ(::chmod("read-only.png", 0444), 0);
  const struct {
    const char* path;
    std::string reason;
  } cases[] = {
      {"sub", "Is a directory"},
      {"pipe", "not a plain file"},
      {"missing/new.png", "No such file or directory"},
      {"read-only.png", "Permission denied"},
  };
  for (const auto& [path, why] : cases) EXPECT_EQ(reason_of(path, bytes_, GetParam()), why) << path;
  EXPECT_TRUE(std::filesystem::is_empty("sub"));
  EXPECT_TRUE(std::filesystem::is_fifo("pipe"));
  EXPECT_EQ(folder_.read("read-only.png"), "kept");
  EXPECT_EQ(names_in(folder_.path()), (std::set<std::string>{"pipe", "read-only.png", "sub"}));
}

INSTANTIATE_TEST_SUITE_P(Flushes, WholeFile, ::testing::Values(Flush::kToDisk, Flush::kNone),
                         [](const auto& param_info) {
                           return std::string(param_info.param == Flush::kToDisk ? "ToDisk" : "None");
                         });


// ---- The folder's lock, held by another process ------------------------------

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The two colour files saved together as the browser saves them, in the
// current folder: whether the commit went through, its errno, and how
// long it took, as "ok|errno|seconds".
std::string save_pair(const std::string& palette, const std::string& partition) {
  constexpr platform::ReplacementRules kRules = {.link = platform::LinkAtName::kRefused, .flush = Flush::kToDisk};
  std::optional<platform::FileReplacement> first = platform::FileReplacement::begin("DASK.PAL", kRules);
  std::optional<platform::FileReplacement> second = platform::FileReplacement::begin("DASK.CP", kRules);
  if (!first || !second) return "begin failed";
  std::fputs(palette.c_str(), first->file());
  std::fputs(partition.c_str(), second->file());
  platform::FileReplacement* both[] = {&*first, &*second};
  const Clock::time_point start = Clock::now();
  const bool ok = platform::FileReplacement::commit_together(both);
  const int error = errno;
  return std::string(ok ? "ok" : "failed") + "|" + std::to_string(ok ? 0 : error) + "|" +
         std::to_string(seconds_since(start));
}

struct Saved {
  std::string outcome;  // "ok" or "failed"
  int error = 0;
  double seconds = -1;
};
Saved saved_from(const std::string& said) {
  Saved saved;
  const auto bar = said.find('|'), second_bar = said.rfind('|');
  if (bar == std::string::npos || bar == second_bar) return saved;
  saved.outcome = said.substr(0, bar);
  saved.error = std::stoi(said.substr(bar + 1, second_bar - bar - 1));
  saved.seconds = std::stod(said.substr(second_bar + 1));
  return saved;
}

// The lock `flock -x FOLDER` takes, held by this test process while a
// child process saves: a description of the folder of its own, which the
// child's save does not share.
class HeldLock {
 public:
  explicit HeldLock(const std::filesystem::path& folder)
      : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    held_ = fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
  }
  ~HeldLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;
  bool held() const { return held_; }
  void let_go() { ::flock(fd_, LOCK_UN); }

 private:
  int fd_;
  bool held_ = false;
};

class FolderLock : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.write("DASK.PAL", "old palette");
    folder_.write("DASK.CP", "old partition");
  }
  // Both files as they were, and no hidden file left.
  void expect_old_pair() const {
    EXPECT_EQ(folder_.read("DASK.PAL"), "old palette");
    EXPECT_EQ(folder_.read("DASK.CP"), "old partition");
    EXPECT_EQ(names_in(folder_.path()), (std::set<std::string>{"DASK.CP", "DASK.PAL"}));
  }
  dask_test::TempFolder folder_;
};

// Tried again for three seconds, and then the save fails, told by
// EWOULDBLOCK, rather than going ahead unlocked: both files keep what
// they had. Before, the save waited as long as the other held the lock.
TEST_F(FolderLock, AnothersLockIsWaitedForABoundedTimeAndThenTheSaveFailsWithBothFilesKept) {
  HeldLock other(folder_.path());
  ASSERT_TRUE(other.held());
  const dask_test::ChildResult timed = dask_test::run_in_child_for_at_most(15, [](std::string& said) {
    said = save_pair("new palette", "new partition");
    return 0;
  });
  ASSERT_EQ(timed.status, 0) << "the save still waited for the lock after 15 s";
  const Saved saved = saved_from(timed.output);
  EXPECT_EQ(saved.outcome, "failed") << timed.output;
  EXPECT_EQ(saved.error, EWOULDBLOCK) << timed.output;
  EXPECT_GE(saved.seconds, 2.9) << "well-behaved savers are given their time";
  EXPECT_LT(saved.seconds, 6.0);
  expect_old_pair();
}

// A browser that holds the lock for its renames: the other save waits, has
// it, and both files are saved, one program after the other.
TEST_F(FolderLock, ALockLetGoDuringTheWaitIsHadAndThePairIsSaved) {
  HeldLock other(folder_.path());
  ASSERT_TRUE(other.held());
  const dask_test::ChildResult timed = dask_test::run_in_child_for_at_most(
      15,
      [](std::string& said) {
        said = save_pair("new palette", "new partition");
        return 0;
      },
      [&](pid_t) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        other.let_go();
      });
  ASSERT_EQ(timed.status, 0);
  EXPECT_EQ(saved_from(timed.output).outcome, "ok") << timed.output;
  EXPECT_EQ(folder_.read("DASK.PAL"), "new palette");
  EXPECT_EQ(folder_.read("DASK.CP"), "new partition");
  EXPECT_EQ(names_in(folder_.path()), (std::set<std::string>{"DASK.CP", "DASK.PAL"}));
}

// A SIGTERM while the save waits, caught as the browser catches it (noted,
// SA_RESTART): the wait ends a moment later, so the program can end by it.
// Before, flock was restarted after the handler and the signal was never
// acted on.
volatile sig_atomic_t term_noted = 0;
TEST_F(FolderLock, ASignalThatAsksToEndCutsTheWaitShort) {
  HeldLock other(folder_.path());
  ASSERT_TRUE(other.held());
  const Clock::time_point start = Clock::now();
  const dask_test::ChildResult timed = dask_test::run_in_child_for_at_most(
      15,
      [](std::string& said) {
        struct sigaction note {};
        note.sa_handler = [](int) { term_noted = 1; };
        note.sa_flags = SA_RESTART;
        sigemptyset(&note.sa_mask);
        ::sigaction(SIGTERM, &note, nullptr);
        platform::set_end_requested_check([] { return term_noted != 0; });
        said = save_pair("new palette", "new partition");
        return 0;
      },
      [](pid_t child) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        ::kill(child, SIGTERM);
      });
  ASSERT_EQ(timed.status, 0) << "the save still waited after SIGTERM";
  EXPECT_EQ(saved_from(timed.output).outcome, "failed") << timed.output;
  EXPECT_LT(seconds_since(start), 2.0) << timed.output;
  expect_old_pair();
}

// Once a wait for the folder has run out, the process's next saves there
// (a first start tries three) wait only a moment.
TEST_F(FolderLock, AfterOneWaitRanOutTheNextWaitsForThatFolderAreShort) {
  HeldLock other(folder_.path());
  ASSERT_TRUE(other.held());
  const dask_test::ChildResult timed = dask_test::run_in_child_for_at_most(15, [](std::string& said) {
    save_pair("new palette", "new partition");
    said = save_pair("new palette", "new partition");
    return 0;
  });
  ASSERT_EQ(timed.status, 0);
  const Saved second = saved_from(timed.output);
  EXPECT_EQ(second.outcome, "failed") << timed.output;
  EXPECT_LT(second.seconds, 1.0) << timed.output;
  expect_old_pair();
}

// A picture is one file, one rename: it takes no lock, and another's lock
// on OUTDIR keeps no gallery waiting.
TEST_F(FolderLock, AFileSavedAloneTakesNoLock) {
  HeldLock other(folder_.path());
  ASSERT_TRUE(other.held());
  const dask_test::ChildResult timed = dask_test::run_in_child_for_at_most(10, [](std::string& said) {
    const Clock::time_point start = Clock::now();
    std::string reason;
    const bool ok = platform::replace_file("picture.png", {'p', 'n', 'g'},
                                           {.link = platform::LinkAtName::kReplaced, .flush = Flush::kNone}, reason);
    said = (ok ? "ok|0|" : "failed|0|") + std::to_string(seconds_since(start));
    return 0;
  });
  ASSERT_EQ(timed.status, 0) << "the picture waited for the lock";
  const Saved saved = saved_from(timed.output);
  EXPECT_EQ(saved.outcome, "ok") << timed.output;
  EXPECT_LT(saved.seconds, 1.0);
  EXPECT_EQ(folder_.read("picture.png"), "png");
}

}  // namespace

namespace {

// A dead process's hidden file in a folder: what a save killed half-way
// leaves there.
std::string dead_processes_temp() {
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ::waitpid(gone, nullptr, 0);
  return ".dask-" + std::to_string(gone) + "-0.tmp";
}

// Saves of the colour files look for such files at every save; saves of
// pictures (thousands into one folder, for a gallery) at a process's first
// save into the folder alone, in each folder of its own (the test's
// folder is new: this process has saved nothing there).
TEST(StaleTemps, PicturesLookOncePerFolderAndProcessOtherFilesAtEverySave) {
  dask_test::TempFolder folder;
  std::filesystem::create_directory("second");
  const auto save = [](const char* path, const platform::ReplacementRules& rules) {
    std::string reason;
    return platform::replace_file(path, {'x'}, rules, reason);
  };
  const auto stale_there = [](const std::string& name) { return std::filesystem::exists(name); };
  const platform::ReplacementRules picture = {
      .link = platform::LinkAtName::kReplaced, .flush = Flush::kNone, .sweep = platform::Sweep::kFirstSaveOfProcess};
  const std::string first = dead_processes_temp();
  { std::FILE* f = std::fopen(first.c_str(), "w"); std::fclose(f); }
  EXPECT_TRUE(save("a.png", picture));
  EXPECT_FALSE(stale_there(first));  // the first save into the folder
  const std::string later = dead_processes_temp();
  { std::FILE* f = std::fopen(later.c_str(), "w"); std::fclose(f); }
  EXPECT_TRUE(save("b.png", picture));
  EXPECT_TRUE(stale_there(later));  // no second look
  const std::string other = "second/" + dead_processes_temp();
  { std::FILE* f = std::fopen(other.c_str(), "w"); std::fclose(f); }
  EXPECT_TRUE(save("second/c.png", picture));
  EXPECT_FALSE(stale_there(other));  // another folder's first save
  EXPECT_TRUE(save("colours.pal", {.link = platform::LinkAtName::kRefused, .flush = Flush::kNone}));
  EXPECT_FALSE(stale_there(later));  // a save of another kind looks every time
}

}  // namespace
