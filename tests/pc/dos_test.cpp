#include "pc/dos.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "reset/start_fresh.h"
#include "tests/support/as_nobody.h"
#include "tests/support/in_child.h"
#include "tests/support/temp_folder.h"

namespace {

namespace dos = platform::dos;
using namespace std::string_literals;

// Each test runs in a fresh folder of its own, made the current one.
class DosFolder : public ::testing::Test {
 protected:
  DosFolder() { app::start_fresh(); }
  // Before the folder goes: a stream left open for writing drops its file.
  ~DosFolder() override { app::start_fresh(); }

  static void write_file(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
  }

  static std::string file_bytes(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // Every name the search returns, in the order it returns them.
  static std::vector<std::string> search() {
    std::vector<std::string> found;
    dos::FindBlock block;
    for (bool more = dos::find_first("*.*", 0, block); more; more = dos::find_next(block)) found.emplace_back(block.name);
    return found;
  }

  // Everything a stream opened with `mode` gives, read a byte at a time.
  static std::string read_all(const char* name, const char* mode = "rb") {
    dos::Stream* stream = dos::open(name, mode);
    if (stream == nullptr) return "<not opened>";
    std::string bytes;
    for (int byte; (byte = dos::read_byte(stream)) >= 0;) bytes += static_cast<char>(byte);
    EXPECT_TRUE(dos::close(stream));
    return bytes;
  }

  // The names of the folder that start with ".", such as a temporary file
  // left behind.
  static std::set<std::string> hidden_entries() {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator("."))
      if (entry.path().filename().string().front() == '.') names.insert(entry.path().filename().string());
    return names;
  }

