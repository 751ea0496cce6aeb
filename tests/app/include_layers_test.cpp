// The program's folders stand in layers (docs/ARCHITECTURE.md draws them):
// the fonts at the bottom, then the host's services, the emulated PC over
// them and its state as pixels, then the art formats and the XGA view's
// interpreter, then the rest of the XGA view, then the browser's shell and
// the viewer SB, then the one reset of them all, then daskview-shot's
// pictures, then the programs' entries. A file includes only from its own
// folder and the layers below. The presenters and the picture writers
// stand beside the units: they show or write the PC's state and include
// only the platform (host, PC, pixels) and the fonts, and no unit ever
// includes one of them. Within a folder the files stand in layers too: no
// two of them (a header and its .cpp count as one) include each other,
// round however many others. This reads every source file of the tree.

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
// each other. app/ holds the programs' entries, above every unit; tools/
// (the build's own programs), tests/, bench/ and fuzz/ are not checked.
const std::map<std::string, int> kLayer = {
    {"fonts", 0},      {"host", 1},     {"pc", 2},      {"render", 3}, {"formats", 4}, {"xga/ansi", 4},
    {"xga/vga", 5},    {"shell", 6},    {"sb", 6},      {"reset", 7},  {"shot", 8},    {"app", 9},
    {"presenters", 4}, {"pictures", 4},
};

// The platform under the units: the host's services, the emulated PC over
// them, and the PC's state as pixels.
bool is_platform(const std::string& folder) { return folder == "host" || folder == "pc" || folder == "render"; }

bool is_a_presenter(const std::string& path) { return path.starts_with("presenters/"); }

// What runs the program rather than what the program uses: the presenters,
// their interface, and the runner's and spawner's headers.
bool is_presenter_side(const std::string& included) {
  return is_a_presenter(included) || included == "pc/presenter.h" || included == "pc/run_program.h" ||
         included == "host/spawn.h";
}

// The folder a path stands in, as kLayer names it: xga/ holds two units.
std::string top_folder(const std::string& path) {
  const std::string top = path.substr(0, path.find('/'));
  if (top != "xga") return top;
  const auto second = path.find('/', top.size() + 1);
  return second == std::string::npos ? top : path.substr(0, second);
}

