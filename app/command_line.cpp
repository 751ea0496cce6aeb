#include "app/command_line.h"

#include <getopt.h>

#include <string_view>
#include <vector>

#include "platform/option_word.h"

namespace app {
namespace {

constexpr const char* kUsage = "Usage: daskview [--window [--aspect]] [FOLDER | PACK | FILE], daskview --help, daskview --version";

enum LongOnly { kHelp = platform::kFirstLongOnly, kVersion, kWindow, kAspect };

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
  std::vector<char*> words = platform::option_words(argc, argv);
  // A lone "-" is not an option anywhere else either; it names no folder
  // here, as there is no standard input to browse. After "--" it is a
  // folder's name like any other.
  for (int i = 1; i < argc && std::string_view(argv[i]) != "--"; ++i)
    if (std::string_view(argv[i]) == "-") return failure("unknown option \"-\"");

  static const option kOptions[] = {{"help", no_argument, nullptr, kHelp},
                                    {"version", no_argument, nullptr, kVersion},
                                    {"window", no_argument, nullptr, kWindow},
                                    {"aspect", no_argument, nullptr, kAspect},
                                    {nullptr, 0, nullptr, 0}};
  CommandLine line;
  line.action = CommandLine::Action::Browse;
  optind = 0;  // a fresh scan: every call is a command line of its own
  opterr = 0;
  for (int option; (option = getopt_long(argc, words.data(), ":h", kOptions, nullptr)) != -1;) {
    switch (option) {
      case 'h':
      case kHelp:
      case kVersion:
        if (const std::string fault = platform::lone_question_fault(option, kHelp, argc, words.data()); !fault.empty())
          return failure(fault);
        return answer(option == kVersion ? CommandLine::Action::Version : CommandLine::Action::Help);
      case kWindow: line.window = true; break;
      case kAspect: line.aspect = true; break;
      default: return failure("unknown option \"" + platform::option_word(words.data(), optind, optopt) + "\"");
    }
  }
  // The options stand anywhere before "--"; the names keep their order.
  if (argc - optind > 1) return failure("one folder at most, \"" + std::string(words[optind + 1]) + "\" is a second");
  if (argc - optind == 1) {
    line.folder = words[optind];
    if (line.folder.empty()) return failure("the folder name is empty");
  }
  // The terminal's picture already keeps the 4:3 of the monitor.
  if (line.aspect && !line.window) return failure("--aspect goes with --window");
  return line;
}

const char* help_text() {
  return "Usage: daskview [--window [--aspect]] [FOLDER | PACK | FILE]\n"
         "Dask View browses a folder of ANSI and ASCII art (the current folder, or\n"
         "FOLDER): it lists every plain file with the title and author of its SAUCE\n"
         "record and shows the chosen one through the viewer SB or as a 320 x 200\n"
         "miniature of its own (XGA). A PACK (a ZIP, RAR, 7z, LHA or other archive)\n"
         "is browsed as the folder of its files, without unpacking it. Any other\n"
         "FILE is shown in SB, in SHOW mode at speed 50, as Enter in the list shows\n"
         "it; daskview then ends with SB's exit status.\n"
         "Keys: Up/Down, PgUp/PgDn, Home/End move through the list; Enter views\n"
         "      the file; F1 help; F2 resolution ANSi (SB) or XGA; F3 SB's mode\n"
         "      SHOW or READ; + and - SB's speed (0-99); Esc leaves.\n"
         "      Ctrl+C does not end the program: Esc does.\n"
         "      The mouse's wheel moves the selection; a click on a row selects\n"
         "      its file, a second click on it views it.\n"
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
         "  -h, --help this text\n"
         "  --version  the version\n";
}

}  // namespace app
