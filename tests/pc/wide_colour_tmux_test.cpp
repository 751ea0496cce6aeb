// Cells of exact colours and text modes wider than 80 columns, as a person
// sees them in a real terminal: tests/support/wide_colour_check runs in a
// tmux pane, whose capture-pane -e tells each cell's colours as the SGR
// sequences that reached it (tmux keeps a 24-bit colour as it came).

#include <gtest/gtest.h>

#include <string>

#include "tests/support/program_in_tmux.h"

namespace {

using dask_test::CapturedCell;
using dask_test::TmuxSession;

const std::string kTool = dask_test::kBin + "/wide_colour_check";

class WideColourInTmux : public dask_test::ProgramInTmux {
 protected:
  std::string command(const std::string& environment) const {
    return dask_test::recorded(environment + " " + dask_test::shell_quote(kTool));
  }
};

// The cell at `col`, `row` (1-based), or a blank past the row's end.
CapturedCell cell_at(TmuxSession& session, int col, int row) {
  const auto rows = session.cells();
  if (row > static_cast<int>(rows.size()) || col > static_cast<int>(rows[row - 1].size())) return {};
  return rows[row - 1][col - 1];
}

struct Colours {
  int fg_rgb, bg_rgb;
  int fg_256, bg_256;  // the nearest entries of the cube and the greys
};

TEST_F(WideColourInTmux, ExactCellsShowTheFilesColoursWithTrueColourElseTheNearestOf256OrOf16) {
  // The colours of wide_colour_check's A, B, C, D; their bytes say yellow on
  // red, which a 16-colour terminal shows as ANSI 11 on 1 and an 8-colour
  // one as bold 3 on 1. D's paper is the darkest blue but one, which a
  // direct-colour terminfo entry would send as ANSI colour 1 (red): it
  // arrives with a green of 1. The nearest entries, worked out by hand: A's
  // ink (255, 128, 0) is (255, 135, 0), 208, its paper (16, 32, 48) the
  // grey 28, 234; C's paper (128, 128, 128) the grey 128, 244.
  const Colours exact[] = {{0xFF8000, 0x102030, 208, 234},
                           {0x123456, 0xFEDCBA, 23, 223},
                           {0x010203, 0x808080, 16, 244},
                           {0xABCDEF, 0x000101, 153, 16}};
  // (0, 255, 135) and (95, 0, 95) nearest.
  const Colours changed = {0x00FF7F, 0x400040, 48, 53};
  enum class Shown { direct, palette_256, sixteen, eight };
  struct Case {
    const char* term;
    const char* environment;
    Shown shown;
  } cases[] = {
      {"tmux-256color", "COLORTERM=truecolor", Shown::direct},
      {"tmux-256color", "env -u COLORTERM", Shown::palette_256},
      {"tmux-256color", "env -u COLORTERM TERM=xterm-16color", Shown::sixteen},
      {"screen", "env -u COLORTERM", Shown::eight},
  };
  for (const Case& c : cases) {
    const std::string note = std::string(c.term) + " " + c.environment;
    TmuxSession session = start_pane(command(c.environment), 80, 25, c.term);
    ASSERT_TRUE(session.wait_for_at(1, 3, "ABCD")) << note;
    for (int i = 0; i < 4; ++i) {
      const CapturedCell cell = cell_at(session, 1 + i, 3);
      switch (c.shown) {
        case Shown::direct:
          EXPECT_EQ(cell.fg_rgb, exact[i].fg_rgb) << note << ", cell " << i;
          EXPECT_EQ(cell.bg_rgb, exact[i].bg_rgb) << note << ", cell " << i;
          break;
        case Shown::palette_256:
          EXPECT_EQ(cell.fg, exact[i].fg_256) << note << ", cell " << i;
          EXPECT_EQ(cell.bg, exact[i].bg_256) << note << ", cell " << i;
          EXPECT_EQ(cell.fg_rgb, -1) << note << ", cell " << i;
          break;
        case Shown::sixteen:
          EXPECT_EQ(cell.fg, 11) << note << ", cell " << i;
          EXPECT_EQ(cell.bg, 1) << note << ", cell " << i;
          EXPECT_EQ(cell.fg_rgb, -1) << note << ", cell " << i;
          break;
        case Shown::eight:
          EXPECT_EQ(cell.fg, 3) << note << ", cell " << i;
          EXPECT_TRUE(cell.bold) << note << ", cell " << i;
          EXPECT_EQ(cell.bg, 1) << note << ", cell " << i;
          break;
      }
    }
    // New exact colours on the same bytes reach the terminal too.
    session.send_keys("C");
    ASSERT_TRUE(session.wait_for("changed")) << note;
    const CapturedCell a = cell_at(session, 1, 3);
    EXPECT_EQ(a.glyph, "A");
    if (c.shown == Shown::direct) {
      EXPECT_EQ(a.fg_rgb, changed.fg_rgb) << note;
      EXPECT_EQ(a.bg_rgb, changed.bg_rgb) << note;
    } else if (c.shown == Shown::palette_256) {
      EXPECT_EQ(a.fg, changed.fg_256) << note;
      EXPECT_EQ(a.bg, changed.bg_256) << note;
    } else {
      EXPECT_EQ(a.fg_rgb, -1) << note;
    }
  }
}

TEST_F(WideColourInTmux, MoreColourCombinationsThanPairsKeepEveryCellRight) {
  // wide_colour_check's P: 40 rounds of 1,760 cells, each cell of each round
  // in an ink of its own, more than the 65,536 pairs of tmux-direct; the
  // first cell keeps the colours of the first round throughout.
  TmuxSession session = start_pane(command("COLORTERM=truecolor"));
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
    TmuxSession session = start_pane(command(""), c.cols, 25);
    // Written on the 80-column screen, which stands at the left of a wider
    // terminal as tall as it.
    EXPECT_TRUE(session.wait_for_at(1, 1, c.shown)) << c.cols << " columns";
  }
}

TEST_F(WideColourInTmux, AWideModeShowsWholeAndANarrowerTerminalTellsTheWidthNeeded) {
  TmuxSession session = start_pane(command("COLORTERM=truecolor"), 160, 25);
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
