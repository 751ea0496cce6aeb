// The XGA view as a person meets it: the real browser in a real tmux pane,
// F2 and Enter on an art file with shading, the picture in the terminal, a
// key back to the list, and the blends kept in the colour files.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/listed_order.h"
#include "tests/support/program_in_tmux.h"
#include "tests/support/temp_folder.h"

namespace {

using dask_test::CapturedCell;
using dask_test::kBrowser;
using dask_test::shell_output;
using dask_test::shell_quote;
using dask_test::TempFolder;
using dask_test::TmuxSession;

// Rows of the three shades and a half-width block in light grey on blue:
// three combinations of colours and shade slots, so three blends.
std::string shaded_art() {
  std::string art = "\x1b[0;44m";
  for (int row = 0; row < 40; ++row) art += std::string(20, '\xb2') + std::string(20, '\xb1') +
                                            std::string(20, '\xb0') + std::string(20, '\xdd') + "\r\n";
  return art;
}

using Screen = std::vector<std::vector<CapturedCell>>;

// Cells that show a colour other than black, as the picture of the shaded
// art does and a black screen does not (256-colour black is 0 or 16).
int coloured_cells(const Screen& screen) {
  const auto colour = [](int index, int rgb) { return rgb > 0 || (index > 0 && index != 16); };
  int coloured = 0;
  for (const auto& row : screen)
    for (const CapturedCell& cell : row)
      if (colour(cell.bg, cell.bg_rgb) || (cell.glyph != " " && colour(cell.fg, cell.fg_rgb))) ++coloured;
  return coloured;
}

// The line of DASK.CP that holds `tc`, and how many cells are blended.
struct Partition {
  std::string tc;
  int blended = 0;
};
Partition read_partition(const TempFolder& folder) {
  const std::vector<std::string> lines = dask_test::lines_of(folder.read("DASK.CP"));
  Partition p;
  if (lines.empty()) return p;
  p.tc = lines[0];
  // Lines 2 to 1537 hold the cells four bytes each; a cell is blended when
  // its first byte is not the mark 69.
  for (size_t line = 1; line + 3 < lines.size(); line += 4)
    if (lines[line] != "\r69") ++p.blended;
  return p;
}

class XgaViewInTmux : public dask_test::ProgramInTmux {
 protected:
  // Starts the browser, selects ART.ANS, switches to XGA and views it;
  // returns once the picture shows, with the menu as it was just before.
  void view_art(TmuxSession& session, Screen& menu_before) {
    ASSERT_TRUE(session.wait_for("SHOW"));
    const auto order = dask_test::listed_order(folder_.path());
    const auto index = std::find(order.begin(), order.end(), "ART.ANS") - order.begin();
    for (long i = 0; i < index; ++i) session.send_keys("Down");
    ASSERT_TRUE(session.wait_for_at(60, 23, "      ART.ANS"));
    session.send_keys("F2");
    ASSERT_TRUE(session.wait_for_at(14, 24, "XGA "));
    menu_before = session.cells();

    session.send_keys("Enter");
    ASSERT_TRUE(session.wait_until([&] {
      const Screen now = session.cells();
      return coloured_cells(now) > 100 && dask_test::cells_text(now.at(23), 14, 4) != "XGA ";
    })) << "no picture";
  }
};

TEST_F(XgaViewInTmux, ShowsThePictureAndComesBackToTheListWithTheBlendsKept) {
  folder_.write("ART.ANS", shaded_art());
  {
    TmuxSession session = start_pane(dask_test::recorded(shell_quote(kBrowser)));
    Screen menu_before;
    view_art(session, menu_before);
    ASSERT_FALSE(HasFailure());
    const Partition at_start = read_partition(folder_);
    EXPECT_EQ(at_start.tc, "16") << "the blends are kept only at the orderly exit";

    session.send_keys("x");  // ends the view, and nothing else
    ASSERT_TRUE(session.wait_until([&] { return session.cells() == menu_before; }))
        << "the list is not as it was";
    session.send_keys("Escape");
    ASSERT_TRUE(session.wait_for("after status"));
    EXPECT_EQ(pane_record().status, "status=0\n");
    EXPECT_TRUE(pane_record().modes_restored);
  }
  const Partition after_first = read_partition(folder_);
  EXPECT_EQ(after_first.tc, "19");
  EXPECT_EQ(after_first.blended, 3);
  const std::string palette_after_first = folder_.read("DASK.PAL");

  // A second run finds the blends in the files and takes no new entry.
  {
    TmuxSession session = start_pane(dask_test::recorded(shell_quote(kBrowser)));
    Screen menu_before;
    view_art(session, menu_before);
    ASSERT_FALSE(HasFailure());
    session.send_keys("x");
    ASSERT_TRUE(session.wait_until([&] { return session.cells() == menu_before; }));
    session.send_keys("Escape");
    ASSERT_TRUE(session.wait_for("after status"));
  }
  const Partition after_second = read_partition(folder_);
  EXPECT_EQ(after_second.tc, "19");
  EXPECT_EQ(after_second.blended, 3);
  EXPECT_EQ(folder_.read("DASK.PAL"), palette_after_first);
}

}  // namespace
