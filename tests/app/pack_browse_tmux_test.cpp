// The browser on a pack as a person meets it: `daskview ART.ZIP` in a real
// tmux pane lists the members with their SAUCE titles, SB and the XGA view
// show a member exactly as they show the same file unpacked, and the
// colour files land beside the pack, the only files ever written there.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/program_in_tmux.h"
#include "tests/support/temp_folder.h"

namespace {

using dask_test::cells_text;
using dask_test::kBrowser;
using dask_test::kPath;
using dask_test::read_file;
using dask_test::shell_quote;
using dask_test::TempFolder;
using dask_test::TmuxSession;
using Screen = std::vector<std::vector<dask_test::CapturedCell>>;

namespace fs = std::filesystem;

const fs::path kTestPacks = DASK_TEST_PACKS;
const fs::path kUnpacked = kTestPacks / "unpacked" / "ART.ZIP";

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The SAUCE title of every unpacked member whose name is already a DOS
// name, by that name: what the list must show beside it.
std::map<std::string, std::string> titles_by_dos_name() {
  std::map<std::string, std::string> titles;
  for (const auto& entry : fs::recursive_directory_iterator(kUnpacked)) {
    if (!entry.is_regular_file()) continue;
    const std::string bytes = read_file(entry.path());
    if (bytes.size() < 128 || upper(bytes.substr(bytes.size() - 128, 5)) != "SAUCE") continue;
    std::string title = bytes.substr(bytes.size() - 128 + 7, 35);
    if (title.find_first_of(std::string("\n\0", 2)) != std::string::npos) continue;  // not plain text
    if (std::any_of(title.begin(), title.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) continue;
    titles[upper(entry.path().filename().string())] = title;
  }
  return titles;
}

bool same_rows(const Screen& a, const Screen& b, size_t rows) {
  if (a.size() < rows || b.size() < rows) return false;
  for (size_t row = 0; row < rows; ++row) {
    if (a[row].size() != b[row].size()) return false;
    for (size_t col = 0; col < a[row].size(); ++col) {
      const auto &x = a[row][col], &y = b[row][col];
      if (x.glyph != y.glyph || x.fg != y.fg || x.bg != y.bg || x.fg_rgb != y.fg_rgb || x.bg_rgb != y.bg_rgb ||
          x.bold != y.bold || x.blink != y.blink)
        return false;
    }
  }
  return true;
}

// Moves the selection down until the status line names `dos_name`.
bool select(TmuxSession& session, const std::string& dos_name) {
  for (int presses = 0; presses < 300; ++presses) {
    if (cells_text(session.cells().at(22), 60, 13).find(dos_name) != std::string::npos) return true;
    const std::string before = cells_text(session.cells().at(22), 60, 13);
    session.send_keys("Down");
    session.wait_until([&] { return cells_text(session.cells().at(22), 60, 13) != before; });
  }
  return false;
}

// The screen once it has stopped changing: the same in two looks a
// moment apart.
Screen settled(TmuxSession& session) {
  Screen last = session.cells();
  for (int look = 0; look < 40; ++look) {
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    Screen now = session.cells();
    if (same_rows(now, last, now.size())) break;
    last = std::move(now);
  }
  return last;
}

// The names in `folder` but the pane's own records (.status, .after).
std::set<std::string> listed_names(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().filename().string()[0] != '.') names.insert(entry.path().filename().string());
  return names;
}

class PackInTmux : public dask_test::ProgramInTmux {
 protected:
  PackInTmux() { fs::copy_file(kTestPacks / "ART.ZIP", folder_.path() / "ART.ZIP"); }

  // SB's screen of `dos_name` from the browser, in READ.
  Screen sb_from_browser(const std::string& start, const std::string& dos_name, const std::string& folder) {
    TmuxSession session(start, folder);
    EXPECT_TRUE(session.wait_for("SHOW"));
    session.send_keys("F3");
    EXPECT_TRUE(session.wait_for("READ"));
    EXPECT_TRUE(select(session, dos_name)) << dos_name;
    session.send_keys("Enter");
    EXPECT_TRUE(session.wait_for_absence("[ENTER] to view"));
    return settled(session);
  }

