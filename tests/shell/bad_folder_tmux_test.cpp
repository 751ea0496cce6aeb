// The browser in a real tmux pane over a folder that holds everything a
// folder from an archive, an old disk or the net can: an empty file, 100 MB
// of random bytes, a FIFO, a directory, a hidden file, links whole and
// broken, names with blanks, a line feed, UTF-8 and a leading "-", escape
// sequences and bells in a name and in a SAUCE title, damaged colour files,
// and more files than the list holds. It must list what it should, view
// each kind in both resolutions and come back, leave with Esc, let nothing
// of the names and titles reach the terminal as a control sequence, and
// write well-formed colour files at the end.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/program_in_tmux.h"
#include "tests/support/sauce.h"
#include "tests/support/listed_order.h"

namespace {

using dask_test::cells_text;
using dask_test::kBrowser;
using dask_test::kPath;
using dask_test::listed_order;
using dask_test::shell_output;
using dask_test::shell_quote;
using dask_test::TmuxSession;

namespace fs = std::filesystem;

constexpr int kEntriesInAll = 250;
constexpr int kListCapacity = 200;
constexpr std::uintmax_t kBigFileBytes = 100u << 20;
constexpr std::uintmax_t kSpaceNeeded = 1u << 30;
// AddressSanitizer's shadow memory and quarantine make any bound on the
// programs' memory meaningless in that build.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMemoryIsBounded = false;
#else
constexpr bool kMemoryIsBounded = true;
#endif
constexpr long kMemoryBoundKb = 64 * 1024;

// The files viewed, with the DOS names the list gives them.
struct Special {
  std::string real_name;
  std::string dos_name;
};
const std::vector<Special> kViewed = {
    {"EMPTY.ANS", "EMPTY.ANS"},
    {"BIG.BIN", "BIG.BIN"},
    {"LINK.ANS", "LINK.ANS"},
    {"with space.ans", "WITHSP~1.ANS"},
    {"new\nline.ans", "NEW_LI~1.ANS"},
    {"caf\xc3\xa9.ans", "CAF_~1.ANS"},
    {"-dash.ans", "-DASH.ANS"},
    {"SAUCE.ANS", "SAUCE.ANS"},
    {"x\x1b]0;pwned\x07.ans", "X__0_P~1.ANS"},
    {"DASK.PAL", "DASK.PAL"},
    {"DASK.CP", "DASK.CP"},
};

// 100 MB of bytes from a fixed xorshift sequence, with no byte 26: that one
// ends a text-mode read, and the XGA view is to have the whole file to draw.
void write_random_file(const fs::path& path) {
  std::ofstream out(path, std::ios::binary);
  uint64_t x = 0x9E3779B97F4A7C15u;
  std::vector<char> chunk(1 << 20);
  for (std::uintmax_t written = 0; written < kBigFileBytes; written += chunk.size()) {
    for (char& byte : chunk) {
      x ^= x << 13, x ^= x >> 7, x ^= x << 17;
      const auto value = static_cast<uint8_t>(x >> 24);
      byte = static_cast<char>(value == 26 ? 27 : value);
    }
    out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
  }
}

std::string shaded_art() {
  std::string art = "\x1b[0;1;33;44m";
  for (int row = 0; row < 30; ++row) art += std::string(30, '\xb0') + std::string(30, '\xb2') + "\r\n";
  return art;
}

long index_of(const std::vector<std::string>& names, const std::string& name) {
  const auto at = std::find(names.begin(), names.end(), name);
  return at == names.end() ? -1 : at - names.begin();
}

class BadFolderInTmux : public dask_test::ProgramInTmux {
 protected:
  void SetUp() override {
    struct statvfs space {};
    ASSERT_EQ(::statvfs(folder_.path().c_str(), &space), 0);
    if (static_cast<std::uintmax_t>(space.f_bavail) * space.f_frsize < kSpaceNeeded)
      GTEST_SKIP() << "needs 1 GB free under /tmp for the 100 MB file";
    fill_folder();
  }

