/*
 * Feeds made-up command lines to app::parse_command_line and compares the fields of the result
 * with what each table row expects. The first table covers the action, folder, message and flags,
 * the second the font and message. The parser hands back its complaint as text, so a refused line
 * is checked here without starting the browser.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Action = app::CommandLine::Action;

// The rows pin how words are read. After "--" a word is a folder even when it begins with a dash,
// so "-- --help" browses "--help". Letters behind a single dash are taken one at a time: "-wx" is
// refused for "-w", and "-hx" because -h stands alone. Options may come before or after the
// folder.
TEST(CommandLine, NothingAFolderOrOneQuestion) {
  // Each refusal ends with this text and messages are compared whole, so a change to the parser's
  // usage line has to be made here and in the font test below.
  const std::string usage =
      " (Usage: daskview [--window [--aspect]] [FOLDER | PACK | [--show] FILE], daskview --help, daskview --version)";
  // The flags are filled by position and default to false, so a row that wants only show must
  // still spell out window and aspect: false, false, true.
  struct Case {
    std::vector<const char*> argv;
    Action action;
    const char* folder;
    std::string message;
    bool window = false, aspect = false, show = false;
  } cases[] = {
      {{"daskview"}, Action::Browse, "", ""},
      {{"daskview", "art"}, Action::Browse, "art", ""},
      {{"daskview", "/srv/art files"}, Action::Browse, "/srv/art files", ""},
      {{"daskview", "--", "-art"}, Action::Browse, "-art", ""},
      {{"daskview", "--", "--help"}, Action::Browse, "--help", ""},
      {{"daskview", "--help"}, Action::Help, "", ""},
      {{"daskview", "--version"}, Action::Version, "", ""},
      {{"daskview", "--speed=7"}, Action::Fail, "", "unknown option \"--speed=7\"" + usage},
      {{"daskview", "-h"}, Action::Help, "", ""},
      {{"daskview", "-h", "art"}, Action::Fail, "", "-h takes nothing else" + usage},
      {{"daskview", "-hx"}, Action::Fail, "", "-h takes nothing else" + usage},
      {{"daskview", "--help=art"}, Action::Fail, "", "unknown option \"--help=art\"" + usage},
      {{"daskview", "-wx"}, Action::Fail, "", "unknown option \"-w\"" + usage},
      {{"daskview", "--window", "-x", "art"}, Action::Fail, "", "unknown option \"-x\"" + usage},
      {{"daskview", "--", "-"}, Action::Browse, "-", ""},
      {{"daskview", "-"}, Action::Fail, "", "unknown option \"-\"" + usage},
      {{"daskview", "art", "-x"}, Action::Fail, "", "unknown option \"-x\"" + usage},
      {{"daskview", "art", "more"}, Action::Fail, "", "one folder at most, \"more\" is a second" + usage},
      {{"daskview", "--", "art", "more"}, Action::Fail, "", "one folder at most, \"more\" is a second" + usage},
      {{"daskview", "art", "--help"}, Action::Fail, "", "--help takes nothing else" + usage},
      {{"daskview", "--version", "art"}, Action::Fail, "", "--version takes nothing else" + usage},
      {{"daskview", ""}, Action::Fail, "", "the folder name is empty" + usage},
      {{"daskview", "--window"}, Action::Browse, "", "", true, false},
      {{"daskview", "--window", "art"}, Action::Browse, "art", "", true, false},
      {{"daskview", "art", "--window", "--aspect"}, Action::Browse, "art", "", true, true},
      {{"daskview", "--aspect", "--window"}, Action::Browse, "", "", true, true},
      {{"daskview", "--", "--window"}, Action::Browse, "--window", "", false, false},
      {{"daskview", "--aspect"}, Action::Fail, "", "--aspect goes with --window" + usage},
      {{"daskview", "--window", "--help"}, Action::Fail, "", "--help takes nothing else" + usage},
      {{"daskview", "--show", "NIGHT.ANS"}, Action::Browse, "NIGHT.ANS", "", false, false, true},
      {{"daskview", "NIGHT.ANS", "--window", "--show"}, Action::Browse, "NIGHT.ANS", "", true, false, true},
      {{"daskview", "--", "--show"}, Action::Browse, "--show", ""},
      {{"daskview", "--show"}, Action::Fail, "", "--show goes with a FILE" + usage},
      {{"daskview", "--show", "--window"}, Action::Fail, "", "--show goes with a FILE" + usage},
  };
  for (const Case& c : cases) {
    // The vector holds just the words, with no null pointer after the last as main's argv has, so
    // the count is the parser's only bound.
    const app::CommandLine line = app::parse_command_line(static_cast<int>(c.argv.size()), c.argv.data());
    // Brackets keep an empty argument visible when a row fails: the words "daskview" and "" print
    // as " [daskview] []".
    std::string words;
    for (const char* word : c.argv) words += std::string(" [") + word + "]";
    EXPECT_EQ(line.action, c.action) << words;
    // A refused line gives back no folder, even if one was read first: "art more" expects "" here,
    // not "art".
    EXPECT_EQ(line.folder, c.folder) << words;
    EXPECT_EQ(line.message, c.message) << words;
    EXPECT_EQ(line.window, c.window) << words;
    EXPECT_EQ(line.aspect, c.aspect) << words;
    EXPECT_EQ(line.show, c.show) << words;
  }
}

// --font NAME goes with --window and names a font daskview-shot --font takes.
TEST(CommandLine, TheWindowsFontIsHandedOnWhenItIsOneWeKnow) {
  const std::string usage = " (Usage: daskview [--window [--aspect]] [FOLDER | PACK | [--show] FILE], daskview --help, daskview --version)";
  struct Case {
    std::vector<const char*> argv;
    const char* font;
    std::string message;
  } cases[] = {
      {{"daskview", "--window", "--font", "IBM VGA 866", "art"}, "IBM VGA 866", ""},
      {{"daskview", "art", "--font=topaz500", "--window"}, "topaz500", ""},
      {{"daskview", "--font", "cp866"}, "", "--font goes with --window" + usage},
      {{"daskview", "--window", "--font", "Courier"}, "", "unknown font \"Courier\" (daskview-shot --font list names them)" + usage},
  };
  for (const Case& c : cases) {
    const app::CommandLine line = app::parse_command_line(static_cast<int>(c.argv.size()), c.argv.data());
    EXPECT_EQ(line.message, c.message) << c.argv[1];
    // Refused rows expect an empty font, also for cp866, which is turned down for the lack of
    // --window.
    EXPECT_EQ(line.font, c.font) << c.argv[1];
  }
}

}  // namespace