// Why `file` (a path from the tree's root) may not include `included`, or
// nothing when it may.
std::optional<std::string> fault_of(const std::string& file, const std::string& included) {
  const auto own = kLayer.find(top_folder(file));
  if (own == kLayer.end()) return std::nullopt;
  const std::string& own_folder = own->first;
  const bool beside_the_units = own_folder == "presenters" || own_folder == "pictures";
  // The programs (their entries, their one reset, and daskview-shot's
  // pictures) install a presenter; nothing below them may know one.
  const bool runs_a_presenter = own_folder == "app" || own_folder == "shot" || own_folder == "reset";
  if (!is_platform(own_folder) && !beside_the_units && !runs_a_presenter && is_presenter_side(included))
    return "a unit includes a presenter's header";
  // The platform's services know the presenter only by its interface.
  if (is_platform(own_folder) && is_a_presenter(included)) return "a platform service includes a presenter";
  // A presenter shows the PC's state and never calls the units.
  if (beside_the_units) {
    const std::string other_folder = top_folder(included);
    if (!is_platform(other_folder) && other_folder != "fonts" && other_folder != own_folder &&
        kLayer.contains(other_folder))
      return own_folder == "presenters" ? "a presenter calls the units" : "a picture writer calls the units";
    return std::nullopt;
  }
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

// Every source file of the folders kLayer names, as a path from the tree's root.
std::vector<std::string> sources_below(const fs::path& root) {
  std::vector<std::string> files;
  for (const auto& [folder, layer] : kLayer) {
    if (!fs::is_directory(root / folder)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      const std::string extension = entry.path().extension();
      if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
      files.push_back(fs::relative(entry.path(), root).generic_string());
    }
  }
  return files;
}

// Every fault of the tree below `root`, as "file: #include \"x\": why".
// A unit's includes are followed through the tree's headers, so that a
// presenter's header reached through another (as pc/program.h once
// brought in the Presenter class) counts too.
std::vector<std::string> faults_below(const fs::path& root) {
  std::vector<std::string> faults;
  for (const std::string& file : sources_below(root)) {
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
  std::sort(faults.begin(), faults.end());
  return faults;
}

// A file and its header as one: "sb/viewer" for sb/viewer.h and
// sb/viewer.cpp.
std::string unit_of(const std::string& path) { return fs::path(path).replace_extension().generic_string(); }

// Every ring of files of one folder that include each other below `root`,
// as "a <-> b" for a pair and "a -> b -> c -> a" for a longer one, from the
// first in name order. A unit stands in a ring with every unit that
// includes it, directly or through others of its folder, and that it
// includes so too (the strongly connected parts of the folder's includes).
std::vector<std::string> rings_below(const fs::path& root) {
  std::map<std::string, std::set<std::string>> includes;  // unit: the units of its folder it includes
  for (const std::string& file : sources_below(root)) {
    const std::string unit = unit_of(file);
    std::set<std::string>& edges = includes[unit];
    for (const std::string& included : includes_of(root / file))
      if (fs::path(included).parent_path() == fs::path(file).parent_path() && unit_of(included) != unit &&
          fs::is_regular_file(root / included))
        edges.insert(unit_of(included));
  }
  // Tarjan's search, in name order, so that each ring is found whole and
  // told the same way every time.
  std::map<std::string, int> index, low;
  std::vector<std::string> stack;
  std::set<std::string> on_stack;
  std::vector<std::string> rings;
  int next = 0;
  const auto search = [&](const auto& self, const std::string& unit) -> void {
    index[unit] = low[unit] = next++;
    stack.push_back(unit);
    on_stack.insert(unit);
    for (const std::string& other : includes[unit]) {
      if (!index.contains(other)) {
        self(self, other);
        low[unit] = std::min(low[unit], low[other]);
      } else if (on_stack.contains(other)) {
        low[unit] = std::min(low[unit], index[other]);
      }
    }
    if (low[unit] != index[unit]) return;
    std::set<std::string> ring;
    std::string popped;
    do {
      popped = stack.back();
      stack.pop_back();
      on_stack.erase(popped);
      ring.insert(popped);
    } while (popped != unit);
    if (ring.size() < 2) return;
    if (ring.size() == 2) {
      rings.push_back(*ring.begin() + " <-> " + *ring.rbegin());
      return;
    }
    // Round the ring from its first unit, each step to the first unit of
    // the ring not passed yet that the one before includes.
    std::string told = *ring.begin();
    std::set<std::string> passed = {*ring.begin()};
    for (std::string at = *ring.begin(); passed.size() < ring.size();) {
      const auto step = std::find_if(includes[at].begin(), includes[at].end(), [&](const std::string& u) {
        return ring.contains(u) && !passed.contains(u);
      });
      if (step == includes[at].end()) break;  // the rest is reached through units passed already
      at = *step;
      passed.insert(at);
      told += " -> " + at;
    }
    rings.push_back(told + " -> " + *ring.begin() + (passed.size() < ring.size() ? " (and others)" : ""));
  };
  for (const auto& [unit, edges] : includes)
    if (!index.contains(unit)) search(search, unit);
  std::sort(rings.begin(), rings.end());
  return rings;
}

TEST(IncludeLayers, TheSourceTreeKeepsThem) {
  EXPECT_EQ(faults_below(DASK_SOURCE_DIR), std::vector<std::string>{});
  EXPECT_EQ(rings_below(DASK_SOURCE_DIR), std::vector<std::string>{}) << "files of one folder include each other";
}

TEST(IncludeLayers, EachRingOfFilesOfOneFolderIsFound) {
  struct File {
    const char* path;
    const char* text;
  };
  struct Case {
    const char* note;
    std::vector<File> files;
    std::vector<std::string> rings;
  };
  const Case cases[] = {
      {"a .cpp and the other's header, both ways",
       {{"sb/page.h", ""},
        {"sb/page.cpp", "#include \"sb/page.h\"\n#include \"sb/viewer.h\"\n"},
        {"sb/viewer.h", ""},
        {"sb/viewer.cpp", "#include \"sb/viewer.h\"\n#include \"sb/page.h\"\n"}},
       {"sb/page <-> sb/viewer"}},
      {"one way only",
       {{"sb/page.h", ""},
        {"sb/viewer.h", ""},
        {"sb/viewer.cpp", "#include \"sb/viewer.h\"\n#include \"sb/page.h\"\n"}},
       {}},
      {"three round, through a header",
       {{"xga/vga/a.h", "#include \"xga/vga/b.h\"\n"},
        {"xga/vga/b.h", ""},
        {"xga/vga/b.cpp", "#include \"xga/vga/c.h\"\n"},
        {"xga/vga/c.h", ""},
        {"xga/vga/c.cpp", "#include \"xga/vga/a.h\"\n"}},
       {"xga/vga/a -> xga/vga/b -> xga/vga/c -> xga/vga/a"}},
      {"two folders are no ring",
       {{"xga/ansi/ansi.h", ""},
        {"xga/ansi/ansi.cpp", "#include \"xga/vga/shade.h\"\n"},
        {"xga/vga/shade.h", ""},
        {"xga/vga/shade.cpp", "#include \"xga/ansi/ansi.h\"\n"}},
       {}},
      {"two rings of two folders, each told",
       {{"sb/a.h", "#include \"sb/b.h\"\n"},
        {"sb/b.h", "#include \"sb/a.h\"\n"},
        {"shell/x.cpp", "#include \"shell/y.h\"\n"},
        {"shell/y.h", ""},
        {"shell/y.cpp", "#include \"shell/x.h\"\n"},
        {"shell/x.h", ""}},
       {"sb/a <-> sb/b", "shell/x <-> shell/y"}},
  };
  for (const Case& c : cases) {
    const dask_test::TempFolder tree;
    for (const File& file : c.files) {
      fs::create_directories((tree.path() / file.path).parent_path());
      tree.write(file.path, file.text);
    }
    EXPECT_EQ(rings_below(tree.path()), c.rings) << c.note;
  }
}

TEST(IncludeLayers, EachKindOfFaultIsFound) {
  struct Case {
    const char* file;
    const char* included;
    bool fault;
  };
  const Case cases[] = {
      {"shell/menu.cpp", "xga/vga/show_vga.h", false},
      {"shell/menu.cpp", "pc/program.h", false},
      {"shell/menu.cpp", "pc/process.h", false},
      {"xga/vga/show_vga.cpp", "xga/ansi/ansi.h", false},
      {"sb/viewer.cpp", "formats/sauce.h", false},
      {"presenters/terminal/key_input.cpp", "pc/program.h", false},
      {"pc/process.cpp", "pc/presenter.h", false},
      {"presenters/terminal/lend_terminal.cpp", "host/spawn.h", false},
      {"app/sb.cpp", "presenters/terminal/run_on_terminal.h", false},
      {"app/sb.cpp", "presenters/window/run_in_window.h", false},
      {"presenters/window/window_presenter.cpp", "host/spawn.h", false},
      {"sb/viewer.cpp", "presenters/window/window_presenter.h", true},
      {"pc/keyboard.cpp", "presenters/window/window_keys.h", true},
      {"tests/shell/menu_test.cpp", "pc/run_program.h", false},
      {"sb/viewer.cpp", "presenters/terminal/run_on_terminal.h", true},
      {"shell/menu.cpp", "presenters/headless/headless_presenter.h", true},
      {"xga/vga/show_vga.cpp", "pc/presenter.h", true},
      {"xga/ansi/ansi.cpp", "pc/run_program.h", true},
      {"formats/sauce.cpp", "host/spawn.h", true},
      {"pc/console.cpp", "presenters/terminal/text_screen.h", true},
      {"pc/dos.cpp", "xga/ansi/ansi.h", true},
      {"presenters/terminal/text_screen.cpp", "xga/vga/colour_tables.h", true},
      {"xga/ansi/ansi.cpp", "xga/vga/vga_output.h", true},
      {"formats/sauce.cpp", "sb/viewer.h", true},
      {"xga/vga/shade.cpp", "shell/menu.h", true},
      {"shell/menu.cpp", "sb/viewer.h", true},
      {"xga/ansi/ansi.cpp", "formats/sauce.h", true},
      {"shell/catalogue.cpp", "reset/start_fresh.h", true},
      {"shot/text_shot.cpp", "presenters/headless/unattended_presenter.h", false},
      {"shot/text_shot.cpp", "sb/file_layout.h", false},
      {"sb/viewer.cpp", "shot/text_shot.h", true},
      {"presenters/terminal/text_screen.cpp", "formats/sauce.h", true},
      {"pictures/png_file.cpp", "xga/vga/colour_tables.h", true},
      {"pictures/png_file.cpp", "render/vga_frame.h", false},
      {"formats/font_name.cpp", "fonts/rom_fonts.h", false},
      {"fonts/rom_fonts.cpp", "pc/machine.h", true},
      {"pc/bios_video.cpp", "render/vga_frame.h", true},
      {"host/packs/pack.cpp", "pc/dos_names.h", true},
      {"render/text_picture.cpp", "pc/machine.h", false},
      {"pc/dos.cpp", "host/file_replacement.h", false},
      {"presenters/terminal/text_screen.cpp", "render/vga_frame.h", false},
      {"formats/decode.cpp", "pictures/png_file.h", true},
      {"xga/ansi/ansi.cpp", "formats/sauce.h", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(fault_of(c.file, c.included).has_value(), c.fault) << c.file << " including " << c.included;
}

TEST(IncludeLayers, TheScanReadsEveryIncludeLineOfEveryUnitFile) {
  const dask_test::TempFolder tree;
  fs::create_directories(tree.path() / "xga" / "vga" / "deep");
  tree.write("xga/vga/deep/inner.h", "#pragma once\n  #  include \"shell/menu.h\"  // spaced\n");
  tree.write("xga/vga/fine.cpp", "#include \"xga/ansi/ansi.h\"\n#include <vector>\n// #include \"sb/viewer.h\" was here\n");
  tree.write("xga/vga/notes.txt", "#include \"shell/menu.h\"\n");
  // A presenter's header two steps away.
  fs::create_directories(tree.path() / "pc");
  tree.write("pc/program.h", "#include \"pc/machine.h\"\n#include \"pc/presenter.h\"\n");
  tree.write("pc/machine.h", "#pragma once\n");
  tree.write("xga/vga/uses_program.cpp", "#include \"xga/vga/fine.cpp\"\n#include \"pc/program.h\"\n");
  EXPECT_EQ(faults_below(tree.path()),
            (std::vector<std::string>{
                "xga/vga/deep/inner.h: #include \"shell/menu.h\": a lower folder includes a higher one",
                "xga/vga/uses_program.cpp: #include \"pc/presenter.h\" (through pc/program.h): a unit "
                "includes a presenter's header",
            }));
}

}  // namespace
