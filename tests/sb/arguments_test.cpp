/*
 * Feeds tables of command lines to sb::parse_arguments and compares what comes back with the row:
 * the action, the exact message and, for a file to be viewed, the settings read from the words.
 * The first table covers the file, mode, speed and the help and version options, the second the
 * window options and their place before the file, the third the font. The tests share no state, so
 * a row can be added to one table without touching the others. The last test leaves parsing aside
 * and checks the rate that a speed number stands for.
 */
#include "sb/arguments.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Action = sb::Arguments::Action;

// Mode words match in either case, and a missing mode or speed falls back to READ and 50. A word
// beginning with "-" is judged by its place: "-x" before a file is an unknown option, while "-1"
// after SHOW is a bad speed.
TEST(Arguments, FileModeAndSpeedAsTheBrowserAndAPersonGiveThem) {
  struct Case {
    std::vector<const char*> argv;
    Action action;
    // In rows that don't expect View, the mode and speed only fill the struct: the loop moves on
    // before comparing them.
    sb::Mode mode;
    int speed;
    const char* message;
  } cases[] = {
      {{"SB", "NIGHT.ANS", "SHOW", "50"}, Action::View, sb::Mode::Show, 50, ""},
      {{"SB", "NIGHT.ANS", "READ", "0"}, Action::View, sb::Mode::Read, 0, ""},
      {{"SB", "NIGHT.ANS", "show", "99"}, Action::View, sb::Mode::Show, 99, ""},
      {{"SB", "NIGHT.ANS", "Read"}, Action::View, sb::Mode::Read, 50, ""},
      {{"SB", "NIGHT.ANS"}, Action::View, sb::Mode::Read, 50, ""},
      {{"SB", "NIGHT.ANS", "SHOW", "007"}, Action::View, sb::Mode::Show, 7, ""},
      {{"SB", "--help"}, Action::Help, sb::Mode::Read, 50, ""},
      {{"SB", "--version"}, Action::Version, sb::Mode::Read, 50, ""},
      {{"SB", "-h"}, Action::Help, sb::Mode::Read, 50, ""},
      {{"SB", "--help", "NIGHT.ANS"}, Action::Fail, sb::Mode::Read, 50, "--help takes nothing else"},
      {{"SB", "-h", "NIGHT.ANS"}, Action::Fail, sb::Mode::Read, 50, "-h takes nothing else"},
      {{"SB", "-hx"}, Action::Fail, sb::Mode::Read, 50, "-h takes nothing else"},
      {{"SB", "--version", "NIGHT.ANS"}, Action::Fail, sb::Mode::Read, 50, "--version takes nothing else"},
      // Anything else that looks like an option is a mistake, not a file.
      {{"SB", "-x"}, Action::Fail, sb::Mode::Read, 50, "unknown option \"-x\" (Usage: SB [--window [--aspect]] [--] FILE [SHOW|READ [0-99]]; SB --help tells more)"},
      {{"SB", "-x", "NIGHT.ANS"}, Action::Fail, sb::Mode::Read, 50, "unknown option \"-x\" (Usage: SB [--window [--aspect]] [--] FILE [SHOW|READ [0-99]]; SB --help tells more)"},
      {{"SB", "--speed=9", "NIGHT.ANS"}, Action::Fail, sb::Mode::Read, 50, "unknown option \"--speed=9\" (Usage: SB [--window [--aspect]] [--] FILE [SHOW|READ [0-99]]; SB --help tells more)"},
      {{"SB", "--window=yes", "NIGHT.ANS"}, Action::Fail, sb::Mode::Read, 50, "unknown option \"--window=yes\" (Usage: SB [--window [--aspect]] [--] FILE [SHOW|READ [0-99]]; SB --help tells more)"},
      {{"SB"}, Action::Fail, sb::Mode::Read, 50, "no file named (Usage: SB [--window [--aspect]] [--] FILE [SHOW|READ [0-99]]; SB --help tells more)"},
      {{"SB", ""}, Action::Fail, sb::Mode::Read, 50, "the file name is empty"},
      {{"SB", "A", "PLAY"}, Action::Fail, sb::Mode::Read, 50, "unknown mode \"PLAY\" (SHOW or READ)"},
      {{"SB", "A", "SHOW", "100"}, Action::Fail, sb::Mode::Read, 50, "bad speed \"100\" (a whole number from 0 to 99)"},
      {{"SB", "A", "SHOW", "-1"}, Action::Fail, sb::Mode::Read, 50, "bad speed \"-1\" (a whole number from 0 to 99)"},
      {{"SB", "A", "SHOW", ""}, Action::Fail, sb::Mode::Read, 50, "bad speed \"\" (a whole number from 0 to 99)"},
      {{"SB", "A", "SHOW", "5x"}, Action::Fail, sb::Mode::Read, 50, "bad speed \"5x\" (a whole number from 0 to 99)"},
      {{"SB", "A", "SHOW", "5", "6"}, Action::Fail, sb::Mode::Read, 50, "too many arguments (Usage: SB [--window [--aspect]] [--] FILE [SHOW|READ [0-99]]; SB --help tells more)"},
  };
  for (const Case& c : cases) {
    // The vector holds no null pointer after its last word, unlike the argv that main receives, so
    // the parser has to stop by the count.
    const sb::Arguments parsed = sb::parse_arguments(static_cast<int>(c.argv.size()), c.argv.data());
    // The row with "SB" alone has no second word to name it by.
    const std::string line = c.argv.size() > 1 ? c.argv[1] : "(none)";
    EXPECT_EQ(parsed.action, c.action) << line;
    EXPECT_EQ(parsed.message, c.message) << line;
    if (c.action != Action::View) continue;
    // This holds because no View row in this table puts an option before the file. A row with one
    // belongs in the next table, which spells out the file it expects.
    EXPECT_EQ(parsed.file, c.argv[1]);
    EXPECT_EQ(parsed.mode, c.mode) << line;
    EXPECT_EQ(parsed.speed, c.speed) << line;
  }
}

