// Which terminfo entry is opened so that 24-bit colours reach the terminal.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/terminal/terminfo.h"

namespace {

using platform::terminal::direct_colour_type;
using platform::terminal::TrueColourSigns;

// The direct-colour entries of this machine's ncurses-base and -term that
// the cases meet; screen has none.
const std::set<std::string> kEntries = {"xterm-direct", "tmux-direct", "vte-direct"};

TEST(DirectColourType, FromTermColortermAndTheEntrysFlags) {
  struct Case {
    TrueColourSigns signs;
    const char* opened;
    const char* note;
  } cases[] = {
      {{"xterm-256color", "truecolor", false}, "xterm-direct", "what xterm-like terminals announce"},
      {{"xterm-256color", "24bit", false}, "xterm-direct", "the older spelling"},
      {{"tmux-256color", "truecolor", false}, "tmux-direct", "tmux passes COLORTERM into its panes"},
      {{"xterm", "truecolor", false}, "xterm-direct", "a TERM without a colour count"},
      {{"vte-16color", "truecolor", false}, "vte-direct", "another colour count"},
      {{"xterm-256color", "", true}, "xterm-direct", "the entry's RGB or Tc flag"},
      {{"xterm-256color", "", false}, "xterm-256color", "nothing says true colour"},
      {{"xterm-256color", "yes", false}, "xterm-256color", "COLORTERM naming no depth"},
      {{"xterm-256color", "TrueColor", false}, "xterm-256color", "COLORTERM is matched exactly"},
      {{"screen-256color", "truecolor", false}, "screen-256color", "no twin: the entry as it is"},
      {{"xterm-direct", "", false}, "xterm-direct", "already direct"},
      {{"xterm-direct", "truecolor", false}, "xterm-direct", "already direct, no -direct-direct"},
  };
  const auto exists = [](const std::string& name) { return kEntries.contains(name); };
  for (const Case& c : cases) EXPECT_EQ(direct_colour_type(c.signs, exists), c.opened) << c.note;
}

}  // namespace
