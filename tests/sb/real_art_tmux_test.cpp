// Real art that nobody here made (scripts/fetch_art_corpus.sh), shown by
// the real SB in a real tmux pane of true colour: its first screen is the
// page that daskview-shot --text draws (the same reading and layout, which
// the ansilove test holds to the art archives' pictures), glyph for glyph
// and colour for colour. The .NFO files, text named so that hold escape
// sequences of 256 colours, show their colours and never a sequence.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "reset/start_fresh.h"
#include "pc/cp437.h"
#include "presenters/headless/unattended_presenter.h"
#include "pc/run_program.h"
#include "pc/text_colours.h"
#include "render/vga_frame.h"
#include "host/utf8.h"
#include "sb/file_layout.h"
#include "sb/text_ansi.h"
#include "tests/support/program_in_tmux.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using dask_test::CapturedCell;
using dask_test::kPath;
using dask_test::TmuxSession;

struct ExpectedCell {
  std::string glyph;
  int fg_rgb, bg_rgb;
};

int rgb_of(formats::Colour c) { return c.red << 16 | c.green << 8 | c.blue; }

int text_rgb(int number) {
  const platform::DacColour c = platform::kTextColours[static_cast<size_t>(number)];
  return platform::dac_to_8bit(c.red) << 16 | platform::dac_to_8bit(c.green) << 8 | platform::dac_to_8bit(c.blue);
}

// The first 24 rows of `path`'s page, `cols` wide, as a true-colour
// terminal shows them: blinking cells in their visible phase.
std::vector<std::vector<ExpectedCell>> first_screen(const std::string& path, int cols) {
  std::vector<std::vector<ExpectedCell>> rows;
  platform::UnattendedPresenter presenter;
  platform::run_program(presenter, app::start_fresh, [&] {
    sb::lay_out_file(path.c_str());
    const int background_mask = sb::file_ice_colours() ? 0x0F : 0x07;
    for (int row0 = 0; row0 < std::min(24, sb::page_rows()); ++row0) {
      const uint8_t* cells = sb::page_row(row0);
      const sb::TrueColours* colours = sb::page_true_colours_row(row0);
      std::vector<ExpectedCell> row;
      for (int col0 = 0; col0 < cols; ++col0) {
        ExpectedCell cell;
        platform::utf8::append(cell.glyph, platform::cp437::to_unicode(cells[col0 * 2]));
        const uint8_t attribute = cells[col0 * 2 + 1];
        cell.fg_rgb = text_rgb(attribute & 0x0F);
        cell.bg_rgb = text_rgb((attribute >> 4) & background_mask);
        if (colours != nullptr && colours[col0].set) {
          cell.fg_rgb = rgb_of(colours[col0].foreground);
          cell.bg_rgb = rgb_of(colours[col0].background);
        }
        row.push_back(cell);
      }
      rows.push_back(row);
    }
  });
  return rows;
}

// A colour as the pane holds it: true colour, or black sent as the
// terminal's default or its colour 0. The terminal's direct colours 0 to 7
// are its basic ones, so the presenter sends those blues with a green of 1.
int shown_rgb(int rgb, int number) {
  if (rgb >= 0x100 && rgb < 0x108) return rgb - 0x100;
  return rgb >= 0 ? rgb : number <= 0 ? 0 : -1;
}

// A blank shows no ink: only its paper is compared.
bool same(const ExpectedCell& expected, const CapturedCell& shown) {
  const std::string glyph = shown.glyph.empty() ? " " : shown.glyph;
  int fg = shown_rgb(shown.fg_rgb, shown.fg), bg = shown_rgb(shown.bg_rgb, shown.bg);
  if (shown.reverse) std::swap(fg, bg);
  const bool blank = expected.glyph == " " || expected.glyph == "\u00a0";
  return glyph == expected.glyph && bg == expected.bg_rgb && (blank || fg == expected.fg_rgb);
}

TEST(RealArtInTmux, SbsFirstScreenIsThePageOfEveryFile) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(DASK_ART_CORPUS))
    if (entry.path().extension() == ".ans" || entry.path().extension() == ".nfo") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  ASSERT_FALSE(files.empty()) << "no art in " << DASK_ART_CORPUS;

  for (const fs::path& art : files) {
    const std::string name = art.filename().string();
    SCOPED_TRACE(name);
    // A pane as wide as the widest file shows it whole.
    constexpr int kPaneCols = 140;
    const auto expected = first_screen(art.string(), std::min(kPaneCols, 132));
    const int cols = static_cast<int>(expected.at(0).size());
    dask_test::TempFolder folder;  // what the pane's command records stays out of the art's folder
    fs::copy_file(art, folder.path() / name);
    TmuxSession session(dask_test::recorded("COLORTERM=truecolor PATH=" + dask_test::shell_quote(kPath) + " SB " +
                                            dask_test::shell_quote(name) + " READ"),
                        folder.path().string(), kPaneCols, 25);
    ASSERT_TRUE(session.wait_for("Tab SAUCE  Esc stop"));
    const auto shown = session.cells();
    int differ = 0;
    for (size_t row0 = 0; row0 < expected.size(); ++row0)
      for (int col0 = 0; col0 < cols; ++col0) {
        // A page narrower than the pane leaves the rest of each row to the terminal.
        if (static_cast<size_t>(col0) >= shown.at(row0).size()) break;
        const ExpectedCell& want = expected[row0][static_cast<size_t>(col0)];
        const CapturedCell& got = shown.at(row0).at(static_cast<size_t>(col0));
        if (same(want, got)) continue;
        if (++differ <= 3)
          ADD_FAILURE() << "cell (" << col0 + 1 << ", " << row0 + 1 << "): " << want.glyph << " " << std::hex
                        << want.fg_rgb << " on " << want.bg_rgb << " shown as " << got.glyph << " " << got.fg_rgb
                        << " on " << got.bg_rgb;
      }
    EXPECT_EQ(differ, 0) << "cells that differ";
    // An escape sequence drawn as text would begin with ESC's glyph.
    for (const std::string& row : session.screen()) EXPECT_EQ(row.find("\u2190["), std::string::npos) << row;
    session.send_keys("Escape");
    ASSERT_TRUE(session.wait_for("after status"));
  }
}

}  // namespace
