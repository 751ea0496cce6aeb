// Dask View on the terminal it is started in, or in a window of its own.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "reset/start_fresh.h"
#include "pc/pack_folder.h"
#include "host/command_path.h"
#include "presenters/terminal/run_on_terminal.h"
#include "host/visible_text.h"
#include "presenters/window/run_in_window.h"
#include "shell/menu.h"
#include "xga/vga/colour_file_writers.h"

namespace {

// The pack browsed in place of a folder, by its name in the folder that
// holds it; empty for a folder.
struct {
  std::string pack;
} browsing;

// The colour files stay the folder's, whatever the pack holds.
constexpr std::string_view kFolderFiles[] = {vga::kPaletteFile, vga::kPartitionFile};

void browse_pack_or_folder() {
  if (!browsing.pack.empty()) {
    std::string reason;
    if (!platform::packs::browse(browsing.pack, kFolderFiles, reason)) return;
  }
  shell::main();
}

// Splits "art/PACK.ZIP" into the folder "art" and the name "PACK.ZIP".
void split_pack_path(const std::string& path, std::string& folder, std::string& name) {
  const auto slash = path.rfind('/');
  folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  name = slash == std::string::npos ? path : path.substr(slash + 1);
}

// The mode and speed the menu starts with, what Enter hands SB until F3,
// + or - change them.
constexpr const char* kFirstMode = "SHOW";
constexpr const char* kFirstSpeed = "50";

// A FILE that is neither a folder nor a pack is shown by SB, found as the
// browser finds it (along PATH only). Someone who names one file wants to
// see it: SB shows it in READ, its first screen at once, where SHOW at the
// menu's first speed would take half a minute to bring a 58 KB file in.
// --show plays it as Enter in the list would, with the browser's first
// mode and speed. daskview has nothing left to do, so SB takes its place
// and its exit status is daskview's.
int view_in_sb(const app::CommandLine& line) {
  const std::string sb = platform::process::find_on_path("SB");
  if (sb.empty()) {
    std::fprintf(stderr, "daskview: cannot show \"%s\": SB is not found along PATH\n",
                 platform::visible_text(line.folder).c_str());
    return 1;
  }
  std::vector<const char*> argv = {"SB"};
  if (line.window) argv.push_back("--window");
  if (line.aspect) argv.push_back("--aspect");
  if (!line.font.empty()) argv.insert(argv.end(), {"--font", line.font.c_str()});
  // The name as typed, whatever it begins with.
  argv.insert(argv.end(), {"--", line.folder.c_str(), line.show ? kFirstMode : "READ", kFirstSpeed, nullptr});
  ::execv(sb.c_str(), const_cast<char* const*>(argv.data()));
  std::fprintf(stderr, "daskview: cannot start %s: %s\n", platform::visible_text(sb).c_str(), std::strerror(errno));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const app::CommandLine line = app::parse_command_line(argc, argv);
  switch (line.action) {
    case app::CommandLine::Action::Help: std::fputs(app::help_text(), stdout); return 0;
    case app::CommandLine::Action::Version: std::printf("daskview %s\n", DASK_VERSION); return 0;
    case app::CommandLine::Action::Fail:
      // The message quotes the word it could not take, as it was typed.
      std::fprintf(stderr, "daskview: %s\n", platform::visible_text(line.message).c_str());
      return 2;
    case app::CommandLine::Action::Browse: break;
  }
  // The program works on the folder it runs in, the colour files included,
  // so browsing FOLDER is running in it, and browsing PACK is running in
  // the folder that holds it with the pack's members listed as its files.
  std::string folder = line.folder;
  struct stat info {};
  // --show plays a FILE; a folder or a pack has nothing to play.
  const auto show_refused = [&line](const char* what) {
    std::fprintf(stderr, "daskview: --show goes with a FILE, \"%s\" is %s\n",
                 platform::visible_text(line.folder).c_str(), what);
    return 2;
  };
  const bool stated = !folder.empty() && ::stat(folder.c_str(), &info) == 0;
  const int stat_error = stated ? 0 : errno;
  if (stated && S_ISREG(info.st_mode)) {
    std::string reason;
    split_pack_path(line.folder, folder, browsing.pack);
    const std::unique_ptr<platform::packs::Pack> pack = platform::packs::Pack::open_file(line.folder, reason);
    if (!pack && reason.empty()) return view_in_sb(line);
    if (line.show) return show_refused("a pack");
    if (!pack) {
      std::fprintf(stderr, "daskview: cannot browse \"%s\": %s\n", platform::visible_text(line.folder).c_str(),
                   platform::visible_text(reason).c_str());
      return 2;
    }
    // What can be read of a damaged pack is listed; what cannot, said
    // here, stands above the browser once the terminal is given back.
    if (!pack->listing().damage.empty())
      std::fprintf(stderr, "daskview: \"%s\" is damaged after %zu members: %s\n",
                   platform::visible_text(line.folder).c_str(), pack->listing().members.size(),
                   platform::visible_text(pack->listing().damage).c_str());
    if (!pack->listing().refused.empty())
      std::fprintf(stderr, "daskview: \"%s\" is refused: %s\n", platform::visible_text(line.folder).c_str(),
                   pack->listing().refused.c_str());
  }
  if (line.show && browsing.pack.empty()) {
    if (S_ISDIR(info.st_mode)) return show_refused("a folder");
    std::fprintf(stderr, "daskview: cannot show \"%s\": %s\n", platform::visible_text(line.folder).c_str(),
                 std::strerror(stat_error));
    return 2;
  }
  if (!folder.empty() && ::chdir(folder.c_str()) != 0) {
    std::fprintf(stderr, "daskview: cannot browse \"%s\": %s\n", platform::visible_text(line.folder).c_str(),
                 std::strerror(errno));
    return 2;
  }
  if (line.window)
    return platform::run_in_window(app::start_fresh, browse_pack_or_folder, line.aspect, line.font.c_str(), "daskview",
                                   "Dask View");
  return platform::run_on_terminal(app::start_fresh, browse_pack_or_folder);
}
