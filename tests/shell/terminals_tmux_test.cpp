// The browser in the terminals people have: a window of 80 x 24, resizes
// while it runs, a terminal without colours or without cursor addressing,
// keys typed while it is busy, its command line, and what it leaves on the
// terminal when it ends. The real binaries in a real tmux pane.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/listed_order.h"
#include "tests/support/pane_colours.h"
#include "tests/support/program_in_tmux.h"
#include "tests/support/temp_folder.h"

namespace {

using dask_test::CapturedCell;
using dask_test::cells_text;
using dask_test::kAsNobody;
using dask_test::kBrowser;
using dask_test::kTextColourIn256;
using dask_test::kViewer;
using dask_test::read_file;
using dask_test::right_aligned;
using dask_test::shell_output;
using dask_test::shell_quote;
using dask_test::TempFolder;
using dask_test::TmuxSession;

bool shows_line(TmuxSession& session, const std::string& line) {
  const auto rows = session.screen();
  return std::any_of(rows.begin(), rows.end(), [&](const std::string& row) { return row == line; });
}

class Terminals : public dask_test::ProgramInTmux {
 protected:
  // Twelve art files and the two colour files: more than the ten rows.
  void write_art() {
    for (int i = 0; i < 12; ++i) folder_.write("ART" + std::to_string(10 + i) + ".ANS", "x");
  }

  // The menu as it shows with its screen row `first_row` on the terminal's
  // first row (0 or less when the screen stands lower) and its column 1 in
  // the terminal's column `first_col`: the ten list rows with entry
  // `selected` in white, the file name, speed, resolution and mode fields,
  // the footer labels.
  static ::testing::AssertionResult menu_shown(TmuxSession& session, const std::vector<std::string>& order,
                                               int selected, int first_row = 1, int first_col = 1) {
    const auto full_rows = session.cells();
    if (full_rows.size() < static_cast<size_t>(26 - first_row)) return ::testing::AssertionFailure() << "too few rows";
    // The screen's own 80 columns of each row.
    std::vector<std::vector<CapturedCell>> rows;
    for (const auto& row : full_rows)
      rows.emplace_back(row.begin() + std::min<std::ptrdiff_t>(first_col - 1, static_cast<std::ptrdiff_t>(row.size())),
                        row.end());
    const auto at = [&](int screen_row) -> const std::vector<CapturedCell>& {
      return rows.at(static_cast<size_t>(screen_row - first_row));
    };
    for (int row = 11; row <= 20; ++row) {
      const auto& cells = at(row);
      if (cells_text(cells, 6, 12) != right_aligned(order[row - 11], 12))
        return ::testing::AssertionFailure() << "row " << row << ": " << cells_text(cells, 1, 80);
      const int fg = cells.at(16).fg;
      if (fg != kTextColourIn256[row - 11 == selected ? 15 : 8]) return ::testing::AssertionFailure() << "row " << row << " colour " << fg;
    }
    const std::string footer[3] = {cells_text(at(23), 1, 80), cells_text(at(24), 1, 80), cells_text(at(25), 1, 80)};
    if (footer[0].find("[F1] Help") == std::string::npos || footer[1].find("[F2] Res  :ANSi") == std::string::npos ||
        footer[2].find("[F3] Mode :SHOW") == std::string::npos || footer[2].find("[ESC] to exit") == std::string::npos)
      return ::testing::AssertionFailure() << "footer:\n" << footer[0] << "\n" << footer[1] << "\n" << footer[2];
    if (cells_text(at(23), 60, 13) != right_aligned(order[selected], 13))
      return ::testing::AssertionFailure() << "file name field: " << cells_text(at(23), 60, 13);
    if (cells_text(at(24), 60, 3) != " 50") return ::testing::AssertionFailure() << "speed field";
    return ::testing::AssertionSuccess();
  }

