// Which terminfo entry is opened so that 24-bit colours reach the terminal,
// and when the terminal itself is asked.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "presenters/terminal/terminfo.h"

namespace {

using platform::terminal::direct_colour_type;
using platform::terminal::TrueColourSigns;

// The direct-colour entries of this machine's ncurses-base and -term that
// the cases meet; screen has none.
const std::set<std::string> kEntries = {"xterm-direct", "tmux-direct", "vte-direct"};

// Each row goes through direct_colour_type with the terminfo lookup and the terminal's answer both
// replaced by lambdas, so no real terminal or terminfo database takes part. Two results are
// checked: the entry's name and whether the question was put at all.
TEST(DirectColourType, FromTermColortermTheEntrysFlagsAndTheTerminalsAnswer) {
  // Unscoped, so the rows can say a bare yes or no, which stands apart from the true and false in
  // the columns beside it.
  enum Answer { no, yes };
  struct Case {
    // Filled in the order TERM, COLORTERM, and whether the entry carries an RGB or Tc flag.
    TrueColourSigns signs;
    Answer answer;  // what the terminal would say if asked
    const char* opened;
    // Kept apart from the answer because a question that should not be put would not always show
    // in the name: "screen" must stay "screen" without asking, even where the terminal would say
    // yes.
    bool asked;
    const char* note;
  } cases[] = {
      {{"xterm-256color", "truecolor", false}, no, "xterm-direct", false, "what many terminals announce"},
      {{"xterm-256color", "24bit", false}, no, "xterm-direct", false, "the older spelling"},
      {{"tmux-256color", "truecolor", false}, no, "tmux-direct", false, "tmux started where it was set"},
      {{"xterm", "truecolor", false}, no, "xterm-direct", false, "a TERM without a colour count"},
      {{"vte-16color", "truecolor", false}, no, "vte-direct", false, "another colour count"},
      {{"xterm-256color", "", true}, no, "xterm-direct", false, "the entry's RGB or Tc flag"},
      {{"xterm-256color", "", false}, no, "xterm-256color", true, "nothing says true colour"},
      {{"xterm-256color", "yes", false}, no, "xterm-256color", true, "COLORTERM naming no depth"},
      {{"xterm-256color", "TrueColor", false}, no, "xterm-256color", true, "COLORTERM is matched exactly"},
      {{"screen-256color", "truecolor", false}, no, "screen-256color", false, "no twin: the entry as it is"},
      {{"xterm-direct", "", false}, no, "xterm-direct", false, "already direct"},
      {{"xterm-direct", "truecolor", false}, no, "xterm-direct", false, "already direct, no -direct-direct"},
      {{"xterm-256color", "", false}, yes, "xterm-direct", true, "xterm, which removes COLORTERM, answers"},
      {{"xterm", "", false}, yes, "xterm-direct", true, "Debian's xterm says TERM=xterm, 8 colours"},
      {{"tmux-256color", "", false}, no, "tmux-256color", true, "a tmux pane, which answers no"},
      {{"xterm-256color", "truecolor", false}, yes, "xterm-direct", false, "declared: no question"},
      {{"screen", "", false}, yes, "screen", false, "no twin to open: no question"},
      {{"screen-256color", "", false}, yes, "screen-256color", false, "no twin to open: no question"},
  };
  // Looks only in kEntries, so the outcome does not depend on which entries the machine running
  // the tests has installed.
  const auto exists = [](const std::string& name) { return kEntries.contains(name); };
  for (const Case& c : cases) {
    // Declared inside the loop so that each row starts unasked; one flag for the whole loop would
    // stay true after the first row that asks.
    bool asked = false;
    const auto ask = [&] {
      asked = true;
      return c.answer == yes;
    };
    // This call has to come before the check of asked, since only the ask lambda run within it can
    // set the flag.
    EXPECT_EQ(direct_colour_type(c.signs, exists, ask), c.opened) << c.note;
    EXPECT_EQ(asked, c.asked) << c.note;
  }
}

}  // namespace