  Screen xga_from_browser(const std::string& start, const std::string& dos_name, const std::string& folder) {
    TmuxSession session(start, folder);
    EXPECT_TRUE(session.wait_for("SHOW"));
    EXPECT_TRUE(select(session, dos_name)) << dos_name;
    session.send_keys("F2");
    EXPECT_TRUE(session.wait_for_at(14, 24, "XGA "));
    session.send_keys("Enter");
    EXPECT_TRUE(session.wait_for_absence("[ENTER] to view"));
    return settled(session);
  }
};

TEST_F(PackInTmux, ListsTheMembersWithTheirSauceTitles) {
  TmuxSession session = start_pane(dask_test::recorded(shell_quote(kBrowser) + " ART.ZIP"));
  ASSERT_TRUE(session.wait_for("SHOW"));
  EXPECT_TRUE(session.wait_for("FILE_ID.DIZ"));
  const auto titles = titles_by_dos_name();
  ASSERT_GE(titles.size(), 3u);
  int checked = 0;
  std::set<std::string> seen;
  // Page by page, every row whose name has a title to compare.
  for (int page = 0; page < 5; ++page) {
    const Screen rows = session.cells();
    for (int row = 11; row <= 20; ++row) {
      std::string name = cells_text(rows.at(row - 1), 6, 12);
      name.erase(0, name.find_first_not_of(' '));
      const auto title = titles.find(name);
      if (title == titles.end() || !seen.insert(name).second) continue;
      EXPECT_EQ(cells_text(rows.at(row - 1), 19, 35), title->second) << name;
      ++checked;
    }
    const std::string before = cells_text(session.cells().at(22), 60, 13);
    session.send_keys("NPage");
    session.wait_until([&] { return cells_text(session.cells().at(22), 60, 13) != before; });
  }
  EXPECT_GE(checked, 3);
  session.send_keys("Escape");
  ASSERT_TRUE(session.wait_for("after status"));
  EXPECT_EQ(pane_record().status, "status=0\n");
  // The colour files beside the pack, and nothing else.
  EXPECT_EQ(listed_names(folder_.path()), (std::set<std::string>{"ART.ZIP", "DASK.CP", "DASK.PAL"}));
  EXPECT_EQ(read_file(folder_.path() / "ART.ZIP"), read_file(kTestPacks / "ART.ZIP"));
}

TEST_F(PackInTmux, SbAndTheXgaViewShowAMemberAsTheFileUnpacked) {
  // The same file unpacked, alone in a folder of its own.
  for (const std::string member : {"NIGHT.ANS", "SHADES.ANS"}) {
    SCOPED_TRACE(member);
    const TempFolder unpacked;
    fs::copy_file(kUnpacked / member, unpacked.path() / member);
    const std::string path = "PATH=" + shell_quote(kPath) + " ";
    const std::string from_pack = path + shell_quote(kBrowser) + " " + shell_quote((folder_.path() / "ART.ZIP").string());
    const std::string from_folder = path + shell_quote(kBrowser);

    const Screen sb_pack = sb_from_browser(from_pack, member, folder_.path().string());
    const Screen sb_file = sb_from_browser(from_folder, member, unpacked.path().string());
    // Row 25 is SB's status line, which names the file as it was given.
    EXPECT_TRUE(same_rows(sb_pack, sb_file, 24));
    EXPECT_TRUE(std::any_of(sb_pack.begin(), sb_pack.begin() + 24,
                            [](const auto& row) { return cells_text(row, 1, 80) != std::string(80, ' '); }));

    const Screen xga_pack = xga_from_browser(from_pack, member, folder_.path().string());
    const Screen xga_file = xga_from_browser(from_folder, member, unpacked.path().string());
    EXPECT_TRUE(same_rows(xga_pack, xga_file, xga_pack.size()));
  }
}

}  // namespace
