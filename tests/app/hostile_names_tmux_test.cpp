// A name from a folder of art, a download or a command line may hold any
// byte but the slash: here one holds a title sequence, a clipboard sequence,
// a screen clear, a lone 8-bit CSI and the CSI again as UTF-8's U+009B.
// Wherever the three programs name it in a message (a file that cannot be
// opened, read or written, a folder, a word or a terminal type they cannot
// take), the real tmux pane shows it with those bytes written out as \xNN,
// and none of them reaches the pane as it is: the pane's title and tmux's
// clipboard stay as they were, and the bytes the pane received hold none of
// the sequences.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/utf8.h"
#include "tests/support/program_in_tmux.h"

namespace {

using dask_test::kAsNobody;
using dask_test::kBrowser;
using dask_test::kShot;
using dask_test::kViewer;
using dask_test::read_file;
using dask_test::shell_quote;
using dask_test::TmuxSession;

namespace fs = std::filesystem;

const std::string kName = "A\x1b]0;PWNED\x07\x1b]52;c;aGk=\x07\x1b[2J\x9b\xc2\x9b";
const std::string kShown = R"(A\x1b]0;PWNED\x07\x1b]52;c;aGk=\x07\x1b[2J\x9b\xc2\x9b)";
// The runs of the name that a terminal would obey.
const std::vector<std::string> kSequences = {"\x1b]0;PWNED\x07", "\x1b]52;c;aGk=\x07", "\x07\x1b[2J", "\x9b\xc2"};

std::string trimmed(std::string line) {
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

struct Case {
  const char* what;
  std::string command;                 // run by sh in the test's folder
  std::vector<std::string> shown;      // whole lines of the pane, in order
  bool takes_the_screen = false;       // the program drew before it ended
};

// What the pane received and showed while a command ran.
struct Seen {
  std::string raw;                  // every byte the pane received
  std::vector<std::string> lines;   // the pane's lines, wrapped ones joined
  std::string title_before, title_after;
  std::string buffers;              // tmux's paste buffers, OSC 52's target
};

class HostileNames : public dask_test::ProgramInTmux {
 protected:
  void SetUp() override {
    // The browser runs as "nobody" over a folder it may enter and write,
    // with a file of that name it may not open.
    fs::create_directory(folder_.path() / "browse");
    fs::permissions(folder_.path() / "browse", fs::perms::all);
    folder_.write("browse/OPEN.ANS", "x");
    folder_.write("browse/" + kName + ".ans", "x");
    fs::permissions(folder_.path() / "browse" / (kName + ".ans"), fs::perms::none);
    // Three bytes of BIN: one cell, then a character without its attribute.
    // The test's folder is root's: "nobody" can write no picture there.
    folder_.write(kName + ".bin", "abc");
  }

  // Runs `command` in a fresh pane whose bytes are recorded from the first.
  Seen run(const std::string& command) {
    folder_.write(".case.sh", command + "\n");
    TmuxSession session = start_pane("while [ ! -e .go ]; do sleep 0.02; done; " + dask_test::recorded("sh .case.sh"));
    Seen seen;
    seen.title_before = session.tmux("display -p -t main '#{pane_title}'");
    // tmux takes an OSC 52 from a pane into a paste buffer only with this on.
    session.tmux("set -g set-clipboard on");
    const fs::path raw = folder_.path() / ".raw";
    session.tmux("pipe-pane -o -t main " + shell_quote("cat >> " + shell_quote(raw.string())));
    folder_.write(".go", "");
    EXPECT_TRUE(session.wait_for("after status")) << command;
    EXPECT_TRUE(session.wait_until([&] { return read_file(raw).find("after status") != std::string::npos; }));
    seen.raw = read_file(raw);
    for (const std::string& line : dask_test::lines_of(session.tmux("capture-pane -p -J -t main")))
      seen.lines.push_back(trimmed(line));
    seen.title_after = session.tmux("display -p -t main '#{pane_title}'");
    seen.buffers = session.tmux("list-buffers");
    fs::remove(raw);
    fs::remove(folder_.path() / ".go");
    return seen;
  }
};

TEST_F(HostileNames, EveryMessageShowsTheNameWrittenOutAndNoneOfItsSequencesActs) {
  const std::string browser = shell_quote(kBrowser);
  const std::string viewer = shell_quote(kViewer);
  const std::string shot = shell_quote(kShot);
  const std::string browsed = fs::canonical(folder_.path() / "browse").string();
  const Case cases[] = {
      {"the browser meets a file it cannot open",
       kAsNobody + browser + " browse",
       {"daskview: cannot open \"" + browsed + "/" + kShown + ".ans\": Permission denied"},
       true},
      {"the browser is given a folder that is not there",
       browser + " " + shell_quote(kName),
       {"daskview: cannot browse \"" + kShown + "\": No such file or directory"}},
      {"the browser is given a second folder",
       browser + " browse " + shell_quote(kName),
       {"daskview: one folder at most, \"" + kShown +
        "\" is a second (Usage: daskview [--window [--aspect]] [FOLDER | PACK | [--show] FILE], daskview --help, daskview --version)"}},
      {"the browser is started with a terminal type of that name",
       "TERM=" + shell_quote(kName) + " " + browser,
       {"daskview: terminal type \"" + kShown +
        "\" is unknown (no terminfo entry): set TERM to the terminal's type, such as xterm-256color"}},
      {"SB is given a file that is not there",
       viewer + " " + shell_quote(kName + ".ans"),
       {"SB: cannot open \"" + kShown + ".ans\": No such file or directory"}},
      {"SB is given a mode it does not know",
       viewer + " browse/OPEN.ANS " + shell_quote(kName),
       {"SB: unknown mode \"" + kShown + "\" (SHOW or READ)"}},
      {"daskview-shot is given an input that is not there",
       shot + " " + shell_quote(kName + ".ans") + " out.png",
       {"daskview-shot: cannot read " + kShown + ".ans: No such file or directory"}},
      {"daskview-shot draws a cut-short file as text and cannot write the picture",
       kAsNobody + shot + " --text " + shell_quote(kName + ".bin") + " " + shell_quote(kName + ".png"),
       {"daskview-shot: " + kShown + ".bin: the file ends between a character and its attribute",
        "daskview-shot: cannot write " + kShown + ".png: Permission denied"}},
      {"daskview-shot cannot write the XGA picture",
       kAsNobody + shot + " " + shell_quote(kName + ".bin") + " " + shell_quote(kName + ".png"),
       {"daskview-shot: cannot write " + kShown + ".png: Permission denied"}},
  };
  for (const Case& c : cases) {
    const Seen seen = run(c.command);
    EXPECT_EQ(seen.title_after, seen.title_before) << c.what;
    EXPECT_EQ(seen.buffers, "") << c.what;
    size_t at = 0;
    for (const std::string& line : c.shown) {
      while (at < seen.lines.size() && seen.lines[at] != line) ++at;
      EXPECT_LT(at, seen.lines.size()) << c.what << ": the pane does not show, in order:\n"
                                       << line << "\nbut:\n" << testing::PrintToString(seen.lines);
    }
    for (const std::string& sequence : kSequences)
      EXPECT_EQ(seen.raw.find(sequence), std::string::npos) << c.what;
    // A lone 0x9B would leave the bytes no longer UTF-8; U+0080-U+009F are
    // the C1 controls.
    const auto code_points = platform::utf8::decode(seen.raw);
    EXPECT_TRUE(code_points.has_value()) << c.what << ": the pane received bytes that are not UTF-8";
    for (const char32_t cp : code_points.value_or(U""))
      EXPECT_FALSE(cp >= 0x80 && cp <= 0x9F) << c.what << ": U+" << std::hex << +cp;
    if (!c.takes_the_screen) {
      // Nothing else wrote to the pane but the shell's last line: no
      // control byte at all but the line ends.
      for (const char byte : seen.raw)
        EXPECT_TRUE(static_cast<unsigned char>(byte) >= 0x20 || byte == '\r' || byte == '\n')
            << c.what << ": byte " << +static_cast<unsigned char>(byte);
    }
  }
}

}  // namespace
