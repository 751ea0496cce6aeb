// The terminal presenter as a person meets it: tools/terminal_check runs in
// a real tmux pane; keys go in through send-keys and the screen is read
// back with capture-pane.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "pc/ansi_colours.h"
#include "tests/support/pane_colours.h"
#include "tests/support/program_in_tmux.h"

namespace {

using dask_test::shell_output;
using dask_test::shell_quote;
using dask_test::TmuxSession;

const std::string kTool = dask_test::kBin + "/terminal_check";

// A folder of its own for each test, holding what the pane's shell records.
class TerminalInTmux : public dask_test::ProgramInTmux {
 protected:
  std::string wrapped(const std::string& environment = "") const {
    return dask_test::recorded(environment + " " + shell_quote(kTool));
  }
  std::string status() const { return pane_record().status; }
  bool modes_restored() const { return pane_record().modes_restored; }
};

// Sends one key and returns the codes the tool shows for it.
std::string codes_for(TmuxSession& session, const std::string& key, int& count,
                      bool literal = false) {
  session.send_keys(key, literal);
  const std::string label = "key " + std::to_string(++count) + ": ";
  if (!session.wait_for(label)) return "(nothing)";
  for (const std::string& row : session.screen()) {
    const auto at = row.find(label);
    if (at == std::string::npos) continue;
    std::string codes = row.substr(at + label.size());
    return codes.substr(0, codes.find_last_not_of(' ') + 1);
  }
  return "(nothing)";
}

TEST_F(TerminalInTmux, ShowsEveryGlyphAsItsUnicodeCharacter) {
  TmuxSession session = start_pane(wrapped());
  ASSERT_TRUE(session.wait_for("blink"));
  const auto rows = session.cells();
  ASSERT_GE(rows.size(), 8u);
  struct Glyph {
    int code;
    const char* utf8;
  } glyphs[] = {
      {1, "☺"},  {2, "☻"},  {3, "♥"},  {7, "•"},  {9, "○"},  {10, "◙"}, {13, "♪"},
      {27, "←"}, {31, "▼"}, {65, "A"}, {127, "⌂"}, {128, "Ç"}, {176, "░"}, {177, "▒"},
      {178, "▓"}, {196, "─"}, {219, "█"}, {220, "▄"}, {223, "▀"}, {224, "α"}, {254, "■"},
  };
  for (const Glyph& g : glyphs) {
    const auto& row = rows[g.code / 32];
    const size_t col0 = (g.code % 32) * 2;
    ASSERT_LT(col0, row.size()) << "code " << g.code;
    EXPECT_EQ(row[col0].glyph, g.utf8) << "code " << g.code;
  }
  // Every one of the 256 codes took exactly one cell: no code reached the
  // terminal as a control that moved the cursor or cleared something.
  for (int r = 0; r < 8; ++r) {
    for (int i = 0; i < 31; ++i) {  // tmux leaves out each row's trailing blank
      ASSERT_LT(static_cast<size_t>(i * 2 + 1), rows[r].size()) << "row " << r;
      EXPECT_EQ(rows[r][i * 2 + 1].glyph, " ") << "after code " << r * 32 + i;
    }
  }
}

TEST_F(TerminalInTmux, ShowsTheSixteenColoursInDosOrder) {
  // A 256-colour pane gets the palette's entries nearest to the VGA's
  // colours, the same in every terminal; a 16-colour one (TERM
  // xterm-16color) the terminal's ANSI numbers, in which blue and red, cyan
  // and brown/yellow trade places.
  int ansi[16];
  for (int colour = 0; colour < 16; ++colour) ansi[colour] = platform::kAnsiToTextColour[colour & 7] | (colour & 8);
  for (const char* term : {"tmux-256color", "xterm-16color"}) {
    const bool palette_256 = std::string(term) == "tmux-256color";
    TmuxSession session = start_pane(wrapped("env -u COLORTERM TERM=" + std::string(term)));
    ASSERT_TRUE(session.wait_for("blink")) << term;
    const auto rows = session.cells();
    ASSERT_GE(rows.size(), 17u);
    const int* expected = palette_256 ? dask_test::kTextColourIn256 : ansi;
    for (int bg = 0; bg < 8; ++bg) {
      const auto& row = rows[9 + bg];
      ASSERT_GE(row.size(), 16u);
      for (int fg = 0; fg < 16; ++fg) {
        const auto& cell = row[fg];
        EXPECT_EQ(cell.fg, expected[fg]) << term << ": fg " << fg << " bg " << bg;
        EXPECT_EQ(cell.bg, expected[bg]) << term << ": fg " << fg << " bg " << bg;
        EXPECT_EQ(cell.fg_rgb, -1) << term << ": fg " << fg << " bg " << bg;
      }
    }
    const auto& blink = rows[9][19];
    EXPECT_EQ(blink.glyph, "b");
    EXPECT_TRUE(blink.blink);
  }
}

TEST_F(TerminalInTmux, TrueColourTerminalShowsTheVgaColours) {
  TmuxSession session = start_pane(wrapped("COLORTERM=truecolor"));
  ASSERT_TRUE(session.wait_for("blink"));
  const auto rows = session.cells();
  ASSERT_GE(rows.size(), 12u);
  struct Cell {
    int col0, row0;
    int fg_rgb, bg_rgb;
  } cells[] = {
      {6, 9, 0xAA5500, -1},         // brown on black
      {14, 9, 0xFFFF55, -1},        // yellow
      {9, 10, 0x5555FF, 0x0000AA},  // light blue on blue
      {7, 11, 0xAAAAAA, 0x00AA00},  // light grey on green
  };
  for (const Cell& c : cells) {
    EXPECT_EQ(rows[c.row0][c.col0].fg_rgb, c.fg_rgb) << c.col0 << "," << c.row0;
    if (c.bg_rgb >= 0) {
      EXPECT_EQ(rows[c.row0][c.col0].bg_rgb, c.bg_rgb) << c.col0 << "," << c.row0;
    }
  }
}

TEST_F(TerminalInTmux, EightColourTerminalShowsBrightAsBold) {
  TmuxSession session = start_pane(wrapped(), 80, 25, "screen");
  ASSERT_TRUE(session.wait_for("blink"));
  const auto rows = session.cells();
  ASSERT_GE(rows.size(), 10u);
  const auto& bright_red = rows[9][12];
  EXPECT_EQ(bright_red.glyph, "C");
  EXPECT_EQ(bright_red.fg, 1);
  EXPECT_TRUE(bright_red.bold);
  EXPECT_FALSE(rows[9][4].bold);  // plain red
}

TEST_F(TerminalInTmux, KeysArriveAsDosCodes) {
  struct Case {
    const char* key;
    const char* codes;
  } cases[] = {
      {"Enter", "13"},     {"Escape", "27"},    {"+", "43"},         {"-", "45"},
      {"F1", "0 59"},      {"F2", "0 60"},      {"F3", "0 61"},      {"F4", "0 62"},
      {"F5", "0 63"},      {"F6", "0 64"},      {"F7", "0 65"},      {"F8", "0 66"},
      {"F9", "0 67"},      {"F10", "0 68"},     {"F11", "0 133"},    {"F12", "0 134"},
      {"Home", "0 71"},    {"Up", "0 72"},      {"PPage", "0 73"},   {"Left", "0 75"},
      {"Right", "0 77"},   {"End", "0 79"},     {"Down", "0 80"},    {"NPage", "0 81"},
      {"IC", "0 82"},      {"DC", "0 83"},      {"M-x", "0 45"},     {"M-a", "0 30"},
      {"C-c", "3"},        {"p", "112"},        {"\\;", "59"},       {"Escape", "27"},
  };
  for (const char* term : {"tmux-256color", "xterm-256color"}) {
    TmuxSession session = start_pane(wrapped(std::string("TERM=") + term));
    ASSERT_TRUE(session.wait_for("blink"));
    int count = 0;
    for (const Case& c : cases)
      EXPECT_EQ(codes_for(session, c.key, count), c.codes) << c.key << " with TERM " << term;
    // Characters outside ASCII arrive as their code page 437 codes.
    EXPECT_EQ(codes_for(session, "é", count, true), "130") << term;
    EXPECT_EQ(codes_for(session, "½", count, true), "171") << term;
  }
}

TEST_F(TerminalInTmux, TerminalIsUsableAfterEveryWayOut) {
  struct Case {
    const char* way;
    const char* expected_status;
  } cases[] = {{"Q", "status=0"}, {"X", "status=1"}, {"SIGTERM", "status=143"},
               {"SIGHUP", "status=129"}, {"SIGINT", "status=130"}, {"K", "status=139"}};
  for (const Case& c : cases) {
    std::filesystem::remove(folder_.path() / ".status");
    TmuxSession session = start_pane(wrapped());
    ASSERT_TRUE(session.wait_for("blink")) << c.way;
    const std::string way = c.way;
    if (way.starts_with("SIG")) {
      const int child = session.child_pid("terminal_check");
      ASSERT_GT(child, 0) << c.way;
      const int signal_number = way == "SIGTERM" ? SIGTERM : way == "SIGHUP" ? SIGHUP : SIGINT;
      ::kill(child, signal_number);
    } else {
      session.send_keys(way);
    }
    ASSERT_TRUE(session.wait_for("after status")) << c.way;
    EXPECT_EQ(status(), std::string(c.expected_status) + "\n") << c.way;
    EXPECT_TRUE(modes_restored()) << c.way;
    EXPECT_TRUE(session.cursor_visible()) << c.way;
    // The shell's own screen is back: the program's full screen is gone.
    EXPECT_TRUE(session.wait_for_absence("blink")) << c.way;
  }
}

// The colour a cell shows all over, as tmux reports it: the background of a
// blank, the foreground of a full block (the other way round when
// reversed); -1 for a cell of two colours. Index or RGB, as `rgb` asks.
int solid_colour(const dask_test::CapturedCell& cell, bool rgb) {
  const int fg = rgb ? cell.fg_rgb : cell.fg;
  const int bg = rgb ? cell.bg_rgb : cell.bg;
  if (cell.glyph == " ") return cell.reverse ? fg : bg;
  if (cell.glyph == "█") return cell.reverse ? bg : fg;
  return -1;
}

TEST_F(TerminalInTmux, Mode13hShowsAsAMosaicAndTheTextComesBackWhole) {
  // terminal_check's V shows red, green, blue and yellow quadrants; the
  // pane is 80 x 25, so the 4:3 picture takes columns 7 to 73.
  struct Case {
    const char* environment;
    bool rgb;
    int red, green, blue, yellow;
  } cases[] = {
      // tmux-256color: the mosaic keeps to colours 16 to 255 of the
      // 256-colour palette, whose cube holds the four exactly.
      {"", false, 196, 46, 21, 226},
      {"COLORTERM=truecolor", true, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00},
  };
  for (const Case& c : cases) {
    TmuxSession session = start_pane(wrapped(c.environment));
    ASSERT_TRUE(session.wait_for("blink")) << c.environment;
    const auto text = session.cells();
    session.send_keys("V");
    struct Probe {
      int col0, row0, colour;
    } probes[] = {{22, 6, c.red}, {56, 6, c.green}, {22, 18, c.blue}, {56, 18, c.yellow},
                  {8, 1, c.red},  {70, 23, c.yellow}};
    const bool shown = session.wait_until([&] {
      const auto rows = session.cells();
      if (rows.size() < 25) return false;
      for (const Probe& p : probes)
        if (p.col0 >= static_cast<int>(rows[p.row0].size()) ||
            solid_colour(rows[p.row0][p.col0], c.rgb) != p.colour)
          return false;
      return true;
    });
    const auto picture = session.cells();
    ASSERT_TRUE(shown) << c.environment << "\n" << dask_test::lines_of(session.tmux("capture-pane -p -e -t main"))[6];
    // Nothing of the text screen is left: outside the picture, blanks.
    for (int row0 : {0, 12, 24})
      for (int col0 = 0; col0 < 6 && col0 < static_cast<int>(picture[row0].size()); ++col0)
        EXPECT_EQ(picture[row0][col0].glyph, " ") << c.environment << " " << col0 << "," << row0;

    session.send_keys("x");
    ASSERT_TRUE(session.wait_for("key 1: 86")) << c.environment;
    ASSERT_TRUE(session.wait_until([&] { return session.cells().size() >= text.size(); }));
    const auto back = session.cells();
    ASSERT_EQ(back.size(), text.size()) << c.environment;
    for (size_t row0 = 0; row0 < text.size(); ++row0) {
      if (row0 == 19) continue;  // the key line: it now tells of the V
      ASSERT_EQ(back[row0].size(), text[row0].size()) << c.environment << " row " << row0;
      for (size_t col0 = 0; col0 < text[row0].size(); ++col0) {
        const auto& was = text[row0][col0];
        const auto& is = back[row0][col0];
        EXPECT_TRUE(was.glyph == is.glyph && was.fg == is.fg && was.bg == is.bg &&
                    was.fg_rgb == is.fg_rgb && was.bg_rgb == is.bg_rgb && was.bold == is.bold &&
                    was.blink == is.blink && was.reverse == is.reverse)
            << c.environment << " cell " << col0 << "," << row0 << ": " << is.glyph << " for "
            << was.glyph;
      }
    }
  }
}

// CPU time the process has used, in clock ticks, from /proc.
long cpu_ticks(int pid) {
  const std::string stat = shell_output("cat /proc/" + std::to_string(pid) + "/stat");
  // Fields after the command name, which is in parentheses: utime and
  // stime are the 12th and 13th of them.
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string field;
  long ticks = 0;
  for (int i = 1; i <= 13 && fields >> field; ++i)
    if (i >= 12) ticks += std::stol(field);
  return ticks;
}

TEST_F(TerminalInTmux, WaitingForAKeyTakesNoCpu) {
  TmuxSession session = start_pane(wrapped());
  ASSERT_TRUE(session.wait_for("blink"));
  const int pid = session.child_pid("terminal_check");
  ASSERT_GT(pid, 0);
  const long before = cpu_ticks(pid);
  ::sleep(2);
  // A busy wait would take about 200 ticks in these two seconds.
  EXPECT_LE(cpu_ticks(pid) - before, 1);
}

TEST_F(TerminalInTmux, SmallTerminalShowsANoticeUntilEnlarged) {
  TmuxSession session = start_pane(wrapped(), 70, 20);
  ASSERT_TRUE(session.wait_for("at least 80 x 24"));
  EXPECT_TRUE(session.wait_for("70 x 20"));
  session.resize(80, 25);
  EXPECT_TRUE(session.wait_for("blink"));
  EXPECT_TRUE(session.wait_for_absence("at least 80 x 24"));
}

TEST(TerminalCheck, RefusesAnythingButATerminal) {
  const std::string out = shell_output(shell_quote(kTool) + " < /dev/null 2>&1; echo \"status=$?\"");
  EXPECT_NE(out.find("must be a terminal"), std::string::npos) << out;
  EXPECT_NE(out.find("status=2"), std::string::npos) << out;
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2) << out;
}

}  // namespace
