#pragma once
// What the terminal sends back when asked, told apart from the keys typed
// while the program waited for it. Every question ends with the device
// attributes request ESC [ c, which every terminal answers last: the
// answers are complete once its answer has come, and a terminal that knows
// none of the questions before it still ends the wait at once.

#include <string>
#include <string_view>

namespace platform::terminal {

// Whether the terminal shows 24-bit colour: it is given a direct-colour
// background (1, 2, 3, in no palette) and asked what its background is now
// (DECRQSS for SGR). A terminal that keeps only palette colours answers with
// an indexed one, most terminals that do not know DECRQSS say nothing;
// the attributes are reset before the device attributes are asked.
extern const std::string_view kDirectColourQuestion;

struct TerminalAnswers {
  bool complete = false;       // the device attributes arrived
  bool sixel = false;          // ... and list sixel graphics (attribute 4)
  bool kitty = false;          // the kitty query was answered OK before them
  bool direct_colour = false;  // the direct background came back as set
  std::string key_bytes;       // everything else: keys typed meanwhile
  // An answer that the wait's end cut short, from its first byte on. The
  // key decoder is handed it after the keys, and drops it together with its
  // rest, which comes among the keys later.
  std::string cut_short;
};
TerminalAnswers read_terminal_answers(std::string_view bytes);
bool answers_complete(std::string_view bytes);

}  // namespace platform::terminal
