// The program's folders stand in layers: shell and sb on top, then vga, then
// ansi and sauce, then platform. A file includes only from its own folder
// and the layers below, and a unit never includes what only presenters and
// the programs' entries use. This reads every source file of the tree.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Higher numbers stand higher. Folders of the same height know nothing of
// each other. app/ holds the programs' entries, above every unit; tools/,
// tests/, bench/ and fuzz/ are not checked.
const std::map<std::string, int> kLayer = {
    {"platform", 0}, {"ansi", 1}, {"sauce", 1}, {"vga", 2}, {"shell", 3}, {"sb", 3}, {"app", 4},
};
constexpr int kEntries = 4;

// What runs the program rather than what the program uses: the presenters,
// their interface, and the runner's and spawner's headers.
bool is_presenter_side(const std::string& included) {
  return included.starts_with("platform/terminal/") || included.starts_with("platform/headless/") ||
         included.starts_with("platform/window/") || included == "platform/presenter.h" || included == "platform/run_program.h" ||
         included == "platform/spawn.h";
}

std::string top_folder(const std::string& path) { return path.substr(0, path.find('/')); }

// Why `file` (a path from the tree's root) may not include `included`, or
// nothing when it may.
std::optional<std::string> fault_of(const std::string& file, const std::string& included) {
  const auto own = kLayer.find(top_folder(file));
  if (own == kLayer.end()) return std::nullopt;
  const std::string& own_folder = own->first;
  if (own_folder != "platform" && own->second < kEntries && is_presenter_side(included))
    return "a unit includes a presenter's header";
  // The platform's services know the presenter only by its interface.
  const auto in_a_presenter = [](const std::string& path) {
    return path.starts_with("platform/terminal/") || path.starts_with("platform/headless/") ||
           path.starts_with("platform/window/");
  };
  if (own_folder == "platform" && !in_a_presenter(file) && in_a_presenter(included))
    return "a platform service includes a presenter";
  const auto other = kLayer.find(top_folder(included));
  if (other == kLayer.end() || other->first == own_folder) return std::nullopt;
  if (other->second > own->second) return "a lower folder includes a higher one";
  if (other->second == own->second) return "a folder includes one of its own height";
  return std::nullopt;
}

