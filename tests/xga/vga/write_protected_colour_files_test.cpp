// Colour files their owner has made read-only, or that are symbolic links,
// in a folder that may be written: the whole program runs as that owner
// and as root, finds blends, leaves with Esc, and the files (and what a
// link names) come out of it byte for byte as they went in, keeping their
// inodes. The two files are a pair: where one cannot be written, the other
// is not written either, and the messages tell that neither was saved.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "reset/start_fresh.h"
#include "pc/console.h"
#include "pc/dos.h"
#include "presenters/headless/headless_presenter.h"
#include "pc/key.h"
#include "pc/keyboard.h"
#include "pc/run_program.h"
#include "pc/program.h"
#include "shell/catalogue.h"
#include "shell/menu.h"
#include "shell/shell.h"
#include "tests/support/as_nobody.h"
#include "tests/support/temp_folder.h"
#include "tests/xga/vga/colour_files.h"
#include "xga/vga/colour_store.h"

namespace {

using dask_test::numbers_file;
using platform::character_key;
using platform::extended_key;
using platform::Key;

constexpr uid_t kNobody = 65534;
constexpr int kWindowLeft = 8, kWindowWidth = 66;

// The window's columns of a row, its messages being plain ASCII; the title
// screen's frame around it is left out.
std::string window_row(const platform::Machine& machine, int row) {
  std::string text;
  for (int col = kWindowLeft; col < kWindowLeft + kWindowWidth; ++col)
    text += static_cast<char>(platform::screen_char(machine, col, row));
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// Keeps init's window as it stood when the colour store was done with it:
// the last frame that still shows "Starting Initilization..", before the
// scan clears the window. At the menu's first wait it selects SHADE.ANS
// and views it in XGA.
class Run : public platform::HeadlessPresenter {
 public:
  void present(const platform::Machine& machine) override {
    HeadlessPresenter::present(machine);
    if (window_row(machine, 15) != "Starting Initilization..") return;
    rows_16_to_20.clear();
    for (int row = 16; row <= 20; ++row) rows_16_to_20.push_back(window_row(machine, row));
  }
  std::optional<Key> next_key(int timeout_ms) override {
    if (timeout_ms != 0 && !selected) {
      selected = true;
      press(extended_key(platform::scan::kF2));
      for (int i = 0; i < shell::catalogue.ansisindir && std::string(shell::catalogue.ANSi[i].filename) != "SHADE.ANS"; ++i)
        press(extended_key(platform::scan::kDown));
      press(character_key(13));
      // The view drops what was typed ahead of it: these come when waited for.
      press_after_looks(1 << 30, character_key(' '));
      press_after_looks(1 << 30, character_key(27));
    }
    return HeadlessPresenter::next_key(timeout_ms);
  }
  std::vector<std::string> rows_16_to_20;
  bool selected = false;
};

std::string run_to_esc() {
  Run run;
  const int status = platform::run_program(run, app::start_fresh, shell::main);
  std::string report = "status " + std::to_string(status) + "\n";
  for (const std::string& row : run.rows_16_to_20) report += row + "\n";
  report += "blends found " + std::to_string(vga::colours.tc - 16) + "\n";
  return report + platform::text_left_on_terminal();
}

std::set<std::string> folder_names(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

// Written with the line ends in the usual order: they load as the program's
// own would, but any save would write them the other way round.
const std::string kPaletteFile = numbers_file(dask_test::default_palette_values(), "\r\n");
const std::string kPartitionFile =
    numbers_file(dask_test::partition_file_numbers(16, dask_test::unblended_cp_bytes()), "\r\n");

void give_to_nobody(const std::filesystem::path& path, mode_t mode) {
  ASSERT_EQ(::lchown(path.c_str(), kNobody, kNobody), 0) << path;
  if (!std::filesystem::is_symlink(path)) {
    ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
  }
}

ino_t inode_of(const std::filesystem::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

const std::string kNotSaved =
    "Palette File Not Saved. (Check Hard Drive Space)\nError Writing COlor Partition (Check Hard Drive Space)\n";

TEST(WriteProtectedColourFiles, ComeOutOfARunUnchangedAndTheMessagesAreThoseOfTheirCase) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to become nobody";
  enum class Palette { kMissing, kProtected, kLinkToProtected, kLinkToWritable, kWritable };
  struct Case {
    const char* what;
    Palette palette;
    mode_t partition_mode;  // 0: DASK.CP missing
    std::vector<std::string> rows_16_to_20;
    std::string left_at_start;  // the start-up's failure reports, left on the terminal
  } cases[] = {
      {"both protected", Palette::kProtected, 0444, {"100%]", "", "", "", ""}, ""},
      {"DASK.PAL protected beside a writable DASK.CP", Palette::kProtected, 0644, {"100%]", "", "", "", ""}, ""},
      {"DASK.PAL writable beside a protected DASK.CP", Palette::kWritable, 0444, {"100%]", "", "", "", ""}, ""},
      {"DASK.PAL a link to a protected file", Palette::kLinkToProtected, 0444, {"100%]", "", "", "", ""}, ""},
      {"DASK.PAL a link to a writable file", Palette::kLinkToWritable, 0644, {"100%]", "", "", "", ""}, ""},
      {"DASK.PAL protected, DASK.CP missing",
       Palette::kProtected,
       0,
       {"100%]Color Partition Not Found...", "Creating Default Palette...", "Creating Default Color Partition...",
        "Error Writing COlor Partition (Check Hard Drive Space)", ""},
       "Error Writing COlor Partition (Check Hard Drive Space)\n"},
      {"DASK.CP protected, DASK.PAL missing",
       Palette::kMissing,
       0444,
       {"", "Palette File Not Found...", "Creating Default Palette...", "Creating Default Color Partition...", ""},
       "Palette File Not Saved. (Check Hard Drive Space)\n"},
  };
  for (const Case& c : cases) {
    for (const bool as_root : {false, true}) {
      const std::string what = std::string(c.what) + (as_root ? ", as root" : ", as the owner");
      dask_test::TempFolder folder;
      give_to_nobody(folder.path(), 0755);
      folder.write("SHADE.ANS", "\x1b[1;34;41m\xb0\xb1\xb2\xdd\xde");
      give_to_nobody(folder.path() / "SHADE.ANS", 0644);
      std::set<std::string> names_before = {"SHADE.ANS"};
      std::string palette_name;
      if (c.palette == Palette::kProtected || c.palette == Palette::kWritable) palette_name = "DASK.PAL";
      if (c.palette == Palette::kLinkToProtected || c.palette == Palette::kLinkToWritable) {
        palette_name = "palette.keep";
        std::filesystem::create_symlink("palette.keep", folder.path() / "DASK.PAL");
        give_to_nobody(folder.path() / "DASK.PAL", 0);
        names_before.insert("DASK.PAL");
      }
      const bool palette_writable = c.palette == Palette::kLinkToWritable || c.palette == Palette::kWritable;
      if (!palette_name.empty()) {
        folder.write(palette_name, kPaletteFile);
        give_to_nobody(folder.path() / palette_name, palette_writable ? 0644 : 0444);
        names_before.insert(palette_name);
      }
      if (c.partition_mode != 0) {
        folder.write("DASK.CP", kPartitionFile);
        give_to_nobody(folder.path() / "DASK.CP", c.partition_mode);
        names_before.insert("DASK.CP");
      }
      const ino_t palette_inode = inode_of(folder.path() / palette_name);
      const ino_t partition_inode = inode_of(folder.path() / "DASK.CP");

      const auto body = [](std::string& out) {
        out = run_to_esc();
        return 0;
      };
      const dask_test::ChildResult child = as_root ? dask_test::run_in_child(body) : dask_test::run_as_nobody(body);
      ASSERT_EQ(child.status, 0) << what;
      std::string expected = "status 0\n";
      for (const std::string& row : c.rows_16_to_20) expected += row + "\n";
      // Three blends met, so the save at the exit had something new to
      // write: it is told as not saved, and the sign-off follows.
      expected += "blends found 3\n" + c.left_at_start + kNotSaved + "Thank you for browsing with Dask View.\n\r";
      EXPECT_EQ(child.output, expected) << what;

      if (!palette_name.empty()) {
        EXPECT_TRUE(folder.read(palette_name) == kPaletteFile) << what << ": DASK.PAL changed";
        EXPECT_EQ(inode_of(folder.path() / palette_name), palette_inode) << what << ": DASK.PAL replaced";
      }
      if (c.partition_mode != 0) {
        EXPECT_TRUE(folder.read("DASK.CP") == kPartitionFile) << what << ": DASK.CP changed";
        EXPECT_EQ(inode_of(folder.path() / "DASK.CP"), partition_inode) << what << ": DASK.CP replaced";
      }
      if (palette_name == "palette.keep") {
        EXPECT_TRUE(std::filesystem::is_symlink(folder.path() / "DASK.PAL")) << what;
      }
      // What was missing is still missing (it could only have come as
      // half of a pair), and no temporary file is left.
      EXPECT_EQ(folder_names(folder.path()), names_before) << what;
    }
  }
}

}  // namespace
