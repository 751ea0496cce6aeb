#pragma once
// daskview's command line: nothing (browse the folder it is started in), a
// FOLDER to browse as if started there, a PACK to browse as the folder of
// its files, any other FILE to show in SB (in READ, or with --show played
// in SHOW), -h (--help) or --version; --window shows the program in a
// window of its own rather than on the terminal, with --aspect in the
// monitor's 4:3 and --font NAME over the records' fonts. There are no
// settings: the menu's settings start at their fixed values on every run.

#include <string>

namespace app {

struct CommandLine {
  enum class Action { Browse, Help, Version, Fail } action = Action::Fail;
  std::string folder;   // for Browse: the folder, pack or file, "" for the current folder
  bool window = false;  // for Browse: in a window, not on the terminal
  bool aspect = false;  // for Browse in a window: 4:3, not square pixels
  // --font NAME, for Browse in a window: the font SB draws the files in over
  // their records', handed on to it; "" for the records'.
  std::string font;
  bool show = false;    // for Browse of a FILE: SB plays it in SHOW, not READ
  std::string message;  // for Fail: one line, without "daskview: "
};

// argv[0] first. The options stand anywhere before "--", which ends them,
// so a folder named "-art" can be given as "-- -art".
CommandLine parse_command_line(int argc, const char* const* argv);

// What `daskview --help` prints.
const char* help_text();

}  // namespace app
