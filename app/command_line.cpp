/*
 * Turns the argument words into one CommandLine that main can act on without looking at argv
 * again, and supplies the help text. Parsing goes in stages: a check for a lone "-", the options,
 * the name, then the combinations of these. The first problem met ends it with a one-line message,
 * and a request for help or the version ends it during the options. Neither touches the disk, so
 * whether the name exists, or is a folder, a pack or a file, stays open for the caller.
 */
#include "app/command_line.h"

#include <getopt.h>

#include <string_view>
#include <vector>

#include "formats/font_name.h"
#include "host/option_word.h"

namespace app {
namespace {

// Stands in brackets behind each failure message, which has to stay one line, so it holds no line
// break.
constexpr const char* kUsage =
    "Usage: daskview [--window [--aspect]] [FOLDER | PACK | [--show] FILE], daskview --help, daskview --version";

// These values share one switch with the characters 'h' and ':' and with the -1 that ends the
// scan, so they must stay clear of all three.
enum LongOnly { kHelp = platform::kFirstLongOnly, kVersion, kWindow, kAspect, kFont, kShow };

// Sets only the message: the action is already Fail, the default of a new CommandLine. Options
// read before the problem are not carried along.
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

// With no arguments the result is Browse with an empty folder, the current one. The check for "-"
// runs before any option is acted on, so "--help -" fails rather than printing the help.
CommandLine parse_command_line(int argc, const char* const* argv) {
  // A lone "-" is not an option anywhere else either; it names no folder
  // here, as there is no standard input to browse. After "--" it is a
  // folder's name like any other.
  for (int i = 1; i < argc && std::string_view(argv[i]) != "--"; ++i)
    if (std::string_view(argv[i]) == "-") return failure("unknown option \"-\"");

  // The null flag pointers make getopt hand back the last column as the option found. The row of
  // zeros ends the table and must stay last.
  static const option kOptions[] = {{"help", no_argument, nullptr, kHelp},
                                    {"version", no_argument, nullptr, kVersion},
                                    {"window", no_argument, nullptr, kWindow},
                                    {"aspect", no_argument, nullptr, kAspect},
                                    {"font", required_argument, nullptr, kFont},
                                    {"show", no_argument, nullptr, kShow},
                                    {nullptr, 0, nullptr, 0}};
  CommandLine line;
  line.action = CommandLine::Action::Browse;
  // The leading colon is getopt's sign to report a missing argument as ':' instead of '?', which
  // gives it a message of its own below.
  platform::OptionScan scan(argc, argv, ":h", kOptions);
  for (int option; (option = scan.next()) != -1;) {
    switch (option) {
      case 'h':
      case kHelp:
      case kVersion:
        // An empty fault lets the question be answered. The answer returns at once, so the checks
        // on names and combinations below are not reached.
        if (const std::string fault = scan.question_fault(option, kHelp); !fault.empty())
          return failure(fault);
        return answer(option == kVersion ? CommandLine::Action::Version : CommandLine::Action::Help);
      case kWindow: line.window = true; break;
      case kAspect: line.aspect = true; break;
      case kShow: line.show = true; break;
      case kFont:
        // Checked while parsing, so an unknown name fails before a window is opened. If --font is
        // given twice, both names are checked and the last one counts.
        if (!sauce::font_option(optarg))
          return failure("unknown font \"" + std::string(optarg) + "\" (daskview-shot --font list names them)");
        line.font = optarg;
        break;
      // Can speak of a font because --font is the one option in the table that takes an argument.
      // Another such option would need its own wording.
      case ':': return failure(scan.refused() + " needs a font's name");
      default: return failure("unknown option \"" + scan.refused() + "\"");
    }
  }
  // The options stand anywhere before "--"; the names keep their order.
  if (scan.operand_count() > 1)
    return failure("one folder at most, \"" + std::string(scan.operands()[1]) + "\" is a second");
  if (scan.operand_count() == 1) {
    line.folder = scan.operands()[0];
    // Without this, a name typed as "" would look the same as no name and browse the current
    // folder.
    if (line.folder.empty()) return failure("the folder name is empty");
  }
  // The terminal's picture already keeps the 4:3 of the monitor.
  if (line.aspect && !line.window) return failure("--aspect goes with --window");
  // The terminal draws in its own font.
  if (!line.font.empty() && !line.window) return failure("--font goes with --window");
  // Whether the name is a FILE, and not a folder or a pack, is for the disk
  // to tell.
  if (line.show && line.folder.empty()) return failure("--show goes with a FILE");
  return line;
}

// One literal, joined from its pieces, so the caller has nothing to free. It ends with a line
// break because main prints it with fputs, which adds none. The SHOW mode and speed 50 named under
// --show repeat kFirstMode and kFirstSpeed of app/daskview.cpp and have to change with them.
const char* help_text() {
  return "Usage: daskview [--window [--aspect]] [FOLDER | PACK | [--show] FILE]\n"
         "Dask View browses a folder of ANSI and ASCII art (the current folder, or\n"
         "FOLDER): it lists every plain file with the title and author of its SAUCE\n"
         "record and shows the chosen one through the viewer SB or as a 320 x 200\n"
         "miniature of its own (XGA). A PACK (a ZIP, RAR, 7z, LHA or other archive)\n"
         "is browsed as the folder of its files, without unpacking it. Any other\n"
         "FILE is shown in SB's READ mode, at once; daskview then ends with SB's\n"
         "exit status.\n"
         "A folder lists by name (letter case aside), a pack in its own order.\n"
         "Keys: Up/Down, PgUp/PgDn, Home/End move through the list; Enter views\n"
         "      the file; F1 help; F2 resolution ANSi (SB) or XGA; F3 SB's mode\n"
         "      SHOW or READ; + and - SB's speed (0-99); Esc leaves.\n"
         "      The list holds 200 files: of more, Right and Left list the next\n"
         "      and the previous 200, as do Down/PgDn on the last entry and\n"
         "      Up/PgUp on the first; the row below the list says which\n"
         "      (\"Files 201-260 of 260\").\n"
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
         "  --font NAME  with --window: SB draws the files in that font over\n"
         "             their SAUCE records' (daskview-shot --font list names them)\n"
         "  --aspect   with --window: the monitor's 4:3 shape instead\n"
         "  --show     with a FILE: SB plays it in SHOW mode at speed 50, as Enter\n"
         "             in the list would, rather than showing it at once\n"
         "  -h, --help this text\n"
         "  --version  the version\n";
}

}  // namespace app
