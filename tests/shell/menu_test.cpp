#include "shell/menu.h"

#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "reset/start_fresh.h"
#include "pc/run_program.h"
#include "shell/catalogue.h"
#include "shell/screens/screens.h"
#include "shell/shell.h"
#include "tests/support/as_nobody.h"
#include "tests/support/headless_machine.h"
#include "tests/support/listed_order.h"
#include "tests/support/temp_folder.h"

namespace {

using dask_test::TempFolder;
using platform::character_key;
using platform::extended_key;
using platform::Key;
namespace scan = platform::scan;

// Keeps the text screen as it stands each time the program asks for a key,
// so a test can look at the menu after every key it sent. A test that
// needs the catalogue to choose its keys gives `first_keys`, asked once
// when the menu reads its first key.
class KeyWatcher : public platform::HeadlessPresenter {
 public:
  std::optional<Key> next_key(int timeout_ms) override {
    if (timeout_ms != 0) screens.push_back(platform::copy_text_screen(platform::machine()));
    if (first_keys) {
      auto keys = first_keys();
      first_keys = nullptr;
      for (const Key& key : keys) press(key);
    }
    return HeadlessPresenter::next_key(timeout_ms);
  }
  std::vector<std::array<uint8_t, platform::kTextScreenBytes>> screens;
  std::function<std::vector<Key>()> first_keys;
};

// Down presses that bring the selection from the first entry to `name`.
std::vector<Key> downs_to(const std::string& name) {
  std::vector<Key> keys;
  for (int i = 0; i < shell::catalogue.ansisindir && name != shell::catalogue.ANSi[i].filename; ++i)
    keys.push_back(extended_key(scan::kDown));
  return keys;
}

std::string text_at(const std::array<uint8_t, platform::kTextScreenBytes>& screen, int col, int row,
                    int length) {
  std::string text;
  for (int i = 0; i < length; ++i) text += static_cast<char>(screen[platform::text_offset(col - 1 + i, row - 1)]);
  return text;
}
uint8_t attribute_at(const std::array<uint8_t, platform::kTextScreenBytes>& screen, int col, int row) {
  return screen[platform::text_offset(col - 1, row - 1) + 1];
}

// The whole program from a fresh start on `keys`, then Esc.
int run_menu(KeyWatcher& watcher, std::vector<Key> keys) {
  keys.push_back(character_key(27));
  for (const Key& key : keys) watcher.press(key);
  return platform::run_program(watcher, app::start_fresh, shell::main);
}

class Menu : public ::testing::Test {
 protected:
  Menu() { app::start_fresh(); }

  // Art files enough for a catalogue of `count` entries: the colour files
  // that start-up creates are two of them.
  static void make_files(const TempFolder& where, int count) {
    for (int i = 0; i < count - 2; ++i) where.write("F" + std::to_string(100 + i) + ".ANS", "x");
  }
  void make_files(int count) { make_files(folder, count); }

  int run(const std::vector<Key>& keys) { return run_menu(watcher, keys); }

  // The screen when the program asked for key number `n` (0: the first).
  const std::array<uint8_t, platform::kTextScreenBytes>& screen(size_t n) const { return watcher.screens.at(n); }
  std::string entry_name(int i) const { return shell::catalogue.ANSi[i].filename; }

