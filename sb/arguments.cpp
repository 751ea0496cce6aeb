#include "sb/arguments.h"

#include <strings.h>

#include <cmath>
#include <string_view>
#include <vector>

namespace sb {
namespace {

constexpr double kSlowestBitsPerSecond = 300;  // the first modems
constexpr double kStepsPerDoubling = 8;

bool parse_speed(const char* text, int& speed) {
  if (*text == '\0') return false;
  int value = 0;
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return false;
    value = value * 10 + (*c - '0');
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

// The words of the PC's command line: FILE [MODE [SPEED]], --help, --version.
Arguments parse_words(int argc, const char* const* argv) {
  if (argc == 2 && std::string(argv[1]) == "--help") return answer(Arguments::Action::Help);
  if (argc == 2 && std::string(argv[1]) == "--version") return answer(Arguments::Action::Version);
  if (argc < 2) return failure("no file named (SB FILE [SHOW|READ [0-99]]; SB --help tells more)");
  if (argc > 4) return failure("too many arguments (SB FILE [SHOW|READ [0-99]])");

  Arguments arguments;
  arguments.action = Arguments::Action::View;
  arguments.file = argv[1];
  if (arguments.file.empty()) return failure("the file name is empty");
  if (argc >= 3) {
    if (strcasecmp(argv[2], "SHOW") == 0) arguments.mode = Mode::Show;
    else if (strcasecmp(argv[2], "READ") == 0) arguments.mode = Mode::Read;
    else return failure("unknown mode \"" + std::string(argv[2]) + "\" (SHOW or READ)");
  }
  if (argc == 4 && !parse_speed(argv[3], arguments.speed))
    return failure("bad speed \"" + std::string(argv[3]) + "\" (a whole number from 0 to 99)");
  return arguments;
}

}  // namespace

Arguments parse_arguments(int argc, const char* const* argv) {
  // The window's options stand before FILE, where the browser in a window
  // puts them, so the words after them keep their places.
  bool window = false, aspect = false;
  std::vector<const char*> words;
  for (int i = 0; i < argc; ++i) {
    const std::string_view word = argv[i];
    if (i > 0 && words.size() == 1 && (word == "--window" || word == "--aspect")) {
      (word == "--window" ? window : aspect) = true;
      continue;
    }
    words.push_back(argv[i]);
  }
  if (aspect && !window) return failure("--aspect goes with --window");
  Arguments arguments = parse_words(static_cast<int>(words.size()), words.data());
  arguments.window = window;
  arguments.aspect = aspect;
  return arguments;
}

double bits_per_second(int speed) {
  return kSlowestBitsPerSecond * std::exp2(speed / kStepsPerDoubling);
}

const char* help_text() {
  return "Usage: SB FILE [MODE [SPEED]]\n"
         "Shows FILE, an art file (ANSI, BIN, XBin, ArtWorx, iCE Draw, TundraDraw,\n"
         "PCBoard, Avatar or ASCII), in code page 437 and the 16 PC colours, 80\n"
         "columns at a time. FILE is a DOS name (NIGHT.ANS, AVENGE~1.ANS) or the\n"
         "file's real name.\n"
         "  MODE   READ (the default): the whole file at once, to scroll through\n"
         "         SHOW: an ANSI file arrives as over a modem, then reads as READ\n"
         "  SPEED  0 to 99 (default 50), SHOW's line speed: 300 bit/s at 0,\n"
         "         twice as fast every 8 steps (9600 at 40), 1.6 Mbit/s at 99\n"
         "Keys: Up/Down one line, PgUp/PgDn one page, Home/End top/bottom,\n"
         "      Left/Right 8 columns sideways on a picture wider than 80,\n"
         "      Tab or i the SAUCE record, Esc or Enter (or Ctrl+C) stop viewing;\n"
         "      during SHOW any key but M first shows the rest at once;\n"
         "      M mutes the ANSI music that SHOW plays, and a second M unmutes it.\n"
         "At most 100000 rows are laid out; the rest of a longer file is cut.\n"
         "FILE may be an art pack (ZIP, 7z, LHA, RAR...) or a pack in a pack\n"
         "(ART.ZIP:INNER.ZIP): SB lists its members, the pack's FILE_ID.DIZ above,\n"
         "each with its size and its SAUCE title, author and group.\n"
         "List keys: Up/Down, PgUp/PgDn, Home/End move; Enter views the member\n"
         "      as above (Esc or Enter there comes back to the list) or lists a\n"
         "      pack in the pack; letters find the next member whose name or\n"
         "      title holds them (Backspace takes one back); F2 sorts by name,\n"
         "      title, author or the pack's order in turn; Esc leaves the list.\n"
         "  --window  before FILE: in a window of its own rather than on the terminal\n"
         "  --aspect  with --window: the monitor's 4:3 instead of square pixels\n";
}

}  // namespace sb
