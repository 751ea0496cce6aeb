// Cells of exact colours and text modes wider than 80 columns, as a person
// sees them in a real terminal: tests/support/wide_colour_check runs in a
// tmux pane, whose capture-pane -e tells each cell's colours as the SGR
// sequences that reached it (tmux keeps a 24-bit colour as it came).

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "tests/support/tmux_session.h"

namespace {

using dask_test::CapturedCell;
using dask_test::TmuxSession;

const std::string kTool = std::string(DASK_BIN_DIR) + "/wide_colour_check";

class WideColourInTmux : public ::testing::Test {
 protected:
  WideColourInTmux() {
    char pattern[] = "/tmp/dask-wide-XXXXXX";
    folder_ = ::mkdtemp(pattern);
  }
  ~WideColourInTmux() override { std::filesystem::remove_all(folder_); }

  std::string command(const std::string& environment) const {
    return dask_test::recorded(environment + " " + dask_test::shell_quote(kTool));
  }

  std::filesystem::path folder_;
};

// The cell at `col`, `row` (1-based), or a blank past the row's end.
CapturedCell cell_at(TmuxSession& session, int col, int row) {
  const auto rows = session.cells();
  if (row > static_cast<int>(rows.size()) || col > static_cast<int>(rows[row - 1].size())) return {};
  return rows[row - 1][col - 1];
}

struct Colours {
  int fg_rgb, bg_rgb;
};

TEST_F(WideColourInTmux, ExactCellsShowTheFilesColoursWithTrueColourElseTheNearestSixteen) {
  // The colours of wide_colour_check's A, B, C, D; their bytes say yellow on
  // red, which tmux-256color's 16 colours show as ANSI 11 on 1.
  // D's paper is the darkest blue but one, which a direct-colour terminfo
  // entry would send as ANSI colour 1 (red): it arrives with a green of 1.
  const Colours exact[] = {
      {0xFF8000, 0x102030}, {0x123456, 0xFEDCBA}, {0x010203, 0x808080}, {0xABCDEF, 0x000101}};
  const Colours changed = {0x00FF7F, 0x400040};
  for (const bool true_colour : {true, false}) {
    const char* environment = true_colour ? "COLORTERM=truecolor" : "";
    TmuxSession session(command(environment), folder_.string());
    ASSERT_TRUE(session.wait_for_at(1, 3, "ABCD")) << environment;
    for (int i = 0; i < 4; ++i) {
      const CapturedCell cell = cell_at(session, 1 + i, 3);
      if (true_colour) {
        EXPECT_EQ(cell.fg_rgb, exact[i].fg_rgb) << "cell " << i;
        EXPECT_EQ(cell.bg_rgb, exact[i].bg_rgb) << "cell " << i;
      } else {
        EXPECT_EQ(cell.fg, 11) << "cell " << i;
        EXPECT_EQ(cell.bg, 1) << "cell " << i;
        EXPECT_EQ(cell.fg_rgb, -1) << "cell " << i;
      }
    }
    // New exact colours on the same bytes reach the terminal too.
    session.send_keys("C");
    ASSERT_TRUE(session.wait_for("changed")) << environment;
    const CapturedCell a = cell_at(session, 1, 3);
    EXPECT_EQ(a.glyph, "A");
    EXPECT_EQ(a.fg_rgb, true_colour ? changed.fg_rgb : -1) << environment;
    EXPECT_EQ(a.bg_rgb, true_colour ? changed.bg_rgb : -1) << environment;
  }
}

TEST_F(WideColourInTmux, MoreColourCombinationsThanPairsKeepEveryCellRight) {
  // wide_colour_check's P: 40 rounds of 1,760 cells, each cell of each round
  // in an ink of its own, more than the 65,536 pairs of tmux-direct; the
  // first cell keeps the colours of the first round throughout.
  TmuxSession session(command("COLORTERM=truecolor"), folder_.string());
  ASSERT_TRUE(session.wait_for("widest 80"));
  session.send_keys("P");
  ASSERT_TRUE(session.wait_for("pairs done"));
  const auto rows = session.cells();
  ASSERT_GE(rows.size(), 25u);
  const int last_round = 39;
  int wrong = 0;
  for (int index = 0; index < 80 * 22; ++index) {
    const CapturedCell& cell = rows[static_cast<size_t>(2 + index / 80)][static_cast<size_t>(index % 80)];
    const int ink = ((16 + (index == 0 ? 0 : last_round)) << 16) | index;
    if (cell.glyph != "#" || cell.fg_rgb != ink || cell.bg_rgb != 0x202020) ++wrong;
  }
  EXPECT_EQ(wrong, 0) << "cells of the last round not in their own colours";
  // The 16 colours' own pairs were not taken for exact ones.
  EXPECT_EQ(rows[0][0].fg_rgb, 0xAAAAAA);
  EXPECT_EQ(rows[24][0].fg_rgb, 0xAAAAAA);
}

TEST_F(WideColourInTmux, TheWidestTextModeIsTheTerminalsWidth) {
  struct Case {
    int cols;
    const char* shown;
  } cases[] = {{80, "widest 80"}, {100, "widest 100"}, {200, "widest 200"}, {700, "widest 655"}};
  for (const Case& c : cases) {
    TmuxSession session(command(""), folder_.string(), c.cols, 25);
    EXPECT_TRUE(session.wait_for_at(1, 1, c.shown)) << c.cols << " columns";
  }
}

TEST_F(WideColourInTmux, AWideModeShowsWholeAndANarrowerTerminalTellsTheWidthNeeded) {
  TmuxSession session(command("COLORTERM=truecolor"), folder_.string(), 160, 25);
  ASSERT_TRUE(session.wait_for("widest 160 narrow"));
  session.send_keys("W");
  ASSERT_TRUE(session.wait_for_at(158, 5, "far"));
  EXPECT_EQ(cell_at(session, 158, 5).fg_rgb, 0xFFFF55);  // the VGA's yellow
  EXPECT_EQ(cell_at(session, 160, 5).fg_rgb, 0x112233);
  EXPECT_EQ(cell_at(session, 160, 5).bg_rgb, 0x445566);
  // The mode set cleared the 80-column screen, its exact cells included.
  EXPECT_TRUE(session.wait_for_absence("ABCD"));

  session.resize(120, 25);
  EXPECT_TRUE(session.wait_for("at least 160 x 24"));
  EXPECT_TRUE(session.wait_for("This one is 120 x 25"));
  session.resize(160, 25);
  EXPECT_TRUE(session.wait_for_at(158, 5, "far"));
  EXPECT_TRUE(session.wait_for_absence("at least 160 x 24"));
  EXPECT_EQ(cell_at(session, 160, 5).fg_rgb, 0x112233);
}

}  // namespace