  TempFolder folder;
  KeyWatcher watcher;
};

TEST_F(Menu, StartsWithTheFirstEntryAndTheFixedSettings) {
  make_files(25);
  ASSERT_EQ(run({}), 0);
  const auto& first = screen(0);
  EXPECT_EQ(text_at(first, 60, 23, 13), std::string(13 - entry_name(0).size(), ' ') + entry_name(0));
  EXPECT_EQ(text_at(first, 60, 24, 3), " 50");
  EXPECT_EQ(text_at(first, 14, 24, 4), "ANSi");
  EXPECT_EQ(text_at(first, 14, 25, 4), "SHOW");
  EXPECT_EQ(attribute_at(first, 60, 23), 0x0F);
  for (int row = 11; row <= 20; ++row) {
    EXPECT_EQ(text_at(first, 6, row, 12), std::string(12 - entry_name(row - 11).size(), ' ') + entry_name(row - 11));
    EXPECT_EQ(attribute_at(first, 17, row), row == 11 ? 0x0F : 0x08) << row;
  }
}

TEST_F(Menu, SelectionFollowsTheRulesAndTheWindowFollowsTheSelection) {
  struct Case {
    const char* what;
    std::vector<Key> keys;
    int files;
    int selected, top;
  } cases[] = {
      {"End", {extended_key(scan::kEnd)}, 25, 24, 15},
      {"End PgUp", {extended_key(scan::kEnd), extended_key(scan::kPgUp)}, 25, 14, 14},
      {"End PgUp Up", {extended_key(scan::kEnd), extended_key(scan::kPgUp), extended_key(scan::kUp)}, 25, 13, 13},
      {"End PgUp Up PgDn",
       {extended_key(scan::kEnd), extended_key(scan::kPgUp), extended_key(scan::kUp), extended_key(scan::kPgDn)},
       25, 23, 14},
      {"PgDn from the start", {extended_key(scan::kPgDn)}, 25, 10, 1},
      {"Up on the first", {extended_key(scan::kUp)}, 25, 0, 0},
      {"PgUp on the first", {extended_key(scan::kPgUp)}, 25, 0, 0},
      {"Home", {extended_key(scan::kDown), extended_key(scan::kDown), extended_key(scan::kHome)}, 25, 0, 0},
      {"Down on the last", {extended_key(scan::kEnd), extended_key(scan::kDown)}, 25, 24, 15},
      {"PgDn on the last", {extended_key(scan::kEnd), extended_key(scan::kPgDn)}, 25, 24, 15},
      {"\"P\" is Down", {character_key('P')}, 25, 1, 0},
      {"\"Q\" is PgDn", {character_key('Q')}, 25, 10, 1},
      {"\"O\" is End", {character_key('O')}, 25, 24, 15},
      {"\"G\" is Home, \"H\" is Up", {character_key('Q'), character_key('H'), character_key('G')}, 25, 0, 0},
      {"\"p\" and \"q\" do nothing", {character_key('p'), character_key('q')}, 25, 0, 0},
      {"Left and Right do nothing", {extended_key(scan::kLeft), extended_key(scan::kRight)}, 25, 0, 0},
      {"End with four entries", {extended_key(scan::kEnd)}, 4, 3, 0},
      {"PgDn with four entries", {extended_key(scan::kPgDn)}, 4, 3, 0},
  };
  for (const Case& c : cases) {
    TempFolder files;
    make_files(files, c.files);
    KeyWatcher run_watcher;
    ASSERT_EQ(run_menu(run_watcher, c.keys), 0) << c.what;
    ASSERT_EQ(shell::catalogue.ansisindir, c.files) << c.what;
    EXPECT_EQ(shell::menu().ansion, c.selected) << c.what;
    EXPECT_EQ(shell::menu().ansitop, c.top) << c.what;
    // What the person sees on the last menu screen: the ten entries from
    // the window's top, the selected one in white.
    const auto& shown = run_watcher.screens.back();
    for (int row = 11; row <= 20 && row - 11 + c.top < c.files; ++row) {
      const std::string name = shell::catalogue.ANSi[row - 11 + c.top].filename;
      EXPECT_EQ(text_at(shown, 6, row, 12), std::string(12 - name.size(), ' ') + name) << c.what << " row " << row;
      EXPECT_EQ(attribute_at(shown, 17, row), row - 11 + c.top == c.selected ? 0x0F : 0x08) << c.what;
    }
  }
}

// A folder of 460 files (458 and the two colour files) is listed 200 at a
// time: Right and Left list the next and the previous 200, Down and PgDn
// on the last entry go on to the next 200, Up and PgUp on the first back,
// and the row below the list box tells which files are listed.
TEST_F(Menu, MoreThanTwoHundredFilesAreListedTwoHundredAtATime) {
  const auto right = extended_key(scan::kRight), left = extended_key(scan::kLeft);
  const auto down = extended_key(scan::kDown), up = extended_key(scan::kUp);
  const auto pg_dn = extended_key(scan::kPgDn), pg_up = extended_key(scan::kPgUp);
  const auto end = extended_key(scan::kEnd), home = extended_key(scan::kHome);
  struct Case {
    const char* what;
    std::vector<Key> keys;
    int first, selected, top;
  } cases[] = {
      {"start", {}, 0, 0, 0},
      {"Right", {right}, 200, 0, 0},
      {"Right keeps the row", {down, down, down, right}, 200, 3, 0},
      {"Right twice", {right, right}, 400, 0, 0},
      {"Right past the last 200", {right, right, right}, 400, 0, 0},
      {"Right on fewer files than the row", {end, right, right}, 400, 59, 50},
      {"Right then Left", {right, left}, 0, 0, 0},
      {"Left on the first 200", {left}, 0, 0, 0},
      {"\"M\" is Right, \"K\" is Left", {character_key('M'), character_key('M'), character_key('K')}, 200, 0, 0},
      {"Down on the last entry", {end, down}, 200, 0, 0},
      {"PgDn on the last entry", {end, pg_dn}, 200, 0, 0},
      {"PgDn up to the last entry and past it", std::vector<Key>(21, pg_dn), 200, 0, 0},
      {"Up on the first entry", {right, up}, 0, 199, 190},
      {"PgUp on the first entry", {right, right, pg_up}, 200, 199, 190},
      {"Up on the first of the first 200", {up}, 0, 0, 0},
      {"Down on the last of the last 200", {right, right, end, down}, 400, 59, 50},
      {"Home and End stay in the 200", {right, end, home}, 200, 0, 0},
  };
  const std::vector<std::string> shown_text = {"Files 1-200 of 460", "Files 201-400 of 460", "Files 401-460 of 460"};
  for (const Case& c : cases) {
    TempFolder files;
    make_files(files, 460);
    KeyWatcher run_watcher;
    ASSERT_EQ(run_menu(run_watcher, c.keys), 0) << c.what;
    ASSERT_EQ(shell::files_found(), 460) << c.what;
    EXPECT_EQ(shell::first_listed(), c.first) << c.what;
    EXPECT_EQ(shell::menu().ansion, c.selected) << c.what;
    EXPECT_EQ(shell::menu().ansitop, c.top) << c.what;
    // The screen of the last key read: the entries from the window's top,
    // the selected one in white, and which files are listed below the box.
    const auto& shown = run_watcher.screens.back();
    for (int row = 11; row <= 20 && row - 11 + c.top < shell::catalogue.ansisindir; ++row) {
      const std::string name = shell::catalogue.ANSi[row - 11 + c.top].filename;
      // By name: the two colour files first, then the art files.
      const int file = c.first + row - 11 + c.top;
      EXPECT_EQ(name, file == 0 ? "DASK.CP" : file == 1 ? "DASK.PAL" : "F" + std::to_string(100 + file - 2) + ".ANS")
          << c.what << " row " << row;
      EXPECT_EQ(text_at(shown, 6, row, 12), std::string(12 - name.size(), ' ') + name) << c.what << " row " << row;
      EXPECT_EQ(attribute_at(shown, 17, row), row - 11 + c.top == c.selected ? 0x0F : 0x08) << c.what;
    }
    const std::string listed = shown_text[static_cast<size_t>(c.first / 200)];
    EXPECT_EQ(text_at(shown, 41, 22, 39), "[LEFT/RIGHT] " + listed + std::string(26 - listed.size(), ' ')) << c.what;
    EXPECT_EQ(attribute_at(shown, 41, 22), 0x08) << c.what;
    EXPECT_EQ(attribute_at(shown, 42, 22), 0x0F) << c.what;
    EXPECT_EQ(attribute_at(shown, 54, 22), 0x0F) << c.what;
  }
}

// With 200 files or fewer the row below the list box stays the title
// screen's.
TEST_F(Menu, TwoHundredFilesAreAllListedAtOnce) {
  make_files(200);
  ASSERT_EQ(run({extended_key(scan::kEnd), extended_key(scan::kDown), extended_key(scan::kRight)}), 0);
  EXPECT_EQ(shell::menu().ansion, 199);
  EXPECT_EQ(shell::first_listed(), 0);
  for (const auto& shown : watcher.screens)
    for (int col = 1; col <= 80; ++col)
      EXPECT_EQ(shown[platform::text_offset(col - 1, 21)], shell::HEADER[platform::text_offset(col - 1, 21)]) << col;
}

TEST_F(Menu, RowsPastTheLastEntryPrintBlanksAndKeepTheRest) {
  make_files(4);
  ASSERT_EQ(run({}), 0);
  const auto& shown = screen(0);
  // Columns 6 to 74 are the list's: name, title and author all blank.
  for (int row = 15; row <= 20; ++row) EXPECT_EQ(text_at(shown, 6, row, 69), std::string(69, ' ')) << row;
  // Row 15 held the progress bar's second row, green blocks from column 8
  // to 68; the blank title and author go over it in the list's dark grey.
  EXPECT_EQ(shown[platform::text_offset(19, 14)], ' ');
  EXPECT_EQ(shown[platform::text_offset(67, 14)], ' ');
  EXPECT_EQ(attribute_at(shown, 20, 15), 0x08);
  EXPECT_EQ(attribute_at(shown, 68, 15), 0x08);
  // Either side of those columns the title screen stays.
  for (int row = 15; row <= 20; ++row)
    for (int col : {1, 5, 75, 80})
      for (int byte = 0; byte < 2; ++byte)
        EXPECT_EQ(shown[platform::text_offset(col - 1, row - 1) + byte],
                  shell::HEADER[platform::text_offset(col - 1, row - 1) + byte])
            << "row " << row << ", column " << col;
}

TEST_F(Menu, SettingsChangeWithinTheirRanges) {
  struct Case {
    const char* what;
    std::vector<Key> keys;
    int col, row;
    std::string shown;
  };
  std::vector<Key> plus_fifty(50, character_key('+')), minus_fifty_one(51, character_key('-'));
  std::vector<Key> alt_x_fifty_one(51, extended_key(45));
  const Case cases[] = {
      {"+ stops at 99", plus_fifty, 60, 24, " 99"},
      {"- stops at 0", minus_fifty_one, 60, 24, "  0"},
      {"Alt+X is -", alt_x_fifty_one, 60, 24, "  0"},
      {"F2 once", {extended_key(scan::kF2)}, 14, 24, "XGA "},
      {"F2 twice", {extended_key(scan::kF2), extended_key(scan::kF2)}, 14, 24, "ANSi"},
      {"\"<\" is F2", {character_key('<')}, 14, 24, "XGA "},
      {"F3 once", {extended_key(scan::kF3)}, 14, 25, "READ"},
      {"F3 twice", {extended_key(scan::kF3), extended_key(scan::kF3)}, 14, 25, "SHOW"},
      {"\"=\" is F3", {character_key('=')}, 14, 25, "READ"},
  };
  for (const Case& c : cases) {
    TempFolder files;
    files.write("ONE.ANS", "x");
    KeyWatcher run_watcher;
    ASSERT_EQ(run_menu(run_watcher, c.keys), 0) << c.what;
    EXPECT_EQ(text_at(run_watcher.screens.back(), c.col, c.row, static_cast<int>(c.shown.size())), c.shown)
        << c.what;
  }
}

TEST_F(Menu, HelpAndNoteScreensStayUntilAKey) {
  struct Case {
    const char* what;
    Key key;
    const uint8_t* image;
  } cases[] = {
      {"F1", extended_key(scan::kF1), shell::HELP},       {"\";\"", character_key(';'), shell::HELP},
      {"F4", extended_key(scan::kF4), shell::HIDDEN},     {"F7", extended_key(scan::kF7), shell::HIDDEN},
      {"\"A\" like F7", character_key('A'), shell::HIDDEN}, {"F10", extended_key(scan::kF10), shell::HIDDEN},
      {"F11", extended_key(scan::kF11), shell::HIDDEN},   {"F12", extended_key(scan::kF12), shell::HIDDEN},
  };
  for (const Case& c : cases) {
    TempFolder files;
    files.write("ONE.ANS", "x");
    KeyWatcher run_watcher;
    // The screen, then an extended key to close it, then Esc in the list.
    ASSERT_EQ(run_menu(run_watcher, {c.key, extended_key(scan::kDown)}), 0) << c.what;
    ASSERT_EQ(run_watcher.screens.size(), 3u) << c.what;
    EXPECT_TRUE(std::equal(c.image, c.image + platform::kTextScreenBytes, run_watcher.screens[1].begin()))
        << c.what;
    EXPECT_EQ(run_watcher.screens[2], run_watcher.screens[0]) << c.what;  // the list is back
  }
}

TEST_F(Menu, EscOnTheHelpScreenEndsTheProgram) {
  make_files(3);
  watcher.press({extended_key(scan::kF1), character_key(27), character_key('x')});
  ASSERT_EQ(platform::run_program(watcher, app::start_fresh, shell::main), 0);
  EXPECT_EQ(watcher.keys_left(), 1u);  // nothing read after that Esc
  EXPECT_NE(platform::standard_output().find("Dask View"), std::string::npos);
  // The exit sequence cleared the screen and shows the cursor again.
  EXPECT_TRUE(platform::machine().cursor_visible);
}

// A stand-in SB on PATH, so that the program finds a command to start; the
// headless presenter records it instead of running it.
class Viewing : public Menu {
 protected:
  Viewing() {
    const char* old_path = ::getenv("PATH");
    saved_path_ = old_path ? old_path : "";
    std::filesystem::create_directory(bin.path() / "bin");
    bin.write("bin/SB", "#!/bin/sh\n");
    std::filesystem::permissions(bin.path() / "bin/SB", std::filesystem::perms::owner_all);
    std::filesystem::current_path(folder.path());
  }
  ~Viewing() override { ::setenv("PATH", saved_path_.c_str(), 1); }