  dask_test::TempFolder folder_;
};

// ---- Directory search -------------------------------------------------------

TEST_F(DosFolder, SearchListsRegularFilesAndLinksToThemOnly) {
  write_file("ART.ANS", "art");
  write_file(".hidden", "hidden");
  ASSERT_EQ(::mkdir("SUBDIR", 0755), 0);
  ASSERT_EQ(::mkfifo("PIPE.ANS", 0644), 0);
  ASSERT_EQ(::symlink("ART.ANS", "LINK.ANS"), 0);
  ASSERT_EQ(::symlink("missing.ans", "BROKEN.ANS"), 0);
  ASSERT_EQ(::symlink("SUBDIR", "DIRLINK"), 0);
  const int socket_fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, "SOCKET");
  ASSERT_EQ(::bind(socket_fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

  EXPECT_EQ(search(), (std::vector<std::string>{"ART.ANS", "LINK.ANS"}));
  EXPECT_EQ(read_all("LINK.ANS"), "art");
  ::close(socket_fd);
}

TEST_F(DosFolder, AnEmptyFolderHasNoFiles) {
  dos::FindBlock block;
  EXPECT_FALSE(dos::find_first("*.*", 0, block));
  EXPECT_FALSE(dos::find_next(block));
}

TEST_F(DosFolder, NamesComeUpperCaseInEightDotThreeAndOpenTheirFiles) {
  // Each file holds its real name, so a DOS name shows which file it opens.
  const std::vector<std::string> real = {"lower.ans",        "README",     "longfilename.ans", "long file name.txt",
                                         "night.ans",        "NIGHT.ANS",  "Dawn.ans",         "dawn.ANS",
                                         "caf\xC3\xA9.ans", "LONGFI~1.ANS"};
  for (const std::string& name : real) write_file(name, name);

  const std::vector<std::string> found = search();
  std::map<std::string, std::string> real_of;
  for (const std::string& dos_name : found) real_of[dos_name] = read_all(dos_name.c_str());
  ASSERT_EQ(real_of.size(), real.size()) << "every file once, under names of its own";

  const std::map<std::string, std::string> fixed = {
      {"LOWER.ANS", "lower.ans"},   {"README", "README"},         {"LONGFI~2.ANS", "longfilename.ans"},
      {"LONGFI~1.ANS", "LONGFI~1.ANS"}, {"LONGFI~1.TXT", "long file name.txt"}, {"NIGHT.ANS", "NIGHT.ANS"},
      {"NIGHT~1.ANS", "night.ans"}, {"CAF_~1.ANS", "caf\xC3\xA9.ans"},
  };
  for (const auto& [dos_name, real_name] : fixed) EXPECT_EQ(real_of[dos_name], real_name) << dos_name;
  // A real name opens its own file, though it is another file's DOS name.
  for (const char* name : {"night.ans", "NIGHT.ANS", "dawn.ANS", "Dawn.ans"}) EXPECT_EQ(read_all(name), name);

  // Of the two names that differ only in case and neither of which is
  // written in upper case, the first the folder lists keeps the plain name:
  // by their bytes, "D" before "d".
  EXPECT_EQ(real_of["DAWN.ANS"], "Dawn.ans");
  EXPECT_EQ(real_of["DAWN~1.ANS"], "dawn.ANS");
}

// A folder lists by name, letter case aside, whatever order the file
// system keeps: two copies made in opposite orders, one on the disk (ext4
// lists by a hash of the names) and one in memory (tmpfs lists the newest
// first), list alike, and give the same DOS names.
TEST_F(DosFolder, AFolderListsByNameHoweverItWasMade) {
  // In the order they are listed: digits, then "_", then the letters in
  // either case (of two names alike but for case, the upper-case first),
  // a name before the longer ones it begins.
  const std::vector<std::string> by_name = {"10.ans",   "9.ans",    "_under.ans", "A.ANS",    "a.ans",
                                            "ALPHA.ANS", "beta.ans", "Beta.txt",   "long name one.ans",
                                            "long name two.ans", "zeta"};
  // What each file's DOS name opens, in the order the search lists them.
  const auto listed = [] {
    dos::reset();
    std::vector<std::pair<std::string, std::string>> found;
    for (const std::string& name : search()) found.emplace_back(name, read_all(name.c_str()));
    return found;
  };
  for (auto name = by_name.rbegin(); name != by_name.rend(); ++name) write_file(*name, *name);
  const auto on_disk = listed();
  std::vector<std::string> real_names;
  for (const auto& [dos_name, real_name] : on_disk) real_names.push_back(real_name);
  EXPECT_EQ(real_names, by_name);

  char pattern[] = "/dev/shm/dask-folder-XXXXXX";
  if (!std::filesystem::is_directory("/dev/shm") || ::mkdtemp(pattern) == nullptr)
    GTEST_SKIP() << "no tmpfs at /dev/shm for the second copy";
  const std::filesystem::path here = std::filesystem::current_path();
  std::filesystem::current_path(pattern);
  for (const std::string& name : by_name) write_file(name, name);
  const auto in_memory = listed();
  std::filesystem::current_path(here);
  std::filesystem::remove_all(pattern);
  EXPECT_EQ(in_memory, on_disk);
}

TEST_F(DosFolder, EveryPassGivesTheSameNamesInTheSameOrder) {
  for (const char* name : {"zeta.ans", "ALPHA.ANS", "longfilename1.ans", "longfilename2.ans", "mid.txt", "Mid.txt"})
    write_file(name, name);
  const std::vector<std::string> first = search();
  ASSERT_EQ(first.size(), 6u);
  EXPECT_EQ(search(), first);
  dos::reset();
  EXPECT_EQ(search(), first);
}

TEST_F(DosFolder, AFileOpensByItsDosNameInAnyCaseByItsAliasAndByItsRealName) {
  write_file("lower.ans", "lower");
  write_file("longfilename.ans", "long");
  write_file(".hidden", "hidden");
  for (const char* name : {"LOWER.ANS", "lower.ans", "Lower.Ans"}) EXPECT_EQ(read_all(name), "lower") << name;
  for (const char* name : {"LONGFI~1.ANS", "longfi~1.ans", "longfilename.ans"}) EXPECT_EQ(read_all(name), "long") << name;
  EXPECT_EQ(read_all(".hidden"), "hidden");
  EXPECT_EQ(dos::open("MISSING.ANS", "rb"), nullptr);
  EXPECT_EQ(dos::open("LONGFI~2.ANS", "rb"), nullptr);
}

// An alias names the same file for the whole run: a file that goes leaves
// its alias to nobody, and one that comes takes a number of its own.
TEST_F(DosFolder, AnAliasKeepsItsFileWhileTheFolderChanges) {
  write_file("long name a.ans", "a");
  write_file("long name b.ans", "b");
  std::map<std::string, std::string> before;  // alias -> contents
  for (const std::string& name : search()) before[name] = read_all(name.c_str());
  ASSERT_EQ(before.size(), 2u);
  std::filesystem::remove("long name a.ans");
  write_file("long name c.ans", "c");
  for (const auto& [alias, contents] : before)
    EXPECT_EQ(read_all(alias.c_str()), contents == "a" ? "<not opened>" : contents) << alias;
  // The next search lists the one that stayed under its name, and the new
  // one under a third.
  std::map<std::string, std::string> after, expected = {{"LONGNA~3.ANS", "c"}};
  for (const std::string& name : search()) after[name] = read_all(name.c_str());
  for (const auto& [alias, contents] : before)
    if (contents == "b") expected[alias] = "b";
  EXPECT_EQ(after, expected);
}

// Nor does a file that comes in under the very name of an alias take it
// from the file it was given to; by its own name it opens once listed.
TEST_F(DosFolder, AFileNamedAsAnAliasAfterTheListingLeavesTheAliasItsFile) {
  write_file("long name a.ans", "a");
  ASSERT_EQ(search(), (std::vector<std::string>{"LONGNA~1.ANS"}));
  write_file("LONGNA~1.ANS", "newcomer");
  EXPECT_EQ(read_all("LONGNA~1.ANS"), "a");
  EXPECT_EQ(read_all("longna~1.ans"), "a");
  // Listed, the newcomer takes an alias of its own; the first alias still
  // opens the file it was given to.
  EXPECT_EQ(search(), (std::vector<std::string>{"LONGNA~1.ANS", "LONGNA~2.ANS"}));
  EXPECT_EQ(read_all("LONGNA~1.ANS"), "a");
  EXPECT_EQ(read_all("LONGNA~2.ANS"), "newcomer");
}

// DOS names belong to the current folder's files: a path opens the file
// Linux finds there, and neither a DOS name in another case nor an alias
// stands for a file after a "/".
TEST_F(DosFolder, APathOpensTheFileThatLinuxFindsAtItOnly) {
  write_file("lower.ans", "lower");
  write_file("longfilename.ans", "long");
  ASSERT_EQ(::mkdir("sub", 0755), 0);
  write_file("sub/art.ans", "sub art");
  const std::string whole = (folder_.path() / "sub/art.ans").string();
  const struct {
    std::string name;
    std::string read;
  } cases[] = {
      {"sub/art.ans", "sub art"},      {whole, "sub art"},
      {"./lower.ans", "lower"},        {"sub/../longfilename.ans", "long"},
      {"./LOWER.ANS", "<not opened>"}, {"./LONGFI~1.ANS", "<not opened>"},
      {"sub/ART.ANS", "<not opened>"}, {"sub/../LONGFI~1.ANS", "<not opened>"},
  };
  for (const auto& [name, read] : cases) EXPECT_EQ(read_all(name.c_str()), read) << name;
}

TEST_F(DosFolder, WhatIsNoPlainFileNeitherOpensNorIsReplaced) {
  ASSERT_EQ(::mkdir("SUBDIR", 0755), 0);
  ASSERT_EQ(::mkfifo("PIPE.ANS", 0644), 0);
  // With no writer an open of the FIFO would wait for ever: the test hangs.
  EXPECT_EQ(dos::open("PIPE.ANS", "rb"), nullptr);
  // With the test holding both of its ends, an open would come back at once.
  const int held = ::open("PIPE.ANS", O_RDWR | O_NONBLOCK);
  ASSERT_GE(held, 0);
  for (const char* mode : {"rb", "r", "wb", "w"}) {
    EXPECT_EQ(dos::open("PIPE.ANS", mode), nullptr) << mode;
    EXPECT_EQ(dos::open("SUBDIR", mode), nullptr) << mode;
  }
  ::close(held);
  struct stat info {};
  ASSERT_EQ(::lstat("PIPE.ANS", &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
  ASSERT_EQ(::lstat("SUBDIR", &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_TRUE(hidden_entries().empty());
}

// ---- Reading ----------------------------------------------------------------

TEST_F(DosFolder, TextModeDropsCarriageReturnsAndEndsAtTheFirstEndOfFileMark) {
  const std::string bytes = "a\r\nb\r\r\0c\x1a" "after\x1a" "more"s;
  write_file("TEXT.ANS", bytes);
  EXPECT_EQ(read_all("TEXT.ANS", "r"), "a\nb\0c"s);
  EXPECT_EQ(read_all("TEXT.ANS", "rt"), "a\nb\0c"s);
  EXPECT_EQ(read_all("TEXT.ANS", "rb"), bytes);

  // A seek past the mark finds the end of the text too; one before it
  // reads the text again.
  dos::Stream* stream = dos::open("TEXT.ANS", "r");
  ASSERT_NE(stream, nullptr);
  dos::seek_from_end(stream, -4);
  EXPECT_EQ(dos::read_byte(stream), -1);
  dos::seek_from_end(stream, -static_cast<long>(bytes.size()) + 3);
  EXPECT_EQ(dos::read_byte(stream), 'b');
  EXPECT_EQ(dos::read_byte(stream), 0);
  EXPECT_EQ(dos::read_byte(stream), 'c');
  EXPECT_EQ(dos::read_byte(stream), -1);
  dos::seek_from_end(stream, -static_cast<long>(bytes.size()));
  EXPECT_EQ(dos::read_byte(stream), 'a');
  EXPECT_TRUE(dos::close(stream));
}

// Reading a chunk at a time gives the bytes that reading one at a time
// gives, wherever the carriage returns and the mark fall against the chunks.
TEST_F(DosFolder, ChunksHoldTheSameBytesAsOneByteReads) {
  std::string long_text;
  for (int i = 0; i < 3000; ++i) long_text += (i % 7 == 0) ? "\r\r\r" : (i % 5 == 0 ? "\r\n" : "ab");
  const std::string files[] = {"", "\r", "\r\r\rx", "x\r", "\x1a", "ab\r\ncd\x1a\r\nef"s, long_text,
                               long_text + "\x1a" + long_text, std::string(5000, '\r') + "z"};
  for (const std::string& bytes : files) {
    write_file("TEXT.ANS", bytes);
    for (const char* mode : {"r", "rb"}) {
      const std::string one_by_one = read_all("TEXT.ANS", mode);
      for (int chunk : {1, 2, 3, 4096, 100000}) {
        dos::Stream* stream = dos::open("TEXT.ANS", mode);
        ASSERT_NE(stream, nullptr);
        std::string chunked;
        std::vector<uint8_t> buffer(static_cast<std::size_t>(chunk));
        while (const int got = dos::read_bytes(stream, buffer.data(), chunk)) {
          ASSERT_GT(got, 0);
          ASSERT_LE(got, chunk);
          chunked.append(buffer.begin(), buffer.begin() + got);
        }
        EXPECT_EQ(dos::read_bytes(stream, buffer.data(), chunk), 0) << "the end stays the end";
        EXPECT_TRUE(dos::close(stream));
        EXPECT_EQ(chunked, one_by_one) << "mode " << mode << ", chunks of " << chunk << ", " << bytes.size() << " bytes";
      }
    }
  }
}

TEST_F(DosFolder, LineReadStopsAtItsLimitOrAfterALineFeedAndLeavesTheBufferAtTheEnd) {
  struct Case {
    std::string bytes;
    int limit;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"abcde", 5, {"abcde"}},
      {"abc\ndef", 5, {"abc\n", "def"}},
      {"abcd\nx", 5, {"abcd\n", "x"}},      // the line feed is the limit's last byte
      {"abcde\nx", 5, {"abcde", "\n", "x"}},  // the line feed is one past it
      {"\n\n", 5, {"\n", "\n"}},
      {"a\0b\0\n\0"s, 10, {"a\0b\0\n"s, "\0"s}},
      {"\r\x1a\xff\x80 ", 3, {"\r\x1a\xff", "\x80 "}},
      {"SAUCE00title", 5, {"SAUCE", "00tit", "le"}},
      {"", 5, {}},
  };
  constexpr char kUntouched = 0x55;
  for (const Case& c : cases) {
    write_file("LINES", c.bytes);
    dos::Stream* stream = dos::open("LINES", "rb");
    ASSERT_NE(stream, nullptr);
    std::vector<char> buffer;
    for (const std::string& line : c.lines) {
      buffer.assign(static_cast<std::size_t>(c.limit) + 8, kUntouched);
      ASSERT_TRUE(dos::read_line(stream, buffer.data(), c.limit)) << c.bytes;
      EXPECT_EQ(std::string(buffer.data(), line.size()), line);
      EXPECT_EQ(buffer[line.size()], '\0');
      for (std::size_t i = line.size() + 1; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], kUntouched) << i;
    }
    buffer.assign(static_cast<std::size_t>(c.limit) + 8, kUntouched);
    EXPECT_FALSE(dos::read_line(stream, buffer.data(), c.limit)) << c.bytes;
    EXPECT_EQ(buffer, std::vector<char>(buffer.size(), kUntouched));
    EXPECT_TRUE(dos::close(stream));
  }
}

TEST_F(DosFolder, SeekingBeforeTheStartFindsTheEndOfTheFileUntilTheNextSeek) {
  write_file("SHORT.ANS", "0123456789");
  dos::Stream* stream = dos::open("SHORT.ANS", "rb");
  ASSERT_NE(stream, nullptr);
  dos::seek_from_end(stream, -3);
  EXPECT_EQ(dos::read_byte(stream), '7');

  dos::seek_from_end(stream, -128);
  char buffer[6] = "keep!";
  EXPECT_FALSE(dos::read_line(stream, buffer, 5));
  EXPECT_STREQ(buffer, "keep!");
  EXPECT_EQ(dos::read_byte(stream), -1);
  EXPECT_EQ(dos::read_byte(stream), -1);

  dos::seek_from_end(stream, -10);
  EXPECT_EQ(dos::read_byte(stream), '0');
  dos::seek_from_end(stream, -11);
  EXPECT_EQ(dos::read_byte(stream), -1);
  dos::seek_from_end(stream, 0);
  EXPECT_EQ(dos::read_byte(stream), -1);
  EXPECT_TRUE(dos::close(stream));
}

// ---- Writing ----------------------------------------------------------------

TEST_F(DosFolder, AClosedWriteReplacesTheFileKeepingItsMode) {
  write_file("DASK.PAL", "old");
  ASSERT_EQ(::chmod("DASK.PAL", 0604), 0);
  dos::Stream* stream = dos::open("DASK.PAL", "wb");
  ASSERT_NE(stream, nullptr);
  dos::print(stream, "%d\n\r", 42);
  dos::print(stream, "%s", "x");
  EXPECT_EQ(file_bytes("DASK.PAL"), "old");
  EXPECT_EQ(search(), std::vector<std::string>{"DASK.PAL"});  // the new contents stay out of sight

  EXPECT_TRUE(dos::close(stream));
  EXPECT_EQ(file_bytes("DASK.PAL"), "42\n\rx");
  struct stat info {};
  ASSERT_EQ(::stat("DASK.PAL", &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0604u);
  EXPECT_TRUE(hidden_entries().empty());
}

TEST_F(DosFolder, ANewFileGetsTheUsualModeAndTextModeWritesBytesAsGiven) {
  const mode_t old_umask = ::umask(027);
  dos::Stream* stream = dos::open("DASK.CP", "w");
  ::umask(old_umask);
  ASSERT_NE(stream, nullptr);
  dos::print(stream, "%d\n\r%c%c", -56, 26, 0);
  EXPECT_TRUE(dos::close(stream));
  EXPECT_EQ(file_bytes("DASK.CP"), "-56\n\r\x1a\0"s);
  struct stat info {};
  ASSERT_EQ(::stat("DASK.CP", &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_F(DosFolder, WritingToADosNameReplacesTheFileThatAnswersToIt) {
  write_file("dask.pal", "old lower");
  write_file("longfilename.ans", "old long");

  for (const char* name : {"DASK.PAL", "LONGFI~1.ANS"}) {
    dos::Stream* stream = dos::open(name, "wb");
    ASSERT_NE(stream, nullptr) << name;
    dos::print(stream, "new %s", name);
    EXPECT_TRUE(dos::close(stream)) << name;
  }
  EXPECT_EQ(file_bytes("dask.pal"), "new DASK.PAL");
  EXPECT_EQ(file_bytes("longfilename.ans"), "new LONGFI~1.ANS");
  EXPECT_FALSE(std::filesystem::exists("DASK.PAL"));
  EXPECT_FALSE(std::filesystem::exists("LONGFI~1.ANS"));

  dos::Stream* stream = dos::open("New.Txt", "wb");
  ASSERT_NE(stream, nullptr);
  EXPECT_TRUE(dos::close(stream));
  EXPECT_TRUE(std::filesystem::exists("New.Txt")) << "created under the name as written";
  EXPECT_TRUE(hidden_entries().empty());
}

// A pack unpacked into the folder can hold a DASK.PAL that links to any
// file of the user's. It is read through, never written through, by any
// name that reaches it, and neither the link nor what it names changes.
TEST_F(DosFolder, ASymbolicLinkIsReadButNeverWrittenThrough) {
  write_file("notes.txt", "my notes");
  ASSERT_EQ(::symlink("notes.txt", "dask.cp"), 0);
  ASSERT_EQ(::symlink("notes.txt", "DASK.PAL"), 0);
  ASSERT_EQ(::symlink("nowhere.txt", "GONE.PAL"), 0);
  struct stat before {};
  ASSERT_EQ(::stat("notes.txt", &before), 0);
  EXPECT_EQ(read_all("DASK.CP"), "my notes");
  for (const char* name : {"DASK.CP", "dask.cp", "DASK.PAL", "./DASK.PAL", "GONE.PAL"})
    EXPECT_EQ(dos::open(name, "wb"), nullptr) << name;
  EXPECT_EQ(file_bytes("notes.txt"), "my notes");
  struct stat after {};
  ASSERT_EQ(::stat("notes.txt", &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  for (const char* link : {"dask.cp", "DASK.PAL", "GONE.PAL"}) {
    ASSERT_EQ(::lstat(link, &after), 0) << link;
    EXPECT_TRUE(S_ISLNK(after.st_mode)) << link << " stays a link";
  }
  EXPECT_FALSE(std::filesystem::exists("nowhere.txt"));
  EXPECT_TRUE(hidden_entries().empty());
}

// DOS refused to write a file with the read-only attribute whoever asked;
// so is a file without its owner's write bit refused to root as well as to
// anyone else, and it keeps its inode and its bytes.
TEST_F(DosFolder, AFileWithoutItsOwnersWriteBitIsReadOnlyToRootAndToNobody) {
  const struct {
    mode_t mode;
    bool writable;
  } cases[] = {{0444, false}, {0400, false}, {0466, false}, {0644, true}, {0666, true}};
  ASSERT_EQ(::chmod(".", 0777), 0);
  for (const auto& c : cases) {
    for (const bool as_nobody : {false, true}) {
      if (as_nobody && ::geteuid() != 0) continue;
      write_file("DASK.PAL", "old");
      ASSERT_EQ(::chown("DASK.PAL", as_nobody ? 65534 : ::geteuid(), as_nobody ? 65534 : ::getegid()), 0);
      ASSERT_EQ(::chmod("DASK.PAL", c.mode), 0);
      struct stat before {};
      ASSERT_EQ(::stat("DASK.PAL", &before), 0);
      const auto save = [](std::string&) {
        dos::Stream* stream = dos::open("DASK.PAL", "wb");
        if (stream == nullptr) return 0;
        dos::print(stream, "new");
        return dos::close(stream) ? 1 : 2;
      };
      std::string unused;
      const int status = as_nobody ? dask_test::run_as_nobody(save).status : save(unused);
      const std::string who = std::string(as_nobody ? "nobody" : "root") + " " + std::to_string(c.mode);
      EXPECT_EQ(status, c.writable ? 1 : 0) << who << ": 0 refused, 1 saved, 2 failed at close, 99 not nobody";
      struct stat after {};
      ASSERT_EQ(::stat("DASK.PAL", &after), 0);
      EXPECT_EQ(file_bytes("DASK.PAL"), c.writable ? "new" : "old") << who;
      EXPECT_EQ(after.st_ino != before.st_ino, c.writable) << who;
      EXPECT_EQ(after.st_mode & 07777, c.mode) << who;
      EXPECT_TRUE(hidden_entries().empty()) << who;
      ASSERT_EQ(::unlink("DASK.PAL"), 0);
    }
  }
}

// Two files written as a pair take their new contents together or keep
// their old ones together, whichever of them could not be written.
TEST_F(DosFolder, APairClosedTogetherIsReplacedWholeOrNotAtAll) {
  enum class Spoil { kNothing, kFirstReadOnly, kSecondReadOnly, kSecondALink, kSecondAFolder, kFirstFull };
  const struct {
    const char* what;
    Spoil spoil;
  } cases[] = {
      {"both writable", Spoil::kNothing},           {"first read-only", Spoil::kFirstReadOnly},
      {"second read-only", Spoil::kSecondReadOnly}, {"second a link", Spoil::kSecondALink},
      {"second a folder", Spoil::kSecondAFolder},   {"first runs out of room", Spoil::kFirstFull},
  };
  for (const auto& c : cases) {
    std::filesystem::remove_all("DASK.CP");
    write_file("DASK.PAL", "old palette");
    write_file("DASK.CP", "old partition");
    write_file("other.txt", "other");
    if (c.spoil == Spoil::kFirstReadOnly) {
      ASSERT_EQ(::chmod("DASK.PAL", 0444), 0);
    }
    if (c.spoil == Spoil::kSecondReadOnly) {
      ASSERT_EQ(::chmod("DASK.CP", 0444), 0);
    }
    if (c.spoil == Spoil::kSecondALink) {
      ASSERT_EQ(::unlink("DASK.CP"), 0);
      ASSERT_EQ(::symlink("other.txt", "DASK.CP"), 0);
    }
    if (c.spoil == Spoil::kSecondAFolder) {
      ASSERT_EQ(::unlink("DASK.CP"), 0);
      ASSERT_EQ(::mkdir("DASK.CP", 0755), 0);
    }
    const std::string old_second = c.spoil == Spoil::kSecondALink ? "other" : "old partition";
    const int status = dask_test::run_in_child([&] {
      if (c.spoil == Spoil::kFirstFull) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit = {64, 64};
        ::setrlimit(RLIMIT_FSIZE, &limit);
      }
      dos::Stream* first = dos::open("DASK.PAL", "wb");
      dos::Stream* second = dos::open("DASK.CP", "wb");
      for (int i = 0; i < 20; ++i) dos::print(first, "new palette %d\n", i);
      dos::print(second, "new partition");
      return dos::close_together(first, second) ? 1 : 0;
    });
    const bool both = c.spoil == Spoil::kNothing;
    EXPECT_EQ(status, both ? 1 : 0) << c.what;
    std::string new_palette;
    for (int i = 0; i < 20; ++i) new_palette += "new palette " + std::to_string(i) + "\n";
    EXPECT_EQ(file_bytes("DASK.PAL"), both ? new_palette : "old palette") << c.what;
    if (c.spoil != Spoil::kSecondAFolder) {
      EXPECT_EQ(file_bytes("DASK.CP"), both ? "new partition" : old_second) << c.what;
    }
    EXPECT_EQ(file_bytes("other.txt"), "other") << c.what;
    EXPECT_TRUE(hidden_entries().empty()) << c.what;
    ::chmod("DASK.PAL", 0644);
    ::chmod("DASK.CP", 0644);
  }
}

// What a save killed half-way leaves, under a dead process's id, goes at
// the next save; the temporary files of a running process, and every name
// that only looks like one, stay.
TEST_F(DosFolder, TheNextSaveRemovesTheTemporaryFilesOfSavesThatNeverFinished) {
  // A process that has ended, so that its id names none (until reused,
  // which the few microseconds of this test do not reach).
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ASSERT_GT(gone, 0);
  ::waitpid(gone, nullptr, 0);
  const std::string dead = std::to_string(gone), running = std::to_string(::getppid());
  const std::string self = std::to_string(::getpid());
  const std::vector<std::string> stale = {".dask-" + dead + "-0.tmp", ".dask-" + dead + "-17.tmp",
                                          ".dask-" + self + "-5000.tmp"};
  const std::vector<std::string> kept = {
      ".dask-" + running + "-0.tmp",  ".dask-" + dead + "-0.tmp.keep", ".dask-" + dead + ".tmp",
      ".dask--0.tmp",                 ".dask-" + dead + "-x.tmp",     "dask-" + dead + "-0.tmp",
      ".dask-" + dead + "-0-1.tmp",   ".DASK-" + dead + "-0.TMP",
  };
  for (const std::string& name : stale) write_file(name, "half");
  for (const std::string& name : kept) write_file(name, "keep");
  ASSERT_EQ(::mkdir((".dask-" + dead + "-1.tmp").c_str(), 0755), 0);

  dos::Stream* stream = dos::open("DASK.PAL", "wb");
  ASSERT_NE(stream, nullptr);
  dos::print(stream, "new");
  EXPECT_TRUE(dos::close(stream));
  std::set<std::string> expected;
  for (const std::string& name : kept)
    if (name.front() == '.') expected.insert(name);
  expected.insert(".dask-" + dead + "-1.tmp");  // a folder, never ours
  EXPECT_EQ(hidden_entries(), expected);
  for (const std::string& name : kept) EXPECT_EQ(file_bytes(name), "keep") << name;
}

TEST_F(DosFolder, AWriteThatFailsHalfWayLeavesTheOldFileWhole) {
  write_file("DASK.PAL", "old palette");
  const int status = dask_test::run_in_child([] {
    // The disk fills up after a kilobyte: writes fail with EFBIG.
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit = {1024, 1024};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    dos::Stream* stream = dos::open("DASK.PAL", "wb");
    if (stream == nullptr) return 2;
    for (int i = 0; i < 10000; ++i) dos::print(stream, "%d\n\r", i);
    return dos::close(stream) ? 1 : 0;
  });
  EXPECT_EQ(status, 0) << "2: not opened, 1: the close reported success";
  EXPECT_EQ(file_bytes("DASK.PAL"), "old palette");
  EXPECT_TRUE(hidden_entries().empty());
}

TEST_F(DosFolder, AFolderThatCannotBeWrittenOpensNothingForWriting) {
  write_file("OLD.TXT", "old");
  ASSERT_EQ(::chmod("OLD.TXT", 0666), 0);
  ASSERT_EQ(::chmod(".", 0555), 0);
  // Root writes anywhere.
  const int status = dask_test::run_as_nobody([](std::string&) {
    int opened = 0;
    if (dos::open("OLD.TXT", "wb") != nullptr) opened |= 1;
    if (dos::open("NEW.TXT", "w") != nullptr) opened |= 2;
    if (dos::open("OLD.TXT", "rb") == nullptr) opened |= 4;
    return opened;
  }).status;
  EXPECT_EQ(status, 0) << "1: OLD.TXT opened for writing, 2: NEW.TXT, 4: OLD.TXT not for reading, 99: not nobody";
  EXPECT_EQ(file_bytes("OLD.TXT"), "old");
  EXPECT_FALSE(std::filesystem::exists("NEW.TXT"));
  EXPECT_TRUE(hidden_entries().empty());
}

TEST_F(DosFolder, ResetDropsAnUnclosedWriteAndClosesEveryStream) {
  write_file("DASK.PAL", "old");
  dos::Stream* writing = dos::open("DASK.PAL", "wb");
  dos::Stream* reading = dos::open("DASK.PAL", "rb");
  ASSERT_NE(writing, nullptr);
  ASSERT_NE(reading, nullptr);
  dos::print(writing, "new");
  dos::reset();
  EXPECT_EQ(file_bytes("DASK.PAL"), "old");
  EXPECT_TRUE(hidden_entries().empty());
  EXPECT_FALSE(dos::close(writing));
  EXPECT_FALSE(dos::close(reading));
  EXPECT_EQ(dos::read_byte(reading), -1);
}

TEST_F(DosFolder, AStreamKeptThroughResetsReadsOnUntilItIsClosed) {
  write_file("NIGHT.ANS", "night");
  write_file("DAWN.ANS", "dawn");
  dos::Stream* kept = dos::open("NIGHT.ANS", "rb");
  dos::Stream* other = dos::open("DAWN.ANS", "rb");
  ASSERT_NE(kept, nullptr);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(dos::read_byte(kept), 'n');
  dos::keep_through_reset(kept);
  dos::reset();
  dos::reset();
  EXPECT_EQ(dos::read_byte(kept), 'i') << "read on from where it was";
  EXPECT_EQ(dos::read_byte(other), -1) << "every other stream closes";
  dos::Stream* next = dos::open("DAWN.ANS", "rb");
  ASSERT_NE(next, nullptr);
  EXPECT_NE(next, kept) << "a new open takes another slot";
  EXPECT_EQ(dos::read_byte(next), 'd');
  EXPECT_TRUE(dos::close(kept));
  EXPECT_EQ(dos::read_byte(kept), -1);
  EXPECT_TRUE(dos::close(next));
  // Writing is never kept: its new contents take the file's place at close
  // alone, and a reset drops them.
  dos::Stream* writing = dos::open("DAWN.ANS", "wb");
  ASSERT_NE(writing, nullptr);
  dos::keep_through_reset(writing);
  dos::print(writing, "new");
  dos::reset();
  EXPECT_FALSE(dos::close(writing));
  EXPECT_EQ(file_bytes("DAWN.ANS"), "dawn");
}

}  // namespace

namespace {

// A handle kept after its close must not reach the stream that takes its
// slot next: DOS's own handles were numbers that the next open reused.
TEST_F(DosFolder, AHandleKeptAfterItsCloseNamesNothingOnceItsSlotIsReused) {
  write_file("FIRST.TXT", "first");
  write_file("SECOND.TXT", "second");
  write_file("DASK.PAL", "old");
  dos::Stream* stale = dos::open("FIRST.TXT", "rb");
  ASSERT_NE(stale, nullptr);
  ASSERT_TRUE(dos::close(stale));

  dos::Stream* reading = dos::open("SECOND.TXT", "rb");
  ASSERT_NE(reading, nullptr);
  uint8_t bytes[8];
  char line[8];
  EXPECT_EQ(dos::read_byte(stale), -1);
  EXPECT_EQ(dos::read_bytes(stale, bytes, 8), 0);
  EXPECT_FALSE(dos::read_line(stale, line, 7));
  dos::seek_from_end(stale, -1);
  EXPECT_FALSE(dos::close(stale));
  EXPECT_EQ(dos::read_byte(reading), 's') << "the new stream kept its place and stayed open";
  EXPECT_TRUE(dos::close(reading));

  dos::Stream* writing = dos::open("DASK.PAL", "wb");
  ASSERT_NE(writing, nullptr);
  dos::print(stale, "through the stale handle");
  dos::print(writing, "new");
  EXPECT_FALSE(dos::close(reading)) << "the reading handle is stale now as well";
  EXPECT_TRUE(dos::close(writing));
  EXPECT_EQ(file_bytes("DASK.PAL"), "new");

  // Handles from before a reset name nothing after it.
  dos::Stream* before_reset = dos::open("FIRST.TXT", "rb");
  ASSERT_NE(before_reset, nullptr);
  dos::reset();
  dos::Stream* after_reset = dos::open("SECOND.TXT", "rb");
  ASSERT_NE(after_reset, nullptr);
  EXPECT_EQ(dos::read_byte(before_reset), -1);
  EXPECT_EQ(dos::read_byte(after_reset), 's');
  EXPECT_TRUE(dos::close(after_reset));
}

}  // namespace
