/*
 * Reads the terminfo database to decide whether a terminal type is usable, which entry to open and
 * what to write on leaving. The choice of entry gathers TERM, COLORTERM and the entry's own flag,
 * then tries the direct-colour twin's name through callbacks. Lookups by name put the current
 * terminal back afterwards, so they can run before a screen is open or beside one. The leave
 * sequence instead reads whichever terminal is current, so one must be set up first.
 */
#include "presenters/terminal/terminfo.h"


#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include "presenters/terminal/mouse_reports.h"

namespace platform::terminal {
namespace {

std::string capability(const char* name) {
  char* value = tigetstr(name);
  // tigetstr gives null for a capability the entry lacks and -1 for a name that is no string
  // capability; both become an empty string.
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  return value;
}

// tigetflag gives -1 for a name that is no boolean capability, so only a true flag counts.
bool flag(const char* name) { return tigetflag(name) > 0; }

enum class Entry { missing, cannot_place_cursor, usable };

struct LookedUp {
  Entry entry = Entry::missing;
  bool says_rgb = false;
  int colours = -1, pairs = -1;  // the entry's counts, -1 where it has none
};

// Looks the terminal type up without touching the terminal that is open.
LookedUp look_up(const char* name) {
  int error = 0;
  TERMINAL* saved = cur_term;
  // With &error passed, setupterm returns on failure; with a null pointer it would print a message
  // and exit the program.
  if (setupterm(name, STDOUT_FILENO, &error) != OK) {
    set_curterm(saved);
    return {};
  }
  const bool places_cursor = !capability("cup").empty();
  const bool says_rgb = flag("RGB") || flag("Tc");
  const int colours = tigetnum("colors"), pairs = tigetnum("pairs");
  // set_curterm returns the entry just looked up, which is then freed. Everything needed from it
  // must be read before this line.
  del_curterm(set_curterm(saved));
  return {places_cursor ? Entry::usable : Entry::cannot_place_cursor, says_rgb, colours, pairs};
}

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

// The suffixes of the colour counts that a terminal's entries carry.
constexpr const char* kColourSuffixes[] = {"-256color", "-88color", "-16color", "-color"};

}  // namespace

std::string unusable_terminal_reason() {
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0')
    return "TERM is not set: set it to the terminal's type, such as xterm-256color";
  const std::string quoted = std::string("\"") + term + "\"";
  switch (look_up(term).entry) {
    case Entry::missing:
      return "terminal type " + quoted +
             " is unknown (no terminfo entry): set TERM to the terminal's type, such as xterm-256color";
    case Entry::cannot_place_cursor:
      return "terminal type " + quoted +
             " cannot place the cursor: a full-screen terminal is needed, such as xterm or tmux";
    case Entry::usable:
      break;
  }
  return {};
}

std::string direct_colour_type(const TrueColourSigns& signs,
                               const std::function<bool(const std::string&)>& entry_exists,
                               const std::function<bool()>& answers_direct_colour) {
  if (signs.term.ends_with("-direct")) return signs.term;
  std::string base = signs.term;
  for (const std::string_view suffix : kColourSuffixes)
    if (base.ends_with(suffix)) {
      // "xterm-256color" loses its last 9 characters and becomes "xterm", so "xterm-direct" is
      // tried; a name without a suffix is kept whole.
      base.resize(base.size() - suffix.size());
      break;
    }
  const std::string direct = base + "-direct";
  if (!entry_exists(direct)) return signs.term;
  const bool declared =
      signs.colorterm == "truecolor" || signs.colorterm == "24bit" || signs.entry_says_rgb;
  return declared || answers_direct_colour() ? direct : signs.term;
}

std::string terminal_type(const std::function<bool()>& answers_direct_colour) {
  const std::string term = environment("TERM");
  const TrueColourSigns signs{term, environment("COLORTERM"), look_up(term.c_str()).says_rgb};
  return direct_colour_type(
      signs, [](const std::string& name) { return look_up(name.c_str()).entry != Entry::missing; },
      answers_direct_colour);
}

EntryColours colours_of_terminal() {
  // What the screen would open, less the question to the terminal: the
  // text is written at once, with nobody's keys to wait behind.
  const LookedUp entry = look_up(terminal_type([] { return false; }).c_str());
  return {entry.colours, entry.pairs};
}

std::string leave_sequence() {
  // A capability the entry lacks adds nothing here, so the rest of the sequence still holds.
  return std::string(kMouseReportsOff) + capability("rmcup") + capability("sgr0") + capability("cnorm");
}

}  // namespace platform::terminal
