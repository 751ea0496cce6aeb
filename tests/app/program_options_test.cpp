// The three programs' command lines as a user meets them: each run as a
// real process in a folder of its own, with no terminal, so that what it
// answers to -h, --version or a mistake is all it does. What daskview does
// with a FILE that is neither folder nor pack is watched through a stand-in
// SB that writes down how it was started.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/as_nobody.h"
#include "tests/support/temp_folder.h"
#include "tests/support/tmux_session.h"

namespace {

namespace fs = std::filesystem;
using dask_test::shell_output;
using dask_test::shell_quote;
using dask_test::TempFolder;

const std::string kBin = DASK_BIN_DIR;
const std::string kVersion = DASK_VERSION;

struct Ran {
  int status = -1;
  std::string out, err;
};

// `words` as sh passes them (already quoted where needed), in the current
// folder, with `path` as PATH.
Ran run(const std::string& program, const std::string& words, const std::string& path = "/usr/bin:/bin") {
  const std::string status =
      shell_output("PATH=" + shell_quote(path) + " " + shell_quote(kBin + "/" + program) + " " + words +
                   " </dev/null >out.txt 2>err.txt; echo $?");
  Ran result;
  result.status = std::stoi(status);
  std::ifstream out("out.txt"), err("err.txt");
  result.out.assign(std::istreambuf_iterator<char>(out), {});
  result.err.assign(std::istreambuf_iterator<char>(err), {});
  fs::remove("out.txt");
  fs::remove("err.txt");
  return result;
}

std::string first_line(const std::string& text) { return text.substr(0, text.find('\n') + 1); }

// -h and --help print the same help, starting with its usage; --version
// one line; nothing on standard error and status 0.
TEST(ProgramOptions, HelpAndVersion) {
  const TempFolder folder;
  const struct {
    std::string program, usage, version;
  } cases[] = {
      {"daskview", "Usage: daskview [--window [--aspect]] [FOLDER | PACK | [--show] FILE]\n", "daskview " + kVersion + "\n"},
      {"SB", "Usage: SB [--window [--aspect]] [--] FILE [MODE [SPEED]]\n", "SB " + kVersion + ", the viewer of Dask View\n"},
      {"daskview-shot", "Usage: daskview-shot INPUT OUTPUT.png\n", "daskview-shot " + kVersion + "\n"},
  };
  for (const auto& c : cases) {
    const Ran short_help = run(c.program, "-h");
    const Ran long_help = run(c.program, "--help");
    EXPECT_EQ(short_help.status, 0) << c.program;
    EXPECT_EQ(short_help.err, "") << c.program;
    EXPECT_EQ(first_line(short_help.out), c.usage) << c.program;
    EXPECT_EQ(long_help.out, short_help.out) << c.program;
    for (const char* option : {"-h", "--help", "--version"})
      EXPECT_NE(short_help.out.find(option), std::string::npos) << c.program << " " << option;
    const Ran version = run(c.program, "--version");
    EXPECT_EQ(version.status, 0) << c.program;
    EXPECT_EQ(version.out, c.version) << c.program;
    EXPECT_EQ(version.err, "") << c.program;
  }
  EXPECT_EQ(fs::directory_iterator(folder.path()), fs::directory_iterator()) << "a program wrote a file";
}

// A word that looks like an option and is none is one line on standard
// error naming it (its control bytes made visible), status 2, and nothing
// else happens: no file of that name is looked at, none is written.
TEST(ProgramOptions, AnUnknownOptionIsOneLineAndStatusTwo) {
  const TempFolder folder;
  folder.write("-x", "\xdb");  // a file of that name does not make it one
  folder.write("NIGHT.ANS", "\xdb");
  const std::string daskview_usage =
      " (Usage: daskview [--window [--aspect]] [FOLDER | PACK | [--show] FILE], daskview --help, daskview --version)\n";
  const std::string sb_usage = " (Usage: SB [--window [--aspect]] [--] FILE [SHOW|READ [0-99]]; SB --help tells more)\n";
  const std::string shot_usage =
      "Usage: daskview-shot [--text [--nine]] INPUT OUTPUT.png\n"
      "       daskview-shot --text [--nine] [-j N] [--thumbs top|xga] [--redo]\n"
      "                     PACK|FOLDER|ARCHIVE OUTDIR\n"
      "       daskview-shot --index OUTDIR\n"
      "       daskview-shot --screen [--nine] header|help|note OUTPUT.png\n"
      "       daskview-shot --utf8 [--colors 16|256|truecolor|none] INPUT [OUTPUT]\n"
      "       daskview-shot --html INPUT [OUTPUT.html]\n"
      "(daskview-shot --help tells more)\n";
  const struct {
    std::string program, words, err;
  } cases[] = {
      {"daskview", "-x", "daskview: unknown option \"-x\"" + daskview_usage},
      {"daskview", "--window --bogus .", "daskview: unknown option \"--bogus\"" + daskview_usage},
      {"daskview", "-h .", "daskview: -h takes nothing else" + daskview_usage},
      {"SB", "-x", "SB: unknown option \"-x\"" + sb_usage},
      {"SB", "-x NIGHT.ANS SHOW", "SB: unknown option \"-x\"" + sb_usage},
      {"SB", "--window --speed=9 NIGHT.ANS", "SB: unknown option \"--speed=9\"" + sb_usage},
      {"SB", "\"$(printf -- '--\\033]0;pwned\\007')\"", "SB: unknown option \"--\\x1b]0;pwned\\x07\"" + sb_usage},
      {"SB", "--help NIGHT.ANS", "SB: --help takes nothing else\n"},
      {"daskview-shot", "-x NIGHT.ANS out.png", "daskview-shot: unknown option \"-x\"\n" + shot_usage},
      {"daskview-shot", "--text NIGHT.ANS out.png --bogus", "daskview-shot: unknown option \"--bogus\"\n" + shot_usage},
      {"daskview-shot", "--text -j NIGHT.ANS out.png", "daskview-shot: bad job count \"NIGHT.ANS\" (a whole number from 1 to 4096)\n" + shot_usage},
      {"daskview-shot", "--version NIGHT.ANS", "daskview-shot: --version takes nothing else\n" + shot_usage},
  };
  for (const auto& c : cases) {
    const Ran result = run(c.program, c.words);
    EXPECT_EQ(result.status, 2) << c.program << " " << c.words;
    EXPECT_EQ(result.err, c.err) << c.program << " " << c.words;
    EXPECT_EQ(result.out, "") << c.program << " " << c.words;
  }
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder.path())) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"-x", "NIGHT.ANS"}));
}

