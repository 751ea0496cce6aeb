// Files replaced whole or not at all, as daskview-shot writes them, with
// and without the flush to the disk: either way the file holds the new
// bytes under its old mode, or what was there stays as it was, and no
// hidden file is left beside it. What the DOS program's saves add (a link
// never replaced, stale hidden files, two files together) is tested
// through its file services, in dos_test.

#include "platform/file_replacement.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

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

}  // namespace
