/*
 * Turns the command line into one Arguments value, and holds the speed formula and the help text.
 * Options are scanned first, up to FILE; then the combinations that need --window are checked;
 * last, the remaining words are read as file, mode and speed. The first fault met ends the parse
 * and comes back as a Fail with its message, so a caller looks at the action before it uses any
 * other field.
 */
#include "formats/font_name.h"
#include "sb/arguments.h"

#include <getopt.h>
#include <strings.h>

#include <cmath>
#include <string_view>
#include <vector>

#include "host/option_word.h"

namespace sb {
namespace {

constexpr double kSlowestBitsPerSecond = 300;  // the first modems
// A double on purpose: bits_per_second divides an int by it, and an int here would drop the
// fraction and give all eight steps of a doubling the same speed.
constexpr double kStepsPerDoubling = 8;

// Leaves `speed` alone unless the whole word is good, so the caller's default survives a failure.
// An empty word, a sign or a space is refused; leading zeros are not, so "007" gives 7.
bool parse_speed(const char* text, int& speed) {
  if (*text == '\0') return false;
  int value = 0;
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return false;
    value = value * 10 + (*c - '0');
    // Tested after each digit rather than at the end, so a long run of digits cannot overflow:
    // value is at most 99 before the next digit and 999 after it. "100" passes 1 and 10 and is
    // refused at 100.
    if (value > kMaxSpeed) return false;
  }
  speed = value;
  return true;
}

Arguments failure(std::string message) {
  Arguments arguments;
  arguments.action = Arguments::Action::Fail;
  arguments.message = std::move(message);
  return arguments;
}

Arguments answer(Arguments::Action action) {
  Arguments arguments;
  arguments.action = action;
  return arguments;
}

constexpr const char* kUsage = "(Usage: SB [--window [--aspect]] [--] FILE [SHOW|READ [0-99]]; SB --help tells more)";

// The words of the PC's command line: FILE [MODE [SPEED]].
Arguments parse_words(int count, const char* const* words) {
  if (count < 1) return failure(std::string("no file named ") + kUsage);
  if (count > 3) return failure(std::string("too many arguments ") + kUsage);

  Arguments arguments;
  arguments.action = Arguments::Action::View;
  arguments.file = words[0];
  if (arguments.file.empty()) return failure("the file name is empty");
  // Each later word is read only when the count says it is there; without it the mode and speed
  // keep the defaults of Arguments, Read and 50.
  if (count >= 2) {
    if (strcasecmp(words[1], "SHOW") == 0) arguments.mode = Mode::Show;
    else if (strcasecmp(words[1], "READ") == 0) arguments.mode = Mode::Read;
    else return failure("unknown mode \"" + std::string(words[1]) + "\" (SHOW or READ)");
  }
  if (count == 3 && !parse_speed(words[2], arguments.speed))
    return failure("bad speed \"" + std::string(words[2]) + "\" (a whole number from 0 to 99)");
  return arguments;
}

// These share one switch with the letter 'h' and the scan's ':', so their values must stay
// distinct from both.
enum LongOnly { kHelp = platform::kFirstLongOnly, kVersion, kWindow, kAspect, kFont };

}  // namespace

Arguments parse_arguments(int argc, const char* const* argv) {
  static const option kOptions[] = {{"help", no_argument, nullptr, kHelp},
                                    {"version", no_argument, nullptr, kVersion},
                                    {"window", no_argument, nullptr, kWindow},
                                    {"aspect", no_argument, nullptr, kAspect},
                                    {"font", required_argument, nullptr, kFont},
                                    {nullptr, 0, nullptr, 0}};
  // "+": the options stop at FILE. The window's options stand before it,
  // where the browser in a window puts them, and every word after FILE is
  // one of the PC's command line, whatever it looks like.
  bool window = false, aspect = false;
  std::string font;
  // The ":" after the "+" has a missing argument reported as ':' rather than as an unknown option,
  // which gives --font without a name its own message.
  platform::OptionScan scan(argc, argv, "+:h", kOptions);
  for (int option; (option = scan.next()) != -1;) {
    switch (option) {
      case 'h':
      case kHelp:
      case kVersion:
        // Help and version are answered in the middle of the scan, before the --window checks and
        // without a FILE. An option at fault earlier on the line has already returned its failure
        // by then.
        if (const std::string fault = scan.question_fault(option, kHelp); !fault.empty())
          return failure(fault);
        return answer(option == kVersion ? Arguments::Action::Version : Arguments::Action::Help);
      case kWindow: window = true; break;
      case kAspect: aspect = true; break;
      case kFont:
        // The name is checked as soon as it is met, so a bad one fails even if a good --font
        // follows; of several good ones the last counts.
        if (!sauce::font_option(optarg))
          return failure("unknown font \"" + std::string(optarg) + "\" (daskview-shot --font list names them)");
        font = optarg;
        break;
      case ':': return failure(scan.refused() + " needs a font's name " + kUsage);
      default:
        // A name beginning with "-" is given after "--"; anything else
        // that looks like an option is a mistake, never a file to look for.
        return failure("unknown option \"" + scan.refused() + "\" " + kUsage);
    }
  }
  // Checked only once the scan is over, so the order of the options does not matter: "--aspect
  // --window FILE" is as good as "--window --aspect FILE".
  if (aspect && !window) return failure("--aspect goes with --window");
  // A terminal draws in its own font: the font is the window's to choose.
  if (!font.empty() && !window) return failure("--font goes with --window");
  Arguments arguments = parse_words(scan.operand_count(), scan.operands());
  arguments.window = window;
  arguments.aspect = aspect;
  // A failure from parse_words carries the window and aspect flags but no font.
  if (arguments.action == Arguments::Action::View) arguments.font = font;
  return arguments;
}