// SB names the reason a file does not open, whatever is in the way, before
// it would take the terminal.
TEST(ProgramOptions, SbSaysWhyAFileDoesNotOpen) {
  const TempFolder folder;
  fs::create_directory(folder.path() / "art");
  folder.write("SECRET.ANS", "\xdb");
  fs::permissions(folder.path() / "SECRET.ANS", fs::perms::none);
  const struct {
    std::string words, err;
  } cases[] = {
      {"MISSING.ANS", "SB: cannot open \"MISSING.ANS\": No such file or directory\n"},
      {"-- -NIGHT.ANS SHOW", "SB: cannot open \"-NIGHT.ANS\": No such file or directory\n"},
      {"art", "SB: cannot open \"art\": not a plain file\n"},
      {"art/", "SB: cannot open \"art/\": not a plain file\n"},
      {"/dev/null READ", "SB: cannot open \"/dev/null\": not a plain file\n"},
      {"nowhere/NIGHT.ANS", "SB: cannot open \"nowhere/NIGHT.ANS\": No such file or directory\n"},
  };
  for (const auto& c : cases) {
    const Ran result = run("SB", c.words);
    EXPECT_EQ(result.status, 1) << c.words;
    EXPECT_EQ(result.err, c.err) << c.words;
  }
  // Root reads every file; another user meets the permission.
  const dask_test::ChildResult as_nobody = dask_test::run_as_nobody([](std::string& out) {
    out = shell_output(shell_quote(kBin + "/SB") + " SECRET.ANS </dev/null 2>&1; echo status $?");
    return 0;
  });
  EXPECT_EQ(as_nobody.output, "SB: cannot open \"SECRET.ANS\": Permission denied\nstatus 1\n");
}

