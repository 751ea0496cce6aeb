/*
 * Judges terminal types by the environment and the terminfo database. Candidate types are looked
 * up by making each ncurses' current terminal for a moment, then putting the previous one back.
 * The leave sequence instead comes from whichever terminal is current, so it must be asked for
 * once the screen is open.
 */
#include "platform/terminal/terminfo.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace platform::terminal {
namespace {

std::string capability(const char* name) {
  // tigetstr gives null for an absent capability and -1 for a name that is no string capability;
  // both become "".
  char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  return value;
}

enum class Entry { missing, cannot_place_cursor, usable };

// Looks the terminal type up without touching the terminal that is open.
Entry look_up(const char* name) {
  // With somewhere to put the error, setupterm returns on failure instead of printing a message
  // and exiting.
  int error = 0;
  TERMINAL* saved = cur_term;
  if (setupterm(name, STDOUT_FILENO, &error) != OK) {
    set_curterm(saved);
    return Entry::missing;
  }
  const bool places_cursor = !capability("cup").empty();
  // set_curterm returns the entry just examined, so that one is freed and the saved one stays.
  del_curterm(set_curterm(saved));
  return places_cursor ? Entry::usable : Entry::cannot_place_cursor;
}

bool terminfo_exists(const char* name) { return look_up(name) != Entry::missing; }

}  // namespace

std::string unusable_terminal_reason() {
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0')
    return "TERM is not set: set it to the terminal's type, such as xterm-256color";
  const std::string quoted = std::string("\"") + term + "\"";
  switch (look_up(term)) {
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

std::string terminal_type() {
  const std::string type = std::getenv("TERM");
  const char* colorterm = std::getenv("COLORTERM");
  const std::string suffix = "-256color";
  if (colorterm != nullptr &&
      (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0) &&
      type.ends_with(suffix)) {
    // "xterm-256color" loses its last 9 characters and becomes "xterm-direct".
    const std::string direct = type.substr(0, type.size() - suffix.size()) + "-direct";
    if (terminfo_exists(direct.c_str())) return direct;
  }
  return type;
}

std::string leave_sequence() {
  return capability("rmcup") + capability("sgr0") + capability("cnorm");
}

}  // namespace platform::terminal