  bool wait_for_menu(TmuxSession& session, const std::vector<std::string>& order, int selected, int first_row = 1,
                     int first_col = 1) {
    return session.wait_until([&] { return menu_shown(session, order, selected, first_row, first_col); });
  }
};

TEST_F(Terminals, At80x24TheMenuLeavesOutTheFirstRowAndWorks) {
  write_art();
  TmuxSession session = start_pane(dask_test::recorded(shell_quote(kBrowser)), 80, 24);
  ASSERT_TRUE(session.wait_for("SHOW"));
  const auto order = dask_test::listed_order(folder_.path());
  ASSERT_EQ(order.size(), 14u);
  // Screen row 2 on the terminal's first row, row 25 on its last.
  EXPECT_TRUE(wait_for_menu(session, order, 0, 2)) << menu_shown(session, order, 0, 2).message();
  EXPECT_EQ(session.screen().size(), 24u);

  session.send_keys("Down");
  session.send_keys("Down");
  EXPECT_TRUE(wait_for_menu(session, order, 2, 2)) << menu_shown(session, order, 2, 2).message();

  session.send_keys("F1");
  ASSERT_TRUE(session.wait_for("H · E · L · P"));
  // The help screen's rows 2 to 25 too: its heading is on the first row.
  EXPECT_NE(session.screen().at(0).find("H · E · L · P"), std::string::npos);
  EXPECT_TRUE(session.wait_for("ESC · Stop viewing"));
  session.send_keys("Up");  // closes the help screen only
  EXPECT_TRUE(wait_for_menu(session, order, 2, 2)) << menu_shown(session, order, 2, 2).message();

  session.send_keys("Escape");
  ASSERT_TRUE(session.wait_for("after status"));
  EXPECT_EQ(pane_record().status, "status=0\n");
  EXPECT_TRUE(session.wait_for("Thank you for browsing with Dask View."));
}

TEST_F(Terminals, ResizesRedrawTheMenuAndTheNoticeComesAndGoes) {
  write_art();
  TmuxSession session = start_pane(dask_test::recorded(shell_quote(kBrowser)));
  ASSERT_TRUE(session.wait_for("SHOW"));
  const auto order = dask_test::listed_order(folder_.path());
  session.send_keys("Down");
  ASSERT_TRUE(wait_for_menu(session, order, 1)) << menu_shown(session, order, 1).message();

  session.resize(100, 30);
  const auto blank = [](const std::string& row) { return row.find_first_not_of(' ') == std::string::npos; };
  EXPECT_TRUE(session.wait_until([&] {
    const auto rows = session.screen();
    // The screen in the middle, 10 columns on each side, 2 rows above it
    // and 3 below, nothing around it.
    return rows.size() == 30 && menu_shown(session, order, 1, -1, 11) && std::all_of(rows.begin(), rows.begin() + 2, blank) &&
           std::all_of(rows.begin() + 27, rows.end(), blank);
  })) << menu_shown(session, order, 1, -1, 11).message();
  const auto wide = session.cells();
  for (int row = 2; row < 27; ++row) {
    EXPECT_EQ(cells_text(wide.at(row), 1, 10), std::string(10, ' ')) << "row " << row + 1;
    EXPECT_EQ(cells_text(wide.at(row), 91, 10), std::string(10, ' ')) << "row " << row + 1;
  }

  session.resize(80, 25);
  EXPECT_TRUE(wait_for_menu(session, order, 1)) << menu_shown(session, order, 1).message();

  session.resize(60, 20);
  ASSERT_TRUE(session.wait_for("at least 80 x 24"));
  EXPECT_TRUE(session.wait_for("This one is 60 x 20"));
  session.resize(80, 25);
  EXPECT_TRUE(session.wait_for_absence("at least 80 x 24"));
  EXPECT_TRUE(wait_for_menu(session, order, 1)) << menu_shown(session, order, 1).message();
  // Still the same menu underneath: it goes on from where it was.
  session.send_keys("Down");
  EXPECT_TRUE(wait_for_menu(session, order, 2)) << menu_shown(session, order, 2).message();

  // The help screen waits for a key; a resize meanwhile redraws it whole.
  session.send_keys("F1");
  ASSERT_TRUE(session.wait_for("H · E · L · P"));
  const auto help = session.screen();
  session.resize(100, 30);
  EXPECT_TRUE(session.wait_until([&] {
    const auto rows = session.screen();
    if (rows.size() != 30) return false;
    // In the middle, as the menu was: each row ten columns in, whatever
    // blanks the pane leaves off its end.
    const auto without_end_blanks = [](std::string row) { return row.erase(row.find_last_not_of(' ') + 1); };
    for (size_t row = 0; row < 25; ++row) {
      const std::string& shown = rows[row + 2];
      if (without_end_blanks(shown.substr(0, std::min<size_t>(10, shown.size()))) != "" ||
          without_end_blanks(shown.size() > 10 ? shown.substr(10) : "") != without_end_blanks(help[row]))
        return false;
    }
    return true;
  }));
  session.resize(80, 24);
  EXPECT_TRUE(session.wait_until([&] {
    const auto rows = session.screen();
    return rows.size() == 24 && std::equal(rows.begin(), rows.end(), help.begin() + 1);
  }));
  session.send_keys("Up");
  EXPECT_TRUE(wait_for_menu(session, order, 2, 2)) << menu_shown(session, order, 2, 2).message();
}

TEST_F(Terminals, WithoutColoursTheSelectedRowStandsOut) {
  write_art();
  TmuxSession session = start_pane(dask_test::recorded("TERM=vt100 " + shell_quote(kBrowser)));
  ASSERT_TRUE(session.wait_for("SHOW"));
  const auto order = dask_test::listed_order(folder_.path());
  ASSERT_TRUE(session.wait_for(right_aligned(order[9], 12)));
  // How a letter of the file name in list row `row` is drawn.
  const auto looks = [&](int row) {
    const CapturedCell cell = session.cells().at(row - 1).at(16);
    return "bold " + std::to_string(cell.bold) + ", reverse " + std::to_string(cell.reverse) + ", colour " +
           std::to_string(cell.fg) + " on " + std::to_string(cell.bg);
  };
  // No colour was sent; the selection is in the attributes.
  EXPECT_EQ(looks(11), "bold 1, reverse 0, colour -1 on -1");
  for (int row = 12; row <= 20; ++row) EXPECT_EQ(looks(row), "bold 0, reverse 0, colour -1 on -1") << "row " << row;

  session.send_keys("Down");
  ASSERT_TRUE(session.wait_until([&] { return looks(12) == "bold 1, reverse 0, colour -1 on -1"; }));
  EXPECT_EQ(looks(11), "bold 0, reverse 0, colour -1 on -1");
}

class TerminalTypes : public dask_test::ProgramInTmux {};

TEST_F(TerminalTypes, ThoseThatCannotPlaceTheCursorAreRefusedBeforeAnythingIsDrawn) {
  folder_.write("NIGHT.ANS", "x");
  for (const char* term : {"dumb", "no-such-terminal-type"}) {
    TmuxSession session =
        start_pane(dask_test::recorded("TERM=" + std::string(term) + " " + shell_quote(kBrowser) + " 2> .stderr"));
    ASSERT_TRUE(session.wait_for("after status")) << term;
    EXPECT_EQ(pane_record().status, "status=2\n") << term;
    const std::string stderr_text = read_file(folder_.path() / ".stderr");
    EXPECT_EQ(std::count(stderr_text.begin(), stderr_text.end(), '\n'), 1) << stderr_text;
    EXPECT_EQ(stderr_text.rfind("daskview: terminal type \"" + std::string(term) + "\"", 0), 0u) << stderr_text;
    // Nothing was drawn and nothing was written: the folder is as it was,
    // and the pane shows only the line of the shell that ran it.
    EXPECT_FALSE(std::filesystem::exists(folder_.path() / "DASK.PAL")) << term;
    for (const std::string& row : session.screen())
      if (row.find("after status") == std::string::npos) {
        EXPECT_EQ(row.find_first_not_of(' '), std::string::npos) << row;
      }
  }
}

// Both keys land while the program pauses at start-up (the title, the
// banner's second, the scan's second): the bytes wait there, and only the
// time they came tells a lone Esc from Alt plus a key.
TEST_F(Terminals, EscTypedDuringStartUpIsALoneEscHoweverLateItIsRead) {
  write_art();
  for (const char* then : {"x", "Down"}) {
    TmuxSession session = start_pane(dask_test::recorded(shell_quote(kBrowser)));
    ASSERT_TRUE(session.wait_for("Dask View 0.1.0")) << then;  // the banner: two seconds of pauses ahead
    session.send_keys("Escape");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    session.send_keys(then);
    ASSERT_TRUE(session.wait_for("after status")) << then;
    EXPECT_EQ(pane_record().status, "status=0\n") << then;
    EXPECT_TRUE(session.wait_for("Thank you for browsing with Dask View.")) << then;
  }
}

// A cell of a captured pane, or the blank the pane leaves off a row's end.
CapturedCell cell_of(const std::vector<std::vector<CapturedCell>>& rows, size_t row0, size_t col0) {
  if (row0 < rows.size() && col0 < rows[row0].size()) return rows[row0][col0];
  return CapturedCell{.glyph = " "};
}

// Black as the pane reports it: the terminal's default background, ANSI
// black, or the palette's black that the PC's black is sent as.
bool black(int bg) { return bg == -1 || bg == 0 || bg == kTextColourIn256[0]; }

// Whether a cell shows nothing: a blank on black.
bool blank(const CapturedCell& cell) {
  return (cell.glyph == " " || cell.glyph.empty()) && black(cell.bg) && cell.bg_rgb == -1 && !cell.reverse;
}

// Whether two cells look the same: two blanks on black however each was
// sent (a pane leaves the blanks at a row's end to its default colours),
// any other cell in the same glyph and colours.
bool same_look(const CapturedCell& a, const CapturedCell& b) { return (blank(a) && blank(b)) || a == b; }

// At 200 x 60 the menu and the help screen are the 80 x 25 screen as it is,
// cell for cell, in the middle of the pane (60 columns to its left, 17
// rows above it), and the rest of the pane is blank; made 80 x 25, the
// pane shows them as a pane of that size does.
TEST_F(Terminals, OnA200By60TerminalTheScreenStandsInTheMiddleAsItIs) {
  write_art();
  TmuxSession small = start_pane(dask_test::recorded(shell_quote(kBrowser)));
  TmuxSession large = start_pane(dask_test::recorded(shell_quote(kBrowser)), 200, 60);
  const auto order = dask_test::listed_order(folder_.path());
  for (TmuxSession* session : {&small, &large}) session->send_keys("Down");
  ASSERT_TRUE(wait_for_menu(small, order, 1));
  ASSERT_TRUE(wait_for_menu(large, order, 1, -16, 61)) << menu_shown(large, order, 1, -16, 61).message();

  const auto same_in_the_middle = [&](const char* what) {
    const auto screen = small.cells(), pane = large.cells();
    int differ = 0, not_blank = 0;
    for (size_t row0 = 0; row0 < 60; ++row0)
      for (size_t col0 = 0; col0 < 200; ++col0) {
        const bool inside = row0 >= 17 && row0 < 17 + 25 && col0 >= 60 && col0 < 60 + 80;
        const CapturedCell shown = cell_of(pane, row0, col0);
        if (inside && !same_look(shown, cell_of(screen, row0 - 17, col0 - 60)) && ++differ <= 3)
          ADD_FAILURE() << what << ": cell " << col0 + 1 << ", " << row0 + 1 << " is \"" << shown.glyph << "\" " << shown.fg << " on " << shown.bg << " for \"" << cell_of(screen, row0 - 17, col0 - 60).glyph << "\" " << cell_of(screen, row0 - 17, col0 - 60).fg << " on " << cell_of(screen, row0 - 17, col0 - 60).bg;
        if (!inside && !blank(shown) && ++not_blank <= 3)
          ADD_FAILURE() << what << ": cell " << col0 + 1 << ", " << row0 + 1 << " outside shows \"" << shown.glyph << "\" " << shown.fg << "/" << shown.fg_rgb << " on " << shown.bg << "/" << shown.bg_rgb;
      }
    EXPECT_EQ(differ, 0) << what << ": cells of the screen that differ";
    EXPECT_EQ(not_blank, 0) << what << ": cells around the screen that are not blank";
  };
  same_in_the_middle("the menu");

  for (TmuxSession* session : {&small, &large}) session->send_keys("F1");
  ASSERT_TRUE(small.wait_for("ESC · Stop viewing"));
  ASSERT_TRUE(large.wait_for("ESC · Stop viewing"));
  same_in_the_middle("the help screen");
  for (TmuxSession* session : {&small, &large}) session->send_keys("Up");  // closes the help screen only
  ASSERT_TRUE(wait_for_menu(small, order, 1));
  ASSERT_TRUE(wait_for_menu(large, order, 1, -16, 61));

  // Made 80 x 25, the large pane is the small one.
  large.resize(80, 25);
  ASSERT_TRUE(wait_for_menu(large, order, 1));
  EXPECT_TRUE(large.wait_until([&] {
    const auto shown = large.cells(), wanted = small.cells();
    for (size_t row0 = 0; row0 < 25; ++row0)
      for (size_t col0 = 0; col0 < 80; ++col0)
        if (!same_look(cell_of(shown, row0, col0), cell_of(wanted, row0, col0))) return false;
    return true;
  }));
  EXPECT_EQ(large.cells().size(), small.cells().size());

  for (TmuxSession* session : {&small, &large}) {
    session->send_keys("Escape");
    EXPECT_TRUE(session->wait_for("after status"));
  }
}

TEST_F(Terminals, AFolderOnTheCommandLineIsBrowsedAsIfStartedInIt) {
  write_art();
  TempFolder elsewhere;
  TmuxSession session(dask_test::recorded(shell_quote(kBrowser) + " " + shell_quote(folder_.path().string())),
                      elsewhere.path().string());
  ASSERT_TRUE(session.wait_for("SHOW"));
  const auto order = dask_test::listed_order(folder_.path());
  EXPECT_TRUE(wait_for_menu(session, order, 0)) << menu_shown(session, order, 0).message();
  session.send_keys("Escape");
  ASSERT_TRUE(session.wait_for("after status"));
  EXPECT_EQ(dask_test::read_record(elsewhere.path().string()).status, "status=0\n");
  EXPECT_TRUE(std::filesystem::exists(folder_.path() / "DASK.PAL"));
  EXPECT_TRUE(std::filesystem::exists(folder_.path() / "DASK.CP"));
  EXPECT_FALSE(std::filesystem::exists(elsewhere.path() / "DASK.PAL"));
  EXPECT_FALSE(std::filesystem::exists(elsewhere.path() / "DASK.CP"));
}

TEST(CommandLine, HelpVersionAndMistakes) {
  struct Case {
    std::string arguments;
    int status;
    const char* stdout_has;  // "" for nothing on standard output
    const char* stderr_has;  // "" for nothing on standard error
  } cases[] = {
      {"--help", 0, "Esc leaves", ""},
      {"--version", 0, "daskview 0.1.0\n", ""},
      {"--colour=7", 2, "", "daskview: unknown option \"--colour=7\" (Usage: daskview [--window [--aspect]] [FOLDER | PACK | [--show] FILE]"},
      {"/tmp /usr", 2, "", "daskview: one folder at most, \"/usr\" is a second (Usage: daskview [--window [--aspect]] [FOLDER | PACK | [--show] FILE]"},
      {"/no/such/folder", 2, "", "daskview: cannot browse \"/no/such/folder\": No such file or directory"},
  };
  TempFolder out;
  for (const Case& c : cases) {
    const std::string run = shell_quote(kBrowser) + " " + c.arguments + " > out 2> err < /dev/null; echo $?";
    const std::string status = shell_output("cd " + shell_quote(out.path().string()) + " && " + run);
    EXPECT_EQ(status, std::to_string(c.status) + "\n") << c.arguments;
    const std::string got_out = out.read("out"), got_err = out.read("err");
    if (*c.stdout_has == '\0') EXPECT_EQ(got_out, "") << c.arguments;
    else EXPECT_NE(got_out.find(c.stdout_has), std::string::npos) << c.arguments << ": " << got_out;
    if (*c.stderr_has == '\0') {
      EXPECT_EQ(got_err, "") << c.arguments;
    } else {
      EXPECT_EQ(got_err.rfind(c.stderr_has, 0), 0u) << c.arguments << ": " << got_err;
      EXPECT_EQ(std::count(got_err.begin(), got_err.end(), '\n'), 1) << c.arguments << ": " << got_err;
    }
  }
  const std::string help = shell_output(shell_quote(kBrowser) + " --help");
  for (const char* part : {"FOLDER", "F1", "F2", "F3", "Enter", "PgUp", "DASK.PAL", "DASK.CP", "SB", "PATH"})
    EXPECT_NE(help.find(part), std::string::npos) << part;
}

// Root may write anywhere; "nobody" may not write the art folder, so no
// colour file can be created at start-up (which says so) nor saved at the
// exit (which says so again). After the program, the terminal still tells
// that the colours were not kept, and the sign-off.
TEST_F(Terminals, ColoursThatWereNotKeptAreStillToldAfterTheProgram) {
  write_art();
  TmuxSession session = start_pane(dask_test::recorded(kAsNobody + shell_quote(kBrowser)));
  ASSERT_TRUE(session.wait_for("SHOW"));
  session.send_keys("Escape");
  ASSERT_TRUE(session.wait_for("after status"));
  EXPECT_EQ(pane_record().status, "status=0\n");
  EXPECT_TRUE(pane_record().modes_restored);
  EXPECT_TRUE(shows_line(session, "Palette File Not Saved. (Check Hard Drive Space)"));
  EXPECT_TRUE(shows_line(session, "Error Writing COlor Partition (Check Hard Drive Space)"));
  EXPECT_TRUE(shows_line(session, "Thank you for browsing with Dask View."));
  // In the order they were written, right above the shell's own line.
  const auto rows = session.screen();
  // The exit's report is the last one, right above the sign-off.
  const auto last_palette = std::find(rows.rbegin(), rows.rend(), "Palette File Not Saved. (Check Hard Drive Space)");
  ASSERT_NE(last_palette, rows.rend());
  const auto palette = std::prev(last_palette.base());
  ASSERT_LT(palette + 2, rows.end());
  EXPECT_EQ(*(palette + 1), "Error Writing COlor Partition (Check Hard Drive Space)");
  EXPECT_EQ(*(palette + 2), "Thank you for browsing with Dask View.");
}

TEST_F(Terminals, AnUnreadableFileEndsWithErrorAndALineNamingIt) {
  std::filesystem::permissions(folder_.path(), std::filesystem::perms::all);
  folder_.write("OPEN.ANS", "x");
  folder_.write("LOCKED.ANS", "x");
  std::filesystem::permissions(folder_.path() / "LOCKED.ANS", std::filesystem::perms::none);
  TmuxSession session = start_pane(dask_test::recorded(kAsNobody + shell_quote(kBrowser) + " 2> .stderr"));
  ASSERT_TRUE(session.wait_for("after status"));
  EXPECT_EQ(pane_record().status, "status=1\n");
  EXPECT_TRUE(shows_line(session, "error"));
  const std::string stderr_text = read_file(folder_.path() / ".stderr");
  const std::string locked = (std::filesystem::canonical(folder_.path()) / "LOCKED.ANS").string();
  EXPECT_EQ(stderr_text, "daskview: cannot open \"" + locked + "\": Permission denied\n");
}

// SB on a terminal of 24 rows keeps its art below the row left out: the
// file's first row shows on the terminal's first row, the status line on
// its last, and a page is 23 rows.
class ViewerAt80x24 : public dask_test::ProgramInTmux {};

TEST_F(ViewerAt80x24, TheWholeArtStaysInSight) {
  std::string text;
  for (int row = 1; row <= 60; ++row) text += "line " + std::to_string(row) + "\r\n";
  folder_.write("LONG.ANS", text);
  TmuxSession session = start_pane(dask_test::recorded(shell_quote(kViewer) + " LONG.ANS READ"), 80, 24);
  ASSERT_TRUE(session.wait_for("rows 1-23 of"));
  auto rows = session.screen();
  EXPECT_EQ(rows.at(0).substr(0, 6), "line 1");
  EXPECT_EQ(rows.at(22).substr(0, 7), "line 23");
  EXPECT_NE(rows.at(23).find("LONG.ANS"), std::string::npos);
  session.send_keys("NPage");
  ASSERT_TRUE(session.wait_for("rows 24-46 of"));
  rows = session.screen();
  EXPECT_EQ(rows.at(0).substr(0, 7), "line 24");
  session.resize(80, 25);
  session.send_keys("Home");
  ASSERT_TRUE(session.wait_for("rows 1-24 of"));
  EXPECT_EQ(session.screen().at(23).substr(0, 7), "line 24");
  session.send_keys("Escape");
  EXPECT_TRUE(session.wait_for("after status"));
}

}  // namespace