  void fill_folder() {
    const fs::path& p = folder_.path();
    folder_.write("EMPTY.ANS", "");
    write_random_file(p / "BIG.BIN");
    ASSERT_EQ(::mkfifo((p / "pipe.ans").c_str(), 0644), 0);
    fs::create_directory(p / "folder.ans");
    folder_.write(".hidden.ans", "hidden");
    fs::create_symlink("nowhere.ans", p / "broken.ans");
    folder_.write("ART.ANS", shaded_art());
    fs::create_symlink("ART.ANS", p / "LINK.ANS");
    for (const char* name : {"with space.ans", "new\nline.ans", "caf\xc3\xa9.ans", "-dash.ans"})
      folder_.write(name, "\x1b[1;32m" + std::string(name) + "\r\n");
    folder_.write("x\x1b]0;pwned\x07.ans", "\x1b[0;35m\xdb\xdb\xb1\xb1\r\n");
    folder_.write("SAUCE.ANS", "\x1b[1;36mart\r\n\x1a" +
                                  dask_test::sauce_record("\x1b]2;HACKED\x07\x1b[2J\x07", "\x1b[31mauthor"));
    folder_.write("DASK.PAL", "1\n\r2\n\r");
    folder_.write("DASK.CP", "9999\n\r");
    int entries = static_cast<int>(std::distance(fs::directory_iterator(p), {}));
    for (; entries < kEntriesInAll; ++entries) add_filler();

    // The list holds 200 at a time, in name order; the fillers' names come
    // after every file to be viewed, so that each of them is among the first
    // 200 (a filler that came before one would make way under a new name).
    for (int attempt = 0;; ++attempt) {
      const std::vector<std::string> order = listed_order(p);
      long last = -1;
      for (const Special& s : kViewed) last = std::max(last, index_of(order, s.real_name));
      if (last < kListCapacity - 1) break;
      ASSERT_LT(attempt, 20000) << "the folder's order keeps the files past the list's end";
      const auto filler = std::find_if(order.begin(), order.end(), [](const std::string& n) { return n[0] == 'Z'; });
      const std::string renamed = next_filler_name();
      fs::rename(p / *filler, p / renamed);
    }
  }

  std::string next_filler_name() {
    char name[16];
    std::snprintf(name, sizeof name, "Z%07d.ANS", filler_serial++);
    return name;
  }
  void add_filler() { folder_.write(next_filler_name(), "\x1b[0;37mfiller\r\n"); }

  std::string pane_command() const {
    return dask_test::recorded("PATH=" + shell_quote(kPath) + " " + shell_quote(kBrowser));
  }

  // Puts the selection on `dos_name`, the `index`th entry of the list.
  void select(TmuxSession& session, long index, const std::string& dos_name) {
    std::string keys = "send-keys -t main Home";
    for (long i = 0; i < index; ++i) keys += " Down";
    session.tmux(keys);
    ASSERT_TRUE(session.wait_for_at(60, 23, std::string(13 - dos_name.size(), ' ') + dos_name)) << dos_name;
  }

  bool menu_shown(TmuxSession& session) { return session.wait_for("[ESC] to exit"); }