// The options may come in either order, so whether --aspect has its --window can be settled only
// after both are read. The first "--" ends the options and is dropped: in "-- -- READ" the second
// one is the file's name and READ its mode.
TEST(Arguments, TheWindowsOptionsStandBeforeTheFile) {
  struct Case {
    std::vector<const char*> argv;
    Action action;
    bool window, aspect;
    // Written out because the file's position shifts with the options before it; left empty in
    // Fail rows, where it isn't compared.
    const char* file;
    sb::Mode mode;
    const char* message;
  } cases[] = {
      // As the browser in a window starts SB: its options after argv[0].
      {{"SB", "--window", "NIGHT.ANS", "SHOW", "50"}, Action::View, true, false, "NIGHT.ANS", sb::Mode::Show, ""},
      {{"SB", "--window", "--aspect", "NIGHT.ANS", "READ", "9"}, Action::View, true, true, "NIGHT.ANS", sb::Mode::Read, ""},
      {{"SB", "--aspect", "--window", "NIGHT.ANS"}, Action::View, true, true, "NIGHT.ANS", sb::Mode::Read, ""},
      {{"SB", "NIGHT.ANS"}, Action::View, false, false, "NIGHT.ANS", sb::Mode::Read, ""},
      // After the file they are words of the PC's command line.
      {{"SB", "NIGHT.ANS", "--window"}, Action::Fail, false, false, "", sb::Mode::Read, "unknown mode \"--window\" (SHOW or READ)"},
      {{"SB", "--aspect", "NIGHT.ANS"}, Action::Fail, false, false, "", sb::Mode::Read, "--aspect goes with --window"},
      // "--" ends the options: a name beginning with "-" is given after it.
      {{"SB", "--", "-NIGHT.ANS", "show"}, Action::View, false, false, "-NIGHT.ANS", sb::Mode::Show, ""},
      {{"SB", "--window", "--", "--aspect"}, Action::View, true, false, "--aspect", sb::Mode::Read, ""},
      {{"SB", "--", "--", "READ"}, Action::View, false, false, "--", sb::Mode::Read, ""},
      {{"SB", "NIGHT.ANS", "-x"}, Action::Fail, false, false, "", sb::Mode::Read, "unknown mode \"-x\" (SHOW or READ)"},
      {{"SB", "--"}, Action::Fail, false, false, "", sb::Mode::Read, "no file named (Usage: SB [--window [--aspect]] [--] FILE [SHOW|READ [0-99]]; SB --help tells more)"},
      {{"SB", "--window"}, Action::Fail, false, false, "", sb::Mode::Read, "no file named (Usage: SB [--window [--aspect]] [--] FILE [SHOW|READ [0-99]]; SB --help tells more)"},
  };
  for (const Case& c : cases) {
    const sb::Arguments parsed = sb::parse_arguments(static_cast<int>(c.argv.size()), c.argv.data());
    std::string words;
    // The whole command line labels a failure, since several rows share the same first option.
    // Brackets show where each word begins and ends.
    for (const char* word : c.argv) words += std::string(" [") + word + "]";
    EXPECT_EQ(parsed.action, c.action) << words;
    EXPECT_EQ(parsed.message, c.message) << words;
    if (c.action != Action::View) continue;
    EXPECT_EQ(parsed.window, c.window) << words;
    EXPECT_EQ(parsed.aspect, c.aspect) << words;
    EXPECT_EQ(parsed.file, c.file) << words;
    EXPECT_EQ(parsed.mode, c.mode) << words;
  }
}

