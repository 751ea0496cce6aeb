// SB as a person meets it: the real binaries in a real tmux pane, started
// by the browser's Enter or typed by hand, on real files.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/program_in_tmux.h"
#include "tests/support/sauce.h"
#include "tests/support/heard_sound.h"
#include "tests/support/listed_order.h"
#include "tests/support/pane_colours.h"
#include "tests/support/temp_folder.h"

namespace {

using dask_test::cells_text;
using dask_test::kBrowser;
using dask_test::kPath;
using dask_test::kTextColourIn256;
using dask_test::kViewer;
using dask_test::right_aligned;
using dask_test::shell_output;
using dask_test::shell_quote;
using dask_test::TempFolder;
using dask_test::TmuxSession;

// `rows` rows, the first "TOP" in light red on blue, the others numbered in
// changing colours, each ended by CR LF.
std::string art_rows(int rows) {
  std::string art = "\x1b[0;1;31;44mTOP\x1b[0m\r\n";
  for (int row = 2; row <= rows; ++row)
    art += "\x1b[0;3" + std::to_string(row % 7 + 1) + "mrow " + std::to_string(row) + " " +
           std::string(60, '\xdb') + "\r\n";
  return art;
}

// Waits until the pane shows exactly `expected`, cell for cell.
bool wait_for_cells(TmuxSession& session, const std::vector<std::vector<dask_test::CapturedCell>>& expected) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  auto same = [&] {
    const auto now = session.cells();
    if (now.size() != expected.size()) return false;
    for (size_t row = 0; row < now.size(); ++row) {
      if (now[row].size() != expected[row].size()) return false;
      for (size_t col = 0; col < now[row].size(); ++col) {
        const auto &a = now[row][col], &b = expected[row][col];
        if (a.glyph != b.glyph || a.fg != b.fg || a.bg != b.bg || a.bold != b.bold || a.blink != b.blink) return false;
      }
    }
    return true;
  };
  while (std::chrono::steady_clock::now() < end) {
    if (same()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

class SbInTmux : public dask_test::ProgramInTmux {};

TEST_F(SbInTmux, BrowserEnterShowsListedFilesAndEscBringsTheSameMenuBack) {
  folder_.write("ave-cl14.ans", art_rows(60));
  folder_.write("avenger cluster fourteen.ans", art_rows(60));
  TmuxSession session = start_pane(dask_test::recorded("PATH=" + shell_quote(kPath) + " " + shell_quote(kBrowser)));
  ASSERT_TRUE(session.wait_for_at(14, 25, "SHOW"));
  session.send_keys("F3");  // READ: the whole file at once
  ASSERT_TRUE(session.wait_for_at(14, 25, "READ"));
  const std::vector<std::string> order = dask_test::listed_order(folder_.path());

  struct Entry {
    std::string real_name, dos_name;
  } entries[] = {{"ave-cl14.ans", "AVE-CL14.ANS"}, {"avenger cluster fourteen.ans", "AVENGE~1.ANS"}};
  for (const Entry& entry : entries) {
    const auto index = std::find(order.begin(), order.end(), entry.real_name) - order.begin();
    session.send_keys("Home");
    for (long i = 0; i < index; ++i) session.send_keys("Down");
    ASSERT_TRUE(session.wait_for_at(60, 23, right_aligned(entry.dos_name, 13))) << entry.dos_name;
    const auto menu = session.cells();

    session.send_keys("Enter");
    ASSERT_TRUE(session.wait_for(" " + entry.dos_name + "   rows 1-24 of 60")) << entry.dos_name;
    const auto shown = session.cells();
    EXPECT_EQ(cells_text(shown.at(0), 1, 3), "TOP");
    EXPECT_EQ(shown.at(0).at(0).fg, kTextColourIn256[12]) << "light red";
    EXPECT_EQ(shown.at(0).at(0).bg, kTextColourIn256[1]) << "blue";
    EXPECT_EQ(cells_text(shown.at(1), 1, 5), "row 2");
    EXPECT_EQ(shown.at(1).at(0).fg, kTextColourIn256[6]) << "row 2 in brown";
    EXPECT_EQ(shown.at(1).at(0).bg, kTextColourIn256[0]);

    session.send_keys("NPage");
    ASSERT_TRUE(session.wait_for("rows 25-48 of 60")) << entry.dos_name;
    EXPECT_EQ(cells_text(session.cells().at(0), 1, 6), "row 25");
    session.send_keys("End");
    ASSERT_TRUE(session.wait_for("rows 37-60 of 60")) << entry.dos_name;
    EXPECT_EQ(cells_text(session.cells().at(23), 1, 6), "row 60");
    session.send_keys("Home");
    ASSERT_TRUE(session.wait_for("rows 1-24 of 60")) << entry.dos_name;

    session.send_keys("Escape");
    EXPECT_TRUE(wait_for_cells(session, menu)) << "the menu after viewing " << entry.dos_name;
  }

  // The browser still takes keys, and leaves the terminal as it found it.
  // The first entry is one of the art files or a colour file, whose name
  // is already a DOS name.
  std::string first = order.at(0);
  for (const Entry& entry : entries)
    if (entry.real_name == first) first = entry.dos_name;
  session.send_keys("Home");
  ASSERT_TRUE(session.wait_for_at(60, 23, right_aligned(first, 13)));
  session.send_keys("Escape");
  ASSERT_TRUE(session.wait_for("after status"));
  const auto record = pane_record();
  EXPECT_EQ(record.status, "status=0\n");
  EXPECT_TRUE(record.modes_restored);
  EXPECT_TRUE(session.cursor_visible());
}

// No record: a BIN of 30 rows of 160 columns, every eight of them a letter
// of their own (A for 1-8 ... T for 153-160) in light cyan on blue.
std::string lettered_bin() {
  std::string bin;
  for (int row0 = 0; row0 < 30; ++row0)
    for (int col0 = 0; col0 < 160; ++col0) bin += {static_cast<char>('A' + col0 / 8), '\x1B'};
  return bin;
}

class SbByHand : public dask_test::ProgramInTmux {
 protected:
  std::string sb(const std::string& arguments) {
    return dask_test::recorded("PATH=" + shell_quote(kPath) + " SB " + arguments);
  }
};

// How fast each speed sends is bits_per_second's, tested on its own; here
// the top speed shows the whole file and stops at its end without a key.
TEST_F(SbByHand, ShowAtTopSpeedShowsAHundredRowsWithoutAKey) {
  folder_.write("ROWS.ANS", art_rows(100));
  TmuxSession session = start_pane(sb("ROWS.ANS SHOW 99"));
  ASSERT_TRUE(session.wait_for("rows 77-100 of 100"));
  EXPECT_EQ(cells_text(session.cells().at(23), 1, 7), "row 100");
  session.send_keys("Escape");
  ASSERT_TRUE(session.wait_for("after status"));
  EXPECT_EQ(pane_record().status, "status=0\n");
}

TEST_F(SbByHand, AtASlowSpeedAKeyShowsTheRestAndASecondStops) {
  folder_.write("ROWS.ANS", art_rows(100));
  TmuxSession session = start_pane(sb("ROWS.ANS SHOW 0"));
  ASSERT_TRUE(session.wait_for("SHOW at 300 bit/s"));
  // A hundred rows take minutes at this speed.
  const auto before_key = session.screen();
  EXPECT_TRUE(std::none_of(before_key.begin(), before_key.end(),
                           [](const std::string& row) { return row.find("row 100") != std::string::npos; }));
  session.send_keys("x");
  ASSERT_TRUE(session.wait_for("rows 77-100 of 100"));
  EXPECT_EQ(cells_text(session.cells().at(23), 1, 7), "row 100");
  session.send_keys("Escape");
  ASSERT_TRUE(session.wait_for("after status"));
  const auto record = pane_record();
  EXPECT_EQ(record.status, "status=0\n");
  EXPECT_TRUE(record.modes_restored);
  EXPECT_TRUE(session.cursor_visible());
}

// The keys that stop viewing stop it during SHOW too, with the first press:
// SB ends while the file is still arriving, its rest never shown.
TEST_F(SbByHand, EscEnterAndCtrlCDuringShowEndSbAtOnce) {
  folder_.write("ROWS.ANS", art_rows(100));
  for (const char* key : {"Escape", "Enter", "C-c"}) {
    TmuxSession session = start_pane(sb("ROWS.ANS SHOW 0"));
    ASSERT_TRUE(session.wait_for("SHOW at 300 bit/s")) << key;
    session.send_keys(key);
    ASSERT_TRUE(session.wait_for("after status")) << key << " left SB waiting";
    const auto after = session.screen();
    EXPECT_TRUE(std::none_of(after.begin(), after.end(),
                             [](const std::string& row) { return row.find("row 100") != std::string::npos; }))
        << key << ": the rest of the file was shown";
    const auto record = pane_record();
    EXPECT_EQ(record.status, "status=0\n") << key;
    EXPECT_TRUE(record.modes_restored) << key;
  }
}

TEST_F(SbByHand, RealNameOpensAndIceColoursShowBrightBackgrounds) {
  std::string record = dask_test::sauce_record("Bright", "Mira");
  record[105] = 1;  // iCE colours
  folder_.write("avenger cluster fourteen.ans", "\x1b[0;5;37;41mICE\x1b[0m\r\n\x1a" + record);
  TmuxSession session = start_pane(sb(shell_quote("avenger cluster fourteen.ans") + " READ"));
  ASSERT_TRUE(session.wait_for(" avenger cluster fourteen.ans   rows 1-1 of 1"));
  const auto cell = session.cells().at(0).at(0);
  EXPECT_EQ(cell.glyph, "I");
  EXPECT_EQ(cell.bg, kTextColourIn256[12]) << "light red behind, not red";
  EXPECT_FALSE(cell.blink);
  session.send_keys("Tab");
  ASSERT_TRUE(session.wait_for("iCE       on"));
  session.send_keys("Escape");  // closes the box
  ASSERT_TRUE(session.wait_for_absence("iCE       on"));
  session.send_keys("Enter");
  ASSERT_TRUE(session.wait_for("after status"));
}

TEST_F(SbByHand, RightAndLeftMoveAcrossABinOf160Columns) {
  folder_.write("WIDE.BIN", lettered_bin());
  TmuxSession session = start_pane(sb("WIDE.BIN"));
  ASSERT_TRUE(session.wait_for(" WIDE.BIN   rows 1-24 of 30, cols 1-80 of 160"));
  EXPECT_EQ(cells_text(session.cells().at(0), 1, 80), "AAAAAAAABBBBBBBBCCCCCCCCDDDDDDDDEEEEEEEEFFFFFFFFGGGGGGGGHHHHHHHHIIIIIIIIJJJJJJJJ");
  EXPECT_EQ(session.cells().at(0).at(0).fg, kTextColourIn256[11]) << "light cyan";
  EXPECT_EQ(session.cells().at(0).at(0).bg, kTextColourIn256[1]) << "blue";
  session.send_keys("Right");
  ASSERT_TRUE(session.wait_for("cols 9-88 of 160"));
  EXPECT_EQ(cells_text(session.cells().at(23), 1, 80), "BBBBBBBBCCCCCCCCDDDDDDDDEEEEEEEEFFFFFFFFGGGGGGGGHHHHHHHHIIIIIIIIJJJJJJJJKKKKKKKK");
  for (int step = 0; step < 10; ++step) session.send_keys("Right");  // one more than the page has
  ASSERT_TRUE(session.wait_for("cols 81-160 of 160"));
  EXPECT_EQ(cells_text(session.cells().at(0), 1, 80), "KKKKKKKKLLLLLLLLMMMMMMMMNNNNNNNNOOOOOOOOPPPPPPPPQQQQQQQQRRRRRRRRSSSSSSSSTTTTTTTT");
  session.send_keys("Left");
  ASSERT_TRUE(session.wait_for("cols 73-152 of 160"));
  EXPECT_EQ(cells_text(session.cells().at(0), 1, 8), "JJJJJJJJ");
  session.send_keys("Escape");
  ASSERT_TRUE(session.wait_for("after status"));
  EXPECT_EQ(pane_record().status, "status=0\n");
}

TEST_F(SbByHand, AWideTerminalShowsTheBinWholeAndANarrowedOneAtItsNewWidth) {
  folder_.write("WIDE.BIN", lettered_bin());
  TmuxSession session = start_pane(sb("WIDE.BIN"), 170, 25);
  ASSERT_TRUE(session.wait_for(" WIDE.BIN   rows 1-24 of 30  "));
  std::string letters;
  for (char letter = 'A'; letter <= 'T'; ++letter) letters += std::string(8, letter);
  // The page takes every row of the pane, and so stands at its left edge.
  EXPECT_EQ(cells_text(session.cells().at(0), 1, 160), letters);
  EXPECT_TRUE(session.screen().at(24).find("Tab SAUCE  Esc stop") != std::string::npos) << session.screen().at(24);
  // Made narrower, the picture gets the columns the terminal has now at
  // once, and Right moves across the rest.
  session.resize(100, 25);
  ASSERT_TRUE(session.wait_for(" WIDE.BIN   rows 1-24 of 30, cols 1-100 of 160"));
  EXPECT_EQ(cells_text(session.cells().at(0), 1, 8), "AAAAAAAA");
  session.send_keys("Right");
  ASSERT_TRUE(session.wait_for(" WIDE.BIN   rows 1-24 of 30, cols 9-108 of 160"));
  EXPECT_EQ(cells_text(session.cells().at(0), 1, 8), "BBBBBBBB");
  session.send_keys("Escape");
  ASSERT_TRUE(session.wait_for("after status"));
  EXPECT_EQ(pane_record().status, "status=0\n");
}

// An ANSI file of 30 rows drawn 132 columns wide, as its record says: each
// row of glyphs runs on into the next by the wrap after the last column,
// every eight columns a letter of their own (A for 1-8 ... Q for 129-132).
std::string lettered_ansi_132() {
  std::string art = "\x1b[1;36;44m";
  for (int row0 = 0; row0 < 30; ++row0)
    for (int col0 = 0; col0 < 132; ++col0) art += static_cast<char>('A' + col0 / 8);
  std::string record = dask_test::sauce_record("Wide", "Mira");
  record[96] = static_cast<char>(132);  // TInfo1: the width
  return art + "\x1a" + record;
}

TEST_F(SbByHand, AnAnsiFileOf132ColumnsMovesSidewaysInAnEightyColumnPaneAndIsWholeInAWideOne) {
  folder_.write("WIDE.ANS", lettered_ansi_132());
  {
    TmuxSession session = start_pane(sb("WIDE.ANS"));
    ASSERT_TRUE(session.wait_for(" WIDE.ANS   rows 1-24 of 30, cols 1-80 of 132"));
    EXPECT_EQ(cells_text(session.cells().at(0), 1, 80),
              "AAAAAAAABBBBBBBBCCCCCCCCDDDDDDDDEEEEEEEEFFFFFFFFGGGGGGGGHHHHHHHHIIIIIIIIJJJJJJJJ");
    for (int step = 0; step < 8; ++step) session.send_keys("Right");  // two more than the page has
    ASSERT_TRUE(session.wait_for("cols 53-132 of 132"));
    EXPECT_EQ(cells_text(session.cells().at(23), 73, 8), "PPPPQQQQ");
    session.send_keys("Escape");
    ASSERT_TRUE(session.wait_for("after status"));
  }
  TmuxSession session = start_pane(sb("WIDE.ANS"), 140, 25);
  ASSERT_TRUE(session.wait_for(" WIDE.ANS   rows 1-24 of 30  "));
  std::string letters;
  for (int col0 = 0; col0 < 132; ++col0) letters += static_cast<char>('A' + col0 / 8);
  for (int row = 0; row < 24; ++row) EXPECT_EQ(cells_text(session.cells().at(row), 1, 132), letters) << row;
  EXPECT_EQ(session.cells().at(0).at(0).fg, dask_test::kTextColourIn256[11]) << "light cyan";
  session.send_keys("Escape");
  ASSERT_TRUE(session.wait_for("after status"));
  EXPECT_EQ(pane_record().status, "status=0\n");
}

TEST_F(SbByHand, AnsiColoursOfTheirOwnShowExactlyWithTrueColourElseAsTheNearestSixteen) {
  // Brown in 24 bits on the cube's red, and the cube's red on a grey.
  folder_.write("OWN.ANS", "\x1b[38;2;170;85;0;48;5;196mX\x1b[0;38;5;196;48;2;170;170;170mY\x1b[0m\r\n");
  {
    TmuxSession session =
        start_pane(dask_test::recorded("COLORTERM=truecolor PATH=" + shell_quote(kPath) + " SB OWN.ANS READ"));
    ASSERT_TRUE(session.wait_for(" OWN.ANS   rows 1-1 of 1"));
    const auto row = session.cells().at(0);
    EXPECT_EQ(row.at(0).fg_rgb, 0xAA5500);
    EXPECT_EQ(row.at(0).bg_rgb, 0xFF0000);
    EXPECT_EQ(row.at(1).fg_rgb, 0xFF0000);
    EXPECT_EQ(row.at(1).bg_rgb, 0xAAAAAA);
    session.send_keys("Escape");
    ASSERT_TRUE(session.wait_for("after status"));
  }
  TmuxSession session = start_pane(sb("OWN.ANS READ"), 80, 25, "xterm-16color");
  ASSERT_TRUE(session.wait_for(" OWN.ANS   rows 1-1 of 1"));
  const auto row = session.cells().at(0);
  EXPECT_EQ(row.at(0).fg, 3) << "brown, in the terminal's numbering";
  EXPECT_EQ(row.at(0).bg, 1) << "red, the nearest of the 8 backgrounds";
  EXPECT_EQ(row.at(1).fg, 1) << "red";
  EXPECT_EQ(row.at(1).bg, 7) << "light grey";
  session.send_keys("Escape");
  ASSERT_TRUE(session.wait_for("after status"));
}

TEST_F(SbByHand, AnXBinsOwnPaletteShowsExactlyWithTrueColourElseAsTheNearestOf256) {
  // One row: 'P' in palette colour 1 on colour 2, whose 6-bit values are
  // no text colour's: (63, 63, 40) and (8, 16, 24).
  std::string xbin = std::string("XBIN\x1a", 5) + std::string{80, 0, 1, 0, 16, 0x01};
  for (int i = 0; i < 16; ++i) {
    const int entry[3] = {i == 1 ? 63 : i == 2 ? 8 : i * 4, i == 1 ? 63 : i == 2 ? 16 : i * 4,
                          i == 1 ? 40 : i == 2 ? 24 : i * 4};
    for (const int value : entry) xbin += static_cast<char>(value);
  }
  for (int col0 = 0; col0 < 80; ++col0) xbin += {'P', '\x21'};
  folder_.write("PAL.XB", xbin);
  for (const bool true_colour : {true, false}) {
    TmuxSession session =
        start_pane(dask_test::recorded(std::string(true_colour ? "COLORTERM=truecolor " : "env -u COLORTERM ") +
                                       "PATH=" + shell_quote(kPath) + " SB PAL.XB"));
    ASSERT_TRUE(session.wait_for(" PAL.XB   rows 1-1 of 1"));
    const auto cell = session.cells().at(0).at(0);
    EXPECT_EQ(cell.glyph, "P");
    if (true_colour) {
      // 6-bit v on the 8-bit scale: (v * 255 + 31) / 63.
      EXPECT_EQ(cell.fg_rgb, 0xFFFFA2);
      EXPECT_EQ(cell.bg_rgb, 0x204161);
    } else {
      // The palette's own colours come nearer than any of the 16: the pale
      // yellow (255, 255, 162) is the cube's (255, 255, 175), the blue-grey
      // (32, 65, 97) its (0, 95, 95).
      EXPECT_EQ(cell.fg, 229);
      EXPECT_EQ(cell.bg, 23);
      EXPECT_EQ(cell.fg_rgb, -1);
    }
    session.send_keys("Escape");
    ASSERT_TRUE(session.wait_for("after status"));
  }
}

// The fault people see: xterm removes COLORTERM from its children and a tmux
// pane sets none, and the terminal's ANSI yellow (xterm's #cdcd00) stood
// for the PC's brown. A 256-colour pane gets the cube's brown, 130, which
// every such terminal draws as (175, 95, 0); COLORTERM still brings the
// VGA's brown itself, and an 8-colour terminal its ANSI yellow.
TEST_F(SbByHand, BrownIsTheCubesBrownInA256ColourPaneWithoutColorterm) {
  folder_.write("BROWN.ANS", "\x1b[0;33mINK\x1b[0;30;43mPAPER\x1b[0m\r\n");
  struct Case {
    const char* term;
    const char* environment;
    int fg, bg;          // the colour numbers the pane received, or -1
    int fg_rgb, bg_rgb;  // the 24-bit colours, or -1
  } cases[] = {
      {"tmux-256color", "env -u COLORTERM ", 130, 130, -1, -1},
      {"tmux-256color", "COLORTERM=truecolor ", -1, -1, 0xAA5500, 0xAA5500},
      {"screen", "env -u COLORTERM ", 3, 3, -1, -1},
  };
  for (const Case& c : cases) {
    const std::string note = std::string(c.term) + " " + c.environment;
    TmuxSession session = start_pane(dask_test::recorded(c.environment + std::string("PATH=") + shell_quote(kPath) +
                                                         " SB BROWN.ANS READ"),
                                     80, 25, c.term);
    ASSERT_TRUE(session.wait_for(" BROWN.ANS   rows 1-1 of 1")) << note;
    const auto row = session.cells().at(0);
    ASSERT_EQ(cells_text(row, 1, 8), "INKPAPER") << note;
    EXPECT_EQ(row.at(0).fg, c.fg) << note << ": brown ink";
    EXPECT_EQ(row.at(0).fg_rgb, c.fg_rgb) << note << ": brown ink";
    EXPECT_EQ(row.at(3).bg, c.bg) << note << ": brown paper";
    EXPECT_EQ(row.at(3).bg_rgb, c.bg_rgb) << note << ": brown paper";
    session.send_keys("Escape");
    ASSERT_TRUE(session.wait_for("after status")) << note;
    EXPECT_TRUE(pane_record().modes_restored) << note;
  }
}

// What a caller heard: the real SB in SHOW with SDL's disk audio driver as
// its sound card, the file's tune read back from what the card played.
TEST_F(SbByHand, ShowPlaysTheFilesTuneThroughTheSoundCard) {
  // Eighth notes at 120 played normal: 7/8 of 250 ms sound. A4, A5, an
  // eighth's rest, A4; the picture's text around the tune.
  folder_.write("TUNE.ANS", "TUNE\x1b[MF T120 L8 MN O2 A > A P8 < A\x0e" "END\r\n");
  const std::string heard = (folder_.path() / "heard.raw").string();
  TmuxSession session = start_pane(dask_test::recorded("SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + shell_quote(heard) +
                                                       " PATH=" + shell_quote(kPath) + " SB TUNE.ANS SHOW 99"));
  // The foreground tune holds the line until it has played.
  ASSERT_TRUE(session.wait_for(" TUNE.ANS   rows 1-1 of 1"));
  EXPECT_EQ(cells_text(session.cells().at(0), 1, 8), "TUNEEND ");
  session.send_keys("Escape");
  ASSERT_TRUE(session.wait_for("after status"));
  EXPECT_EQ(pane_record().status, "status=0\n");

  const auto runs = dask_test::runs_of(dask_test::read_samples(heard));
  struct Want {
    bool sounding;
    double frequency_hz, ms;
  } wanted[] = {{true, 440, 218.75}, {false, 0, 31.25}, {true, 880, 218.75}, {false, 0, 31.25 + 250},
                {true, 440, 218.75}};
  ASSERT_EQ(runs.size(), std::size(wanted)) << dask_test::describe(runs);
  for (size_t i = 0; i < runs.size(); ++i) {
    EXPECT_EQ(runs[i].sounding, wanted[i].sounding) << i << ": " << dask_test::describe(runs);
    EXPECT_NEAR(runs[i].ms, wanted[i].ms, 1.0) << i << ": " << dask_test::describe(runs);
    if (!wanted[i].sounding) continue;
    EXPECT_NEAR(runs[i].frequency_hz, wanted[i].frequency_hz, wanted[i].frequency_hz * 0.01) << i;
  }
}

TEST_F(SbByHand, ProblemsAreOneLineOnStandardErrorBeforeTheTerminal) {
  folder_.write("NIGHT.ANS", "x");
  struct Case {
    std::string arguments;
    std::string status;
    std::string error;  // the whole of standard error
  } cases[] = {
      {"MISSING.ANS", "1", "SB: cannot open \"MISSING.ANS\": No such file or directory\n"},
      {"NIGHT.ANS PLAY", "2", "SB: unknown mode \"PLAY\" (SHOW or READ)\n"},
      {"NIGHT.ANS SHOW 100", "2", "SB: bad speed \"100\" (a whole number from 0 to 99)\n"},
      {"NIGHT.ANS SHOW fast", "2", "SB: bad speed \"fast\" (a whole number from 0 to 99)\n"},
      {"", "2", "SB: no file named (Usage: SB [--window [--aspect]] [--] FILE [SHOW|READ [0-99]]; SB --help tells more)\n"},
  };
  const std::string sb = shell_quote(kViewer);
  for (const Case& c : cases) {
    // Standard input is no terminal: a message about that would mean the
    // problem was found too late.
    const std::string out = shell_output("cd " + shell_quote(folder_.path().string()) + " && " + sb + " " +
                                         c.arguments + " </dev/null 2>err >out; echo $?; cat err; cat out");
    EXPECT_EQ(out, c.status + "\n" + c.error) << c.arguments;
  }
  EXPECT_EQ(shell_output(sb + " --help </dev/null; echo $?").substr(0, 57), "Usage: SB [--window [--aspect]] [--] FILE [MODE [SPEED]]\n");
  EXPECT_EQ(shell_output(sb + " --version </dev/null; echo $?"), "SB 0.1.0, the viewer of Dask View\n0\n");
}

}  // namespace