  void set_path(const std::string& path) { ::setenv("PATH", path.c_str(), 1); }
  std::string sb_path() const { return (bin.path() / "bin/SB").string(); }

  TempFolder bin;
  std::string saved_path_;
};

TEST_F(Viewing, EnterHandsTheFileModeAndSpeedToSb) {
  set_path((bin.path() / "bin").string() + ":/usr/bin:/bin");
  folder.write("NIGHT.ANS", "x");
  std::vector<Key> keys = {character_key(13), extended_key(scan::kF3)};
  keys.insert(keys.end(), 50, character_key('-'));
  keys.push_back(character_key(13));
  keys.push_back(extended_key(scan::kF2));  // XGA: no viewer started
  keys.push_back(character_key(13));
  // The view drops what was typed ahead of it: these two come when they are
  // waited for, one to end the view and one to leave.
  watcher.press_after_looks(1 << 30, character_key(' '));
  watcher.press_after_looks(1 << 30, character_key(27));
  watcher.first_keys = [keys] {
    std::vector<Key> all = downs_to("NIGHT.ANS");
    all.insert(all.end(), keys.begin(), keys.end());
    return all;
  };
  ASSERT_EQ(platform::run_program(watcher, app::start_fresh, shell::main), 0);
  ASSERT_EQ(watcher.commands().size(), 2u);
  EXPECT_EQ(watcher.commands()[0].path, sb_path());
  EXPECT_EQ(watcher.commands()[0].argv, (std::vector<std::string>{"SB", "--", "NIGHT.ANS", "SHOW", "50"}));
  EXPECT_EQ(watcher.commands()[1].argv, (std::vector<std::string>{"SB", "--", "NIGHT.ANS", "READ", "0"}));
}

// What the viewer's first run deletes from the folder, as a person might
// while it shows.
std::string goes_while_viewing;

TEST_F(Viewing, AFileWhoseAliasTheFolderChangedUnderIsHandedOnByItsRealName) {
  set_path((bin.path() / "bin").string() + ":/usr/bin:/bin");
  folder.write("long name a.ans", "a");
  folder.write("long name b.ans", "b");
  // The first of the two in the folder's order is LONGNA~1.ANS.
  const std::vector<std::string> order = dask_test::listed_order(folder.path());
  const std::string first = order.at(0), second = order.at(1);
  goes_while_viewing = first;
  watcher.set_command_action([](const platform::HeadlessPresenter::Command&) {
    std::filesystem::remove(goes_while_viewing);
    return 0;
  });
  watcher.first_keys = [] {
    std::vector<Key> keys = downs_to("LONGNA~2.ANS");
    keys.push_back(character_key(13));
    keys.push_back(character_key(13));
    keys.push_back(extended_key(scan::kHome));
    for (const Key& key : downs_to("LONGNA~1.ANS")) keys.push_back(key);
    keys.push_back(character_key(13));
    keys.push_back(character_key(27));
    return keys;
  };
  ASSERT_EQ(platform::run_program(watcher, app::start_fresh, shell::main), 0);
  ASSERT_EQ(watcher.commands().size(), 3u);
  // While the folder is as it was, the alias; once the first file has gone,
  // a fresh listing would give LONGNA~1.ANS to the second: the real names.
  EXPECT_EQ(watcher.commands()[0].argv, (std::vector<std::string>{"SB", "--", "LONGNA~2.ANS", "SHOW", "50"}));
  EXPECT_EQ(watcher.commands()[1].argv, (std::vector<std::string>{"SB", "--", "./" + second, "SHOW", "50"}));
  EXPECT_EQ(watcher.commands()[2].argv, (std::vector<std::string>{"SB", "--", "./" + first, "SHOW", "50"}));
}

TEST_F(Viewing, SbInTheArtFolderIsNeverRun) {
  folder.write("NIGHT.ANS", "x");
  folder.write("SB", "#!/bin/sh\ntouch ran\n");
  std::filesystem::permissions(folder.path() / "SB", std::filesystem::perms::owner_all);
  for (const char* path : {".:/usr/bin:/bin", ":/usr/bin", "/usr/bin:"}) {
    set_path(path);
    KeyWatcher run_watcher;
    ASSERT_EQ(run_menu(run_watcher, {character_key(13)}), 0);
    EXPECT_TRUE(run_watcher.commands().empty()) << "PATH " << path;
  }
}

TEST_F(Viewing, TheScreenComesBackAfterTheViewer) {
  set_path((bin.path() / "bin").string());
  folder.write("NIGHT.ANS", "x");
  // The viewer scribbles over the screen; the menu puts its own back.
  watcher.set_command_action([](const platform::HeadlessPresenter::Command&) {
    platform::machine().text.fill(0x41);
    return 0;
  });
  ASSERT_EQ(run({character_key(13)}), 0);
  ASSERT_EQ(watcher.screens.size(), 2u);
  EXPECT_EQ(watcher.screens[1], watcher.screens[0]);
}

// A folder with no plain file and no way to write the colour files: the
// menu has nothing to select or view, and Esc still leaves in order.
TEST_F(Menu, EmptyFolderGivesAMenuWithNothingToSelect) {
  std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_all | std::filesystem::perms::others_read |
                                                  std::filesystem::perms::others_exec);
  const auto result = dask_test::run_as_nobody([](std::string& output) {
    KeyWatcher run_watcher;
    const int status = run_menu(run_watcher, {extended_key(scan::kDown), extended_key(scan::kEnd),
                                              extended_key(scan::kPgUp), character_key(13), character_key('+')});
    if (shell::catalogue.ansisindir != 0 || shell::menu().ansion != 0 || shell::menu().ansitop != 0 ||
        !run_watcher.commands().empty())
      return 10;
    output = text_at(run_watcher.screens.back(), 6, 11, 14) + "|" + text_at(run_watcher.screens.back(), 60, 24, 3) +
             "|" + platform::standard_output();
    return status;
  });
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.output.substr(0, 19), std::string(14, ' ') + "| 51|");
  EXPECT_NE(result.output.find("Dask View"), std::string::npos);
}

}  // namespace