std::vector<std::string> includes_of(const fs::path& file) {
  static const std::regex include_line(R"re(^\s*#\s*include\s*"([^"]+)")re");
  std::vector<std::string> included;
  std::ifstream in(file);
  std::smatch match;
  for (std::string line; std::getline(in, line);)
    if (std::regex_search(line, match, include_line)) included.push_back(match[1].str());
  return included;
}

// Every fault of the tree below `root`, as "file: #include \"x\": why".
// A unit's includes are followed through the tree's headers, so that a
// presenter's header reached through another (as platform/program.h once
// brought in the Presenter class) counts too.
std::vector<std::string> faults_below(const fs::path& root) {
  std::vector<std::string> faults;
  for (const auto& [folder, layer] : kLayer) {
    if (!fs::is_directory(root / folder)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      const std::string extension = entry.path().extension();
      if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
      const std::string file = fs::relative(entry.path(), root).generic_string();
      std::vector<std::string> to_read = {file};
      std::set<std::string> seen = {file};
      while (!to_read.empty()) {
        const std::string reading = to_read.back();
        to_read.pop_back();
        for (const std::string& included : includes_of(root / reading)) {
          if (reading != file && !is_presenter_side(included)) {
            if (fs::is_regular_file(root / included) && seen.insert(included).second) to_read.push_back(included);
            continue;
          }
          if (const auto why = fault_of(file, included)) {
            faults.push_back(file + ": #include \"" + included + "\"" +
                             (reading == file ? "" : " (through " + reading + ")") + ": " + *why);
          } else if (fs::is_regular_file(root / included) && seen.insert(included).second) {
            to_read.push_back(included);
          }
        }
      }
    }
  }
  std::sort(faults.begin(), faults.end());
  return faults;
}

TEST(IncludeLayers, TheSourceTreeKeepsThem) {
  EXPECT_EQ(faults_below(DASK_SOURCE_DIR), std::vector<std::string>{});
}

TEST(IncludeLayers, EachKindOfFaultIsFound) {
  struct Case {
    const char* file;
    const char* included;
    bool fault;
  };
  const Case cases[] = {
      {"shell/menu.cpp", "vga/show_vga.h", false},
      {"shell/menu.cpp", "platform/program.h", false},
      {"shell/menu.cpp", "platform/process.h", false},
      {"vga/show_vga.cpp", "ansi/ansi.h", false},
      {"sb/viewer.cpp", "sauce/sauce.h", false},
      {"platform/terminal/key_input.cpp", "platform/program.h", false},
      {"platform/process.cpp", "platform/presenter.h", false},
      {"platform/terminal/lend_terminal.cpp", "platform/spawn.h", false},
      {"app/sb.cpp", "platform/terminal/run_on_terminal.h", false},
      {"app/sb.cpp", "platform/window/run_in_window.h", false},
      {"platform/window/window_presenter.cpp", "platform/spawn.h", false},
      {"sb/viewer.cpp", "platform/window/window_presenter.h", true},
      {"platform/keyboard.cpp", "platform/window/window_keys.h", true},
      {"tests/shell/menu_test.cpp", "platform/run_program.h", false},
      {"sb/viewer.cpp", "platform/terminal/run_on_terminal.h", true},
      {"shell/menu.cpp", "platform/headless/headless_presenter.h", true},
      {"vga/show_vga.cpp", "platform/presenter.h", true},
      {"ansi/ansi.cpp", "platform/run_program.h", true},
      {"sauce/sauce.cpp", "platform/spawn.h", true},
      {"platform/console.cpp", "platform/terminal/text_screen.h", true},
      {"platform/dos.cpp", "ansi/ansi.h", true},
      {"platform/terminal/text_screen.cpp", "vga/colour_tables.h", true},
      {"ansi/ansi.cpp", "vga/vga_output.h", true},
      {"sauce/sauce.cpp", "sb/viewer.h", true},
      {"vga/shade.cpp", "shell/menu.h", true},
      {"shell/menu.cpp", "sb/viewer.h", true},
      {"ansi/ansi.cpp", "sauce/sauce.h", true},
      {"shell/catalogue.cpp", "app/start_fresh.h", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(fault_of(c.file, c.included).has_value(), c.fault) << c.file << " including " << c.included;
}

TEST(IncludeLayers, TheScanReadsEveryIncludeLineOfEveryUnitFile) {
  const dask_test::TempFolder tree;
  fs::create_directories(tree.path() / "vga" / "deep");
  tree.write("vga/deep/inner.h", "#pragma once\n  #  include \"shell/menu.h\"  // spaced\n");
  tree.write("vga/fine.cpp", "#include \"ansi/ansi.h\"\n#include <vector>\n// #include \"sb/viewer.h\" was here\n");
  tree.write("vga/notes.txt", "#include \"shell/menu.h\"\n");
  // A presenter's header two steps away.
  fs::create_directories(tree.path() / "platform");
  tree.write("platform/program.h", "#include \"platform/machine.h\"\n#include \"platform/presenter.h\"\n");
  tree.write("platform/machine.h", "#pragma once\n");
  tree.write("vga/uses_program.cpp", "#include \"vga/fine.cpp\"\n#include \"platform/program.h\"\n");
  EXPECT_EQ(faults_below(tree.path()),
            (std::vector<std::string>{
                "vga/deep/inner.h: #include \"shell/menu.h\": a lower folder includes a higher one",
                "vga/uses_program.cpp: #include \"platform/presenter.h\" (through platform/program.h): a unit "
                "includes a presenter's header",
            }));
}

}  // namespace