// --font NAME goes with --window, before the file, and names a font that
// daskview-shot --font takes.
TEST(Arguments, TheWindowsFontIsOneItKnows) {
  // The font may be a separate word or joined with "=", and a name with spaces is one word of
  // argv. An empty font with an empty message means that none was asked for.
  struct Case {
    std::vector<const char*> argv;
    const char* font;
    const char* message;
  } cases[] = {
      {{"SB", "--window", "--font", "IBM VGA 866", "RUS.ANS"}, "IBM VGA 866", ""},
      {{"SB", "--font", "topaz500", "--window", "AMIGA.ANS", "SHOW"}, "topaz500", ""},
      {{"SB", "--window", "--font=cp850", "A.ANS"}, "cp850", ""},
      {{"SB", "--window", "A.ANS"}, "", ""},
      {{"SB", "--font", "cp866", "A.ANS"}, "", "--font goes with --window"},
      {{"SB", "--window", "--font", "Courier", "A.ANS"}, "", "unknown font \"Courier\" (daskview-shot --font list names them)"},
      {{"SB", "--window", "--font"}, "", "--font needs a font's name (Usage: SB [--window [--aspect]] [--] FILE [SHOW|READ [0-99]]; SB --help tells more)"},
  };
  for (const Case& c : cases) {
    const sb::Arguments parsed = sb::parse_arguments(static_cast<int>(c.argv.size()), c.argv.data());
    // The label needs at least three words in every row; the shortest here have exactly three.
    EXPECT_EQ(parsed.message, c.message) << c.argv[2];
    // Compared in failing rows too, unlike the settings in the tables above: a refused name such
    // as "Courier" must leave the font empty.
    EXPECT_EQ(parsed.font, c.font) << c.argv[2];
    // The expected action follows from the message, so this table can hold only View and Fail
    // rows. A help or version row, with its empty message, would be taken for View.
    EXPECT_EQ(parsed.action, *c.message == '\0' ? Action::View : Action::Fail) << c.argv[2];
  }
}

TEST(Arguments, SpeedScaleDoublesEveryEightStepsFrom300) {
  struct Case {
    int speed;
    double bits_per_second;
  } cases[] = {{0, 300}, {8, 600}, {16, 1200}, {24, 2400}, {40, 9600}, {72, 153600}, {99, 1593556}};
  // The margin of 100 is in bits per second, not a share of the rate: at speed 99 it is less than
  // a hundredth of a percent.
  for (const Case& c : cases) EXPECT_NEAR(sb::bits_per_second(c.speed), c.bits_per_second, 100) << c.speed;
}

}  // namespace