// daskview FILE, a file that is neither a folder nor a pack, hands it to SB
// as the browser's Enter does, but in READ: SB along PATH alone, the name as
// one word after "--" whatever it holds, READ (with --show the menu's first
// mode, SHOW) and the menu's first speed, the window's options when in a
// window; SB's exit status is daskview's.
TEST(ProgramOptions, DaskviewHandsAFileThatIsNoPackToSb) {
  const TempFolder folder;
  fs::create_directory(folder.path() / "bin");
  fs::create_directory(folder.path() / "art");
  const std::string started = (folder.path() / "started").string();
  const std::string stand_in = "#!/bin/sh\nprintf '[%s]' \"$@\" >" + shell_quote(started) + "\nexit 7\n";
  folder.write("bin/SB", stand_in);
  fs::permissions(folder.path() / "bin/SB", fs::perms::owner_all);
  folder.write("art/NIGHT.ANS", "\xdb");
  folder.write("-odd; $(name).ans", "\xdb");
  const std::string path = (folder.path() / "bin").string() + ":/usr/bin:/bin";
  const struct {
    std::string words, argv;
  } cases[] = {
      {"art/NIGHT.ANS", "[--][art/NIGHT.ANS][READ][50]"},
      {"-- '-odd; $(name).ans'", "[--][-odd; $(name).ans][READ][50]"},
      {"--window art/NIGHT.ANS", "[--window][--][art/NIGHT.ANS][READ][50]"},
      {"art/NIGHT.ANS --aspect --window", "[--window][--aspect][--][art/NIGHT.ANS][READ][50]"},
      {"--show art/NIGHT.ANS", "[--][art/NIGHT.ANS][SHOW][50]"},
      {"art/NIGHT.ANS --window --show", "[--window][--][art/NIGHT.ANS][SHOW][50]"},
      {"--show -- '-odd; $(name).ans'", "[--][-odd; $(name).ans][SHOW][50]"},
  };
  for (const auto& c : cases) {
    fs::remove(started);
    const Ran result = run("daskview", c.words, path);
    EXPECT_EQ(result.status, 7) << c.words;
    EXPECT_EQ(result.err, "") << c.words;
    EXPECT_EQ(folder.read("started"), c.argv) << c.words;
  }
  // An SB in the folder daskview runs in is never started, even when PATH
  // names that folder.
  fs::remove(started);
  fs::copy_file(folder.path() / "bin/SB", folder.path() / "SB");
  for (const std::string& unsafe_path : {std::string(".:/usr/bin:/bin"), std::string(":/usr/bin:/bin")}) {
    const Ran result = run("daskview", "art/NIGHT.ANS", unsafe_path);
    EXPECT_EQ(result.status, 1) << unsafe_path;
    EXPECT_EQ(result.err, "daskview: cannot show \"art/NIGHT.ANS\": SB is not found along PATH\n") << unsafe_path;
    EXPECT_FALSE(fs::exists(started)) << unsafe_path;
  }
  // --show has nothing to play in a folder or a pack, nor in a name that
  // is nothing: one line, status 2, SB never started.
  fs::remove(started);
  folder.write("art/PACK.ZIP", std::string("PK\x05\x06", 4) + std::string(18, '\0'));
  const struct {
    std::string words, err;
  } refused[] = {
      {"--show art", "daskview: --show goes with a FILE, \"art\" is a folder\n"},
      {"--show art/PACK.ZIP", "daskview: --show goes with a FILE, \"art/PACK.ZIP\" is a pack\n"},
      {"--show art/GONE.ANS", "daskview: cannot show \"art/GONE.ANS\": No such file or directory\n"},
  };
  for (const auto& c : refused) {
    const Ran result = run("daskview", c.words, path);
    EXPECT_EQ(result.status, 2) << c.words;
    EXPECT_EQ(result.err, c.err) << c.words;
    EXPECT_FALSE(fs::exists(started)) << c.words;
  }
}

}  // namespace