// The exponent may be fractional, so steps between doublings rise smoothly: speed 4 gives 300 *
// 2^0.5, about 424, and the default 50 gives 300 * 2^6.25, about 22,800.
double bits_per_second(int speed) {
  return kSlowestBitsPerSecond * std::exp2(speed / kStepsPerDoubling);
}

// The text is one string literal, which the caller must not free. Its speed range, default and
// rates are written out by hand, so a change to kMaxSpeed, kDefaultSpeed or the formula's
// constants must be made here too.
const char* help_text() {
  return "Usage: SB [--window [--aspect]] [--] FILE [MODE [SPEED]]\n"
         "Shows FILE, an art file (ANSI, BIN, XBin, ArtWorx, iCE Draw, TundraDraw,\n"
         "PCBoard, Avatar or ASCII), in code page 437 and the 16 PC colours, on\n"
         "every row of the terminal but the status line, as many columns at a time\n"
         "as it has. FILE is a DOS name (NIGHT.ANS, AVENGE~1.ANS) or the file's\n"
         "real name.\n"
         "  MODE   READ (the default): the whole file at once, to scroll through\n"
         "         SHOW: an ANSI file arrives as over a modem, then reads as READ\n"
         "  SPEED  0 to 99 (default 50), SHOW's line speed: 300 bit/s at 0,\n"
         "         twice as fast every 8 steps (9600 at 40), 1.6 Mbit/s at 99\n"
         "Keys: Up/Down (or k/j, or the mouse's wheel) one line, PgUp/PgDn (or\n"
         "      b/Space) one page, Home/End (or g/G) top/bottom,\n"
         "      Left/Right 8 columns sideways on a picture wider than the screen,\n"
         "      / a text to find (asked on the status line; Enter finds it, Esc\n"
         "      gives up), n its next place,\n"
         "      Tab or i the SAUCE record, Esc, Enter or q (or Ctrl+C) stop viewing;\n"
         "      during SHOW any key but M and q first shows the rest at once;\n"
         "      M mutes the ANSI music that SHOW plays, and a second M unmutes it.\n"
         "At most 100000 rows are laid out; the rest of a longer file is cut.\n"
         "Piped or redirected (SB FILE | less -R, SB FILE > art.txt), SB writes\n"
         "the page as UTF-8 text in 24-bit SGR colours, as daskview-shot --utf8,\n"
         "and never reads its standard input.\n"
         "FILE may be an art pack (ZIP, 7z, LHA, RAR...) or a pack in a pack\n"
         "(ART.ZIP:INNER.ZIP): SB lists its members, the pack's FILE_ID.DIZ above,\n"
         "each with its size and its SAUCE title, author and group.\n"
         "List keys: Up/Down, PgUp/PgDn, Home/End move; Enter views the member\n"
         "      as above (Esc or Enter there comes back to the list) or lists a\n"
         "      pack in the pack; letters find the next member whose name or\n"
         "      title holds them (Backspace takes one back); F2 sorts by name,\n"
         "      title, author or the pack's order in turn; Esc leaves the list.\n"
         "A FILE whose name begins with \"-\" is given after \"--\".\n"
         "  --window   before FILE: in a window of its own rather than on the terminal\n"
         "  --aspect   with --window: the monitor's 4:3 instead of square pixels\n"
         "  --font NAME  with --window: draw in that font over the SAUCE record's\n"
         "             (\"IBM VGA 866\", cp866, topaz500...; daskview-shot --font list)\n"
         "  -h, --help this text\n"
         "  --version  the version\n";
}

}  // namespace sb
