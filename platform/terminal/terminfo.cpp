#include "platform/terminal/terminfo.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace platform::terminal {
namespace {

bool terminfo_exists(const char* name) {
  int error = 0;
  TERMINAL* saved = cur_term;
  if (setupterm(name, STDOUT_FILENO, &error) != OK) {
    set_curterm(saved);
    return false;
  }
  del_curterm(set_curterm(saved));
  return true;
}

std::string capability(const char* name) {
  char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  return value;
}

}  // namespace

std::string terminal_type() {
  const char* term = std::getenv("TERM");
  std::string type = (term != nullptr && *term != '\0') ? term : "xterm-256color";
  const char* colorterm = std::getenv("COLORTERM");
  const std::string suffix = "-256color";
  if (colorterm != nullptr &&
      (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0) &&
      type.ends_with(suffix)) {
    const std::string direct = type.substr(0, type.size() - suffix.size()) + "-direct";
    if (terminfo_exists(direct.c_str())) return direct;
  }
  if (!terminfo_exists(type.c_str())) return "xterm-256color";
  return type;
}

std::string leave_sequence() {
  return capability("rmcup") + capability("sgr0") + capability("cnorm");
}

}  // namespace platform::terminal
