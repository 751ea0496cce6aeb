// A folder or a pack of more files than the catalogue's 200, as a person
// meets it: the real daskview in a tmux pane, paged through to its last
// file by keys alone, every file listed once, the folder by name whatever
// order its copy was made in, the pack in its own order.

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/support/pane_colours.h"
#include "tests/support/program_in_tmux.h"
#include "tests/support/sauce.h"
#include "tests/support/temp_folder.h"
#include "tests/support/write_pack.h"

namespace {

using dask_test::cells_text;
using dask_test::kBrowser;
using dask_test::shell_quote;
using dask_test::TempFolder;
using dask_test::TmuxSession;
namespace fs = std::filesystem;

constexpr int kFiles = 260;

std::string trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  const size_t last = text.find_last_not_of(' ');
  return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

// Which files the row below the list box says are listed: the first and
// the last (1-based) and of how many; all 0 when it says nothing.
struct Listed {
  int first = 0, last = 0, total = 0;
  bool operator==(const Listed&) const = default;
};
Listed listed_on(const std::vector<std::string>& rows) {
  Listed listed;
  const size_t at = rows.at(21).find("Files ");
  if (at != std::string::npos)
    std::sscanf(rows.at(21).c_str() + at, "Files %d-%d of %d", &listed.first, &listed.last, &listed.total);
  return listed;
}

// Pages through the whole list with PgDn alone, from the first entry to the
// last, and returns each entry's name by its place among all the files. A
// page's selected entry is the one in white, and PgDn moves it ten entries
// on (to the last of the 200 at most, and from there to the first of the
// next 200): the other rows are entries before and after it.
std::map<int, std::string> page_through(TmuxSession& session) {
  std::map<int, std::string> names;
  int presses_here = 0;  // PgDn pressed since these 200 were first listed
  for (int presses = 0; presses < 100; ++presses) {
    const auto cells = session.cells();
    const auto rows = session.screen();
    const Listed listed = listed_on(rows);
    EXPECT_EQ(listed.total, kFiles) << "press " << presses;
    if (listed.total != kFiles) break;
    const int count = listed.last - listed.first + 1;
    const int selected = std::min(presses_here * 10, count - 1);
    int selected_row = 0;
    for (int row = 11; row <= 20; ++row)
      if (cells.at(row - 1).at(16).fg == dask_test::kTextColourIn256[15]) selected_row = row;
    EXPECT_NE(selected_row, 0) << "press " << presses;
    for (int row = 11; row <= 20; ++row) {
      const int entry = selected - (selected_row - row);
      if (entry < 0 || entry >= count) continue;
      const std::string name = trimmed(cells_text(cells.at(row - 1), 6, 12));
      const auto [place, added] = names.emplace(listed.first - 1 + entry, name);
      EXPECT_EQ(place->second, name) << "file " << listed.first + entry << " listed under two names";
    }
    if (listed.last == kFiles && selected == count - 1) break;
    const std::string before = rows.at(22) + rows.at(21);
    session.send_keys("NPage");
    EXPECT_TRUE(session.wait_until([&] {
      const auto now = session.screen();
      return now.at(22) + now.at(21) != before;
    })) << "PgDn after press " << presses;
    presses_here = listed_on(session.screen()).first == listed.first ? presses_here + 1 : 0;
  }
  return names;
}

// The names by place, as a list; a place left out shows as "(missing)".
std::vector<std::string> in_order(const std::map<int, std::string>& names) {
  std::vector<std::string> list;
  for (int place = 0; place < kFiles; ++place) {
    const auto found = names.find(place);
    list.push_back(found == names.end() ? "(missing)" : found->second);
  }
  return list;
}

// Starts the browser on `target` in `folder`, waits for the total line,
// pages through, and checks what a person sees of the last file: its name
// in the status field and the row below the box.
std::vector<std::string> browse(const std::string& folder, const std::string& target) {
  TmuxSession session(dask_test::recorded(shell_quote(kBrowser) + target), folder);
  EXPECT_TRUE(session.wait_for("Total of 260 files loaded. Files 1-200 of 260."));
  EXPECT_TRUE(session.wait_for("[LEFT/RIGHT] Files 1-200 of 260"));
  const std::vector<std::string> names = in_order(page_through(session));
  const auto rows = session.screen();
  EXPECT_EQ(listed_on(rows), (Listed{201, 260, 260}));
  EXPECT_EQ(trimmed(cells_text(session.cells().at(22), 60, 13)), names.back());
  // Left and Right list the 200 before and after, as far as there are.
  session.send_keys("Left");
  EXPECT_TRUE(session.wait_for("Files 1-200 of 260"));
  session.send_keys("Right");
  EXPECT_TRUE(session.wait_for("Files 201-260 of 260"));
  session.send_keys("Right");
  session.send_keys("Escape");
  EXPECT_TRUE(session.wait_for("after status"));
  EXPECT_EQ(dask_test::read_record(folder).status, "status=0\n");
  return names;
}

// The art files' names, mixed in case: N000.ANS, n001.ans, N002.ANS...
std::string art_name(int i) {
  char name[16];
  std::snprintf(name, sizeof name, i % 2 == 0 ? "N%03d.ANS" : "n%03d.ans", i);
  return name;
}

// The same 258 art files (with the two colour files, 260), written in the
// order `order_of(i)` gives.
template <typename Order>
void write_art(const fs::path& folder, Order order_of) {
  for (int i = 0; i < kFiles - 2; ++i) {
    const int file = order_of(i);
    std::ofstream(folder / art_name(file), std::ios::binary) << "art " << file;
  }
}

TEST(ManyFiles, AFolderOf260IsBrowsedToItsLastFileByNameInEveryCopy) {
  // By name, letter case aside: the colour files, then N000 to N257.
  std::vector<std::string> by_name = {"DASK.CP", "DASK.PAL"};
  for (int i = 0; i < kFiles - 2; ++i) {
    std::string upper = art_name(i);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    by_name.push_back(upper);
  }

  TempFolder on_disk;
  write_art(on_disk.path(), [](int i) { return (i * 97) % (kFiles - 2); });
  EXPECT_EQ(browse(on_disk.path().string(), ""), by_name);

  // A second copy, written in another order, in memory (tmpfs lists the
  // newest first where the disk lists by a hash of the names).
  char pattern[] = "/dev/shm/dask-folder-XXXXXX";
  if (!fs::is_directory("/dev/shm") || ::mkdtemp(pattern) == nullptr) GTEST_SKIP() << "no tmpfs at /dev/shm";
  const fs::path in_memory = pattern;
  fs::permissions(in_memory, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
  write_art(in_memory, [](int i) { return kFiles - 3 - i; });
  EXPECT_EQ(browse(in_memory.string(), ""), by_name);
  fs::remove_all(in_memory);
}

TEST(ManyFiles, APackOf260IsBrowsedToItsLastMemberInThePacksOrder) {
  TempFolder folder;
  std::vector<dask_test::PackEntry> members;
  std::vector<std::string> pack_order;
  for (int i = 0; i < kFiles; ++i) {
    const int member = (i * 101) % kFiles;
    char name[16];
    std::snprintf(name, sizeof name, "M%03d.ANS", member);
    members.push_back({name, "member " + std::to_string(member) + dask_test::sauce_record("Title", "Author")});
    pack_order.push_back(name);
  }
  dask_test::write_pack((folder.path() / "MANY.ZIP").string(), members);
  EXPECT_EQ(browse(folder.path().string(), " MANY.ZIP"), pack_order);
}

}  // namespace