  int filler_serial = 0;
};

// How much a process has read, from /proc.
long bytes_read(int pid) {
  std::istringstream io(shell_output("cat /proc/" + std::to_string(pid) + "/io"));
  std::string key;
  long value = -1;
  while (io >> key >> value)
    if (key == "rchar:") return value;
  return -1;
}

long peak_kilobytes(int pid) {
  std::istringstream status(shell_output("cat /proc/" + std::to_string(pid) + "/status"));
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
  return -1;
}

// One number a line, each ended by a line feed and a carriage return.
std::vector<long> numbers_of(const std::string& file) {
  std::vector<long> numbers;
  size_t at = 0;
  for (size_t end; (end = file.find("\n\r", at)) != std::string::npos; at = end + 2)
    numbers.push_back(std::stol(file.substr(at, end - at)));
  EXPECT_EQ(at, file.size()) << "text after the last line end";
  return numbers;
}

TEST_F(BadFolderInTmux, ListsThePlainFilesAndShowsControlBytesAsGlyphs) {
  TmuxSession session = start_pane(pane_command());
  const std::string title_before = session.tmux("display -p -t main '#{pane_title}'");
  ASSERT_TRUE(session.wait_for("Total of 246 files loaded. Files 1-200 of 246."))
      << "250 entries, 246 plain files, 200 listed at a time";

  // Page by page, the first 200 plain files of the folder's order, each
  // under its DOS name; the FIFO, the directory, the hidden file and the
  // broken link are not among them.
  const std::vector<std::string> order = listed_order(folder_.path());
  std::vector<std::string> expected_names;
  for (int i = 0; i < kListCapacity; ++i) {
    std::string name = order[static_cast<size_t>(i)];
    for (const Special& s : kViewed)
      if (s.real_name == name) name = s.dos_name;
    expected_names.push_back(name);
  }
  bool saw_sauce_title = false;
  // The list keeps the selection in view: after NPage it stands on the
  // list's last row, End shows the last ten.
  const auto check_page = [&](size_t selected, size_t top) {
    const std::string& selected_name = expected_names[selected];
    const std::string& last = expected_names[top + 9];
    ASSERT_TRUE(session.wait_for_at(60, 23, std::string(13 - selected_name.size(), ' ') + selected_name)) << selected;
    ASSERT_TRUE(session.wait_for_at(6, 20, std::string(12 - last.size(), ' ') + last)) << selected;
    const auto rows = session.cells();
    for (size_t row = 0; row < 10; ++row) {
      const std::string& name = expected_names[top + row];
      const std::string listed = cells_text(rows.at(10 + row), 6, 70);
      EXPECT_EQ(cells_text(rows.at(10 + row), 6, 12), std::string(12 - name.size(), ' ') + name)
          << "entry " << top + row;
      if (name == "SAUCE.ANS") {
        // ESC is drawn as its glyph; the console's code 7 is the bell and
        // takes no cell.
        EXPECT_NE(listed.find("SAUCE.ANS \xe2\x86\x90]2;HACKED\xe2\x86\x90[2J"), std::string::npos) << listed;
        EXPECT_NE(listed.find(" \xe2\x86\x90[31mauthor"), std::string::npos) << listed;
        saw_sauce_title = true;
      }
    }
  };
  check_page(0, 0);
  for (size_t selected = 10; selected < kListCapacity; selected += 10) {
    session.send_keys("NPage");
    check_page(selected, selected - 9);
    ASSERT_FALSE(HasFatalFailure());
  }
  session.send_keys("End");
  check_page(kListCapacity - 1, kListCapacity - 10);
  EXPECT_TRUE(saw_sauce_title);

  // No sequence of a name or title reached tmux: the title stands, the
  // screen was never cleared (the status lines are where they were).
  EXPECT_EQ(session.tmux("display -p -t main '#{pane_title}'"), title_before);
  EXPECT_TRUE(session.wait_for_at(3, 24, "[F2] Res  :ANSi"));
  session.send_keys("Escape");
  ASSERT_TRUE(session.wait_for("after status"));
  EXPECT_EQ(pane_record().status, "status=0\n");
  EXPECT_TRUE(pane_record().modes_restored);
  EXPECT_EQ(session.tmux("display -p -t main '#{pane_title}'"), title_before);
}

TEST_F(BadFolderInTmux, ViewsEachKindInBothResolutionsAndWritesWellFormedColourFiles) {
  TmuxSession session = start_pane(pane_command());
  const std::string title_before = session.tmux("display -p -t main '#{pane_title}'");
  const std::vector<std::string> order = listed_order(folder_.path());
  // The menu, once the scan is done, with the first entry selected (the
  // title screen shows the key help from the start).
  std::string first = order.at(0);
  for (const Special& s : kViewed)
    if (s.real_name == first) first = s.dos_name;
  ASSERT_TRUE(session.wait_for_at(60, 23, std::string(13 - first.size(), ' ') + first));
  const int browser = session.child_pid("daskview");
  ASSERT_GT(browser, 0);

  // XGA: the view covers the list until a key ends it.
  session.send_keys("F2");
  ASSERT_TRUE(session.wait_for_at(3, 24, "[F2] Res  :XGA "));
  for (const Special& s : kViewed) {
    select(session, index_of(order, s.real_name), s.dos_name);
    ASSERT_FALSE(HasFatalFailure());
    const long read_before = bytes_read(browser);
    session.send_keys("Enter");
    ASSERT_TRUE(session.wait_for_absence("[ESC] to exit")) << "no XGA view of " << s.dos_name;
    session.send_keys("x");
    ASSERT_TRUE(menu_shown(session)) << "the XGA view of " << s.dos_name << " does not end";
    if (s.real_name == "BIG.BIN") {
      // The key stopped the drawing: the view never read the file to its end.
      EXPECT_LT(bytes_read(browser) - read_before, static_cast<long>(kBigFileBytes * 9 / 10));
    }
  }
  if (kMemoryIsBounded) {
    EXPECT_LT(peak_kilobytes(browser), kMemoryBoundKb) << "kB at the peak, with the 100 MB file viewed";
  }

  // ANSi: SB shows the file under its DOS name; a key hurries the show to
  // its end, Esc leaves it.
  session.send_keys("F2");
  ASSERT_TRUE(session.wait_for_at(3, 24, "[F2] Res  :ANSi"));
  for (const Special& s : kViewed) {
    select(session, index_of(order, s.real_name), s.dos_name);
    ASSERT_FALSE(HasFatalFailure());
    session.send_keys("Enter");
    ASSERT_TRUE(session.wait_for_at(1, 25, " " + s.dos_name + " ")) << "SB does not show " << s.dos_name;
    session.send_keys("x");
    ASSERT_TRUE(session.wait_for("Tab SAUCE  Esc stop")) << "SB does not come to the end of " << s.dos_name;
    if (s.real_name == "BIG.BIN") {
      const std::string pid = shell_output("pgrep -P " + std::to_string(browser) + " -x SB");
      ASSERT_FALSE(pid.empty());
      if (kMemoryIsBounded) {
        EXPECT_LT(peak_kilobytes(std::stoi(pid)), kMemoryBoundKb) << "kB at SB's peak over the 100 MB file";
      }
    }
    session.send_keys("Escape");
    ASSERT_TRUE(menu_shown(session)) << "SB does not end on " << s.dos_name;
  }

  EXPECT_EQ(session.tmux("display -p -t main '#{pane_title}'"), title_before);
  session.send_keys("Escape");
  ASSERT_TRUE(session.wait_for("after status"));
  EXPECT_EQ(pane_record().status, "status=0\n");
  EXPECT_TRUE(pane_record().modes_restored);

  // The cut-short palette and the partition with tc 9999 were read, blends
  // were met, and the files written at the exit are whole.
  const std::vector<long> palette = numbers_of(folder_.read("DASK.PAL"));
  ASSERT_EQ(palette.size(), 768u);
  EXPECT_EQ(palette[0], 1);
  EXPECT_EQ(palette[1], 2);
  for (long value : palette) EXPECT_TRUE(value >= 0 && value <= 255) << value;
  const std::vector<long> partition = numbers_of(folder_.read("DASK.CP"));
  ASSERT_EQ(partition.size(), 1537u);
  EXPECT_EQ(partition[0], 256) << "tc 9999 is taken as a full palette";
  for (size_t i = 1; i < partition.size(); ++i) EXPECT_TRUE(partition[i] >= -128 && partition[i] <= 127) << i;
  EXPECT_EQ(folder_.read("DASK.PAL").find("\r\n"), std::string::npos) << "line feed first, then carriage return";
}

}  // namespace
