#include "app/command_line.h"

#include <string_view>

namespace app {
namespace {

constexpr const char* kUsage = "usage: daskview [--window [--aspect]] [FOLDER | PACK], daskview --help, daskview --version";

CommandLine failure(const std::string& problem) {
  CommandLine line;
  line.message = problem + " (" + kUsage + ")";
  return line;
}

CommandLine answer(CommandLine::Action action) {
  CommandLine line;
  line.action = action;
  return line;
}

}  // namespace

CommandLine parse_command_line(int argc, const char* const* argv) {
  CommandLine line;
  line.action = CommandLine::Action::Browse;
  bool options_ended = false;
  bool folder_given = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    if (!options_ended && word == "--") {
      options_ended = true;
      continue;
    }
    // A lone "-" is not an option anywhere else either; it names no folder
    // here, as there is no standard input to browse.
    if (!options_ended && word.starts_with('-')) {
      if (word == "--help" && argc == 2) return answer(CommandLine::Action::Help);
      if (word == "--version" && argc == 2) return answer(CommandLine::Action::Version);
      if (word == "--window") {
        line.window = true;
        continue;
      }
      if (word == "--aspect") {
        line.aspect = true;
        continue;
      }
      if (word == "--help" || word == "--version")
        return failure(std::string(word) + " takes nothing else");
      return failure("unknown option \"" + std::string(word) + "\"");
    }
    if (folder_given) return failure("one folder at most, \"" + std::string(word) + "\" is a second");
    if (word.empty()) return failure("the folder name is empty");
    line.folder = word;
    folder_given = true;
  }
  // The terminal's picture already keeps the 4:3 of the monitor.
  if (line.aspect && !line.window) return failure("--aspect goes with --window");
  return line;
}

const char* help_text() {
  return "Usage: daskview [--window [--aspect]] [FOLDER | PACK]\n"
         "Dask View browses a folder of ANSI and ASCII art (the current folder, or\n"
         "FOLDER): it lists every plain file with the title and author of its SAUCE\n"
         "record and shows the chosen one through the viewer SB or as a 320 x 200\n"
         "miniature of its own (XGA). A PACK (a ZIP, RAR, 7z, LHA or other archive)\n"
         "is browsed as the folder of its files, without unpacking it.\n"
         "Keys: Up/Down, PgUp/PgDn, Home/End move through the list; Enter views\n"
         "      the file; F1 help; F2 resolution ANSi (SB) or XGA; F3 SB's mode\n"
         "      SHOW or READ; + and - SB's speed (0-99); Esc leaves.\n"
         "      Ctrl+C does not end the program: Esc does.\n"
         "Files: DASK.PAL (the palette) and DASK.CP (the blended shades) in the\n"
         "      folder browsed (for a PACK, the folder that holds it), created at\n"
         "      the first start, rewritten at every exit.\n"
         "SB is looked up along PATH only, never in the folder browsed.\n"
         "The terminal must be at least 80 x 24 (80 x 25 shows the whole screen).\n"
         "  --window   in a window of its own (SB too) rather than on the terminal:\n"
         "             the VGA's 720 x 400 text and 320 x 200 pictures at the largest\n"
         "             whole-number scale that fits, in square pixels; closing the\n"
         "             window is Esc at every level. Needs a display.\n"
         "  --aspect   with --window: the monitor's 4:3 shape instead\n"
         "  --help     this text\n"
         "  --version  the version\n";
}

}  // namespace app
