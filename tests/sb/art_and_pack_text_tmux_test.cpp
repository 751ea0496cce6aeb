// The page as text (daskview-shot --utf8, SB piped) against SB itself: the
// text cat shows in a pane of the page's width is, cell for cell, the
// screen SB shows of the same file in a pane of the same colours, for the
// real-art corpus, a member of each pack format's sample, a BIN of every
// attribute and an XBin of its own palette. SB piped writes those very bytes, whatever its standard input;
// no file's bytes reach the text raw.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "reset/start_fresh.h"
#include "pc/run_program.h"
#include "host/utf8.h"
#include "presenters/headless/unattended_presenter.h"
#include "sb/file_layout.h"
#include "sb/text_ansi.h"
#include "tests/support/program_in_tmux.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using dask_test::CapturedCell;
using dask_test::kPath;
using dask_test::kShot;
using dask_test::kViewer;
using dask_test::shell_output;
using dask_test::shell_quote;
using dask_test::TmuxSession;

const fs::path kPacks = DASK_TEST_PACKS;

// A pane's terminal: its environment for the programs, and the --colors
// that names the same form.
struct Pane {
  const char* name;
  const char* environment;
  const char* colours;
};
constexpr Pane kPanes[] = {
    {"true colour", "COLORTERM=truecolor", "truecolor"},
    {"256 colours", "env -u COLORTERM", "256"},
    {"xterm-16color", "env -u COLORTERM TERM=xterm-16color", "16"},
};

// A file to show, in the folder the panes start in.
struct Art {
  fs::path folder;
  std::string name;  // a name or PACK:MEMBER
};

// The page's width and rows, as SB lays it out.
struct PageSize {
  int cols = 80, rows = 1;
};
PageSize page_size(const Art& art) {
  PageSize size;
  const fs::path before = fs::current_path();
  fs::current_path(art.folder);
  platform::UnattendedPresenter presenter;
  platform::run_program(presenter, app::start_fresh, [&] {
    sb::lay_out_file(art.name.c_str());
    size = {sb::page_cols(), sb::page_rows()};
  });
  fs::current_path(before);
  return size;
}

constexpr int kBlack = 0x1000000;

// A colour as a pane holds it, so that the two ways of sending one colour
// compare equal: the screen's black as its own default, the 16 colours' 0,
// the palette's 16 or 24 bits of zero; the direct-colour entry's blues of
// a green of 1 as themselves.
int colour_of(int index, int rgb) {
  if (rgb >= 0) {
    if (rgb >= 0x100 && rgb < 0x108) rgb -= 0x100;
    return rgb == 0 ? kBlack : rgb;
  }
  return index == -1 || index == 0 || index == 16 ? kBlack : index;
}

// What a person sees of a cell: bold with one of the 8 is its bright twin,
// a blank shows only its paper.
struct Seen {
  std::string glyph;
  int ink, paper;
  bool blink, reverse;
  bool operator==(const Seen&) const = default;
};

Seen seen(const CapturedCell& cell) {
  Seen s{cell.glyph.empty() ? " " : cell.glyph, colour_of(cell.fg, cell.fg_rgb), colour_of(cell.bg, cell.bg_rgb),
         cell.blink, cell.reverse};
  if (cell.bold && cell.fg >= 0 && cell.fg < 8 && cell.fg_rgb < 0) s.ink = cell.fg + 8;
  if (s.glyph == " ") s.ink = 0, s.blink = false;
  return s;
}

std::string described(const Seen& s) {
  char text[96];
  std::snprintf(text, sizeof text, " ink %x paper %x%s%s", s.ink, s.paper, s.blink ? " blink" : "",
                s.reverse ? " reverse" : "");
  return s.glyph + text;
}

// The first 24 rows that `command` leaves in a pane of `cols` columns,
// once `ready` shows.
std::vector<std::vector<CapturedCell>> first_rows(const std::string& command, const Art& art, int cols,
                                                  const std::string& ready) {
  TmuxSession session(command, art.folder.string(), cols, 25);
  EXPECT_TRUE(session.wait_for(ready)) << command;
  auto rows = session.cells();
  rows.resize(24);
  return rows;
}

// The first `rows` rows of `text` against the same rows of `sb`; the cells
// that differ, at most three told.
int differences(const std::vector<std::vector<CapturedCell>>& text, const std::vector<std::vector<CapturedCell>>& sb,
                int cols, int rows) {
  int differ = 0;
  for (size_t row0 = 0; row0 < static_cast<size_t>(std::min(rows, 24)); ++row0)
    for (size_t col0 = 0; col0 < static_cast<size_t>(cols); ++col0) {
      // tmux's capture leaves out the blanks that end a row, whatever
      // their paper: past a row's captured end only the glyph is known.
      const CapturedCell blank;
      const bool both = col0 < sb[row0].size() && col0 < text[row0].size();
      const Seen want = seen(col0 < sb[row0].size() ? sb[row0][col0] : blank);
      const Seen got = seen(col0 < text[row0].size() ? text[row0][col0] : blank);
      if (want == got || (!both && want.glyph == " " && got.glyph == " ")) continue;
      if (++differ <= 3)
        ADD_FAILURE() << "cell (" << col0 + 1 << ", " << row0 + 1 << "): SB shows " << described(want)
                      << ", the text " << described(got);
    }
  return differ;
}

// A BIN of every attribute: each row the 16 backgrounds behind a letter of
// each of the 16 inks, then blanks of each background.
fs::path write_every_attribute_bin(const fs::path& folder) {
  std::string bytes;
  for (int row = 0; row < 25; ++row)
    for (int col = 0; col < 80; ++col) {
      const int attribute = (row * 80 + col) % 256;
      bytes += static_cast<char>(col % 5 == 4 ? ' ' : 0xB0 + col % 4 + row % 3);
      bytes += static_cast<char>(attribute);
    }
  const fs::path path = folder / "EVERY.BIN";
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// An XBin of a palette of its own and iCE colours, every attribute once:
// SB shows its cells in their exact colours where the terminal can.
void write_own_palette_xbin(const fs::path& folder) {
  constexpr int kCols = 80, kRows = 10;
  std::string bytes = "XBIN\x1A";
  bytes += {static_cast<char>(kCols), 0, static_cast<char>(kRows), 0, 16, 0x09};  // a palette; no blink
  for (int i = 0; i < 16; ++i)
    bytes += {static_cast<char>(i * 4 % 64), static_cast<char>((63 - i * 3) % 64), static_cast<char>(i * 11 % 64)};
  for (int row = 0; row < kRows; ++row)
    for (int col = 0; col < kCols; ++col) {
      bytes += static_cast<char>(col % 5 == 0 ? ' ' : 0xB0 + col % 4);
      bytes += static_cast<char>((row * kCols + col) % 256);
    }
  std::ofstream(folder / "PALETTE.XB", std::ios::binary) << bytes;
}

std::vector<Art> every_art(const fs::path& own) {
  std::vector<Art> arts;
  for (const auto& entry : fs::directory_iterator(DASK_ART_CORPUS))
    if (entry.path().extension() == ".ans" || entry.path().extension() == ".nfo")
      arts.push_back({DASK_ART_CORPUS, entry.path().filename().string()});
  std::sort(arts.begin(), arts.end(), [](const Art& a, const Art& b) { return a.name < b.name; });
  for (const char* member : {"ART.ZIP:NIGHT.ANS", "ART.7Z:SHADES.ANS", "ART.LZH:LONG.ANS", "SHRUNK.ZIP:NIGHT.ANS",
                             "SHRUNK.ZIP:LONG.ANS", "SOLID.7Z:B.ANS", "ART.ZIP:FACE.ASC"})
    arts.push_back({kPacks, member});
  write_every_attribute_bin(own);
  arts.push_back({own, "EVERY.BIN"});
  write_own_palette_xbin(own);
  arts.push_back({own, "PALETTE.XB"});
  return arts;
}

class TextAgainstSb : public testing::TestWithParam<Pane> {};

TEST_P(TextAgainstSb, CatOfTheTextShowsWhatSbShows) {
  const Pane& pane = GetParam();
  dask_test::TempFolder folder;
  const std::string path = "PATH=" + shell_quote(kPath) + " ";
  for (const Art& art : every_art(folder.path())) {
    SCOPED_TRACE(art.name);
    const auto [cols, rows] = page_size(art);
    const std::string quoted = shell_quote(art.name);
    const auto sb = first_rows(std::string(pane.environment) + " " + path + "SB " + quoted + " READ", art, cols,
                               "Tab SAUCE  Esc stop");
    // The marker lands on row 25, under the 24 rows compared.
    const auto text = first_rows(std::string(pane.environment) + " " + path + "sh -c " +
                                     shell_quote("daskview-shot --utf8 --colors " + std::string(pane.colours) + " " +
                                                 quoted + " > " + shell_quote((folder.path() / "page.txt").string()) +
                                                 "; head -n 24 " + shell_quote((folder.path() / "page.txt").string()) +
                                                 "; printf '%s' '@@end@@'; sleep 30"),
                                 art, cols, "@@end@@");
    EXPECT_EQ(differences(text, sb, cols, rows), 0) << pane.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Panes, TextAgainstSb, testing::ValuesIn(kPanes), [](const testing::TestParamInfo<Pane>& param) {
  return std::string(param.param.colours) == "16" ? "Sixteen" : std::string(param.param.colours) == "256" ? "Palette256" : "TrueColour";
});

}  // namespace

namespace {

// SB with its standard output a pipe or a file writes daskview-shot --utf8's
// bytes and ends with 0, whatever its standard input is.
TEST(SbPiped, WritesTheTextOfDaskviewShotWhateverItsInput) {
    for (const char* member : {"ART.ZIP:NIGHT.ANS", "ART.7Z:SHADES.ANS", "SOLID.7Z:B.ANS"}) {
    SCOPED_TRACE(member);
    const std::string in = "cd " + shell_quote(kPacks.string()) + " && ";
    const std::string shot = shell_output(in + shell_quote(kShot) + " --utf8 " + shell_quote(member));
    ASSERT_FALSE(shot.empty());
    // Nothing, a file of text, and keys coming down a pipe.
    for (const auto& [before, after] : {std::pair{"", " </dev/null"}, std::pair{"", " </etc/passwd"},
                                        std::pair{"printf 'jjj\\033' | ", ""}}) {
      SCOPED_TRACE(std::string(before) + after);
      const std::string sb = before + shell_quote(kViewer) + " " + shell_quote(member) + " READ" + after;
      EXPECT_EQ(shell_output(in + sb + " | cat"), shot);
      const dask_test::TempFolder out;
      const std::string file = shell_quote((out.path() / "out.txt").string());
      EXPECT_EQ(shell_output(in + sb + " > " + file + "; echo $?; cat " + file), "0\n" + shot);
    }
  }
}

// Every byte a line holds is a glyph's UTF-8 or an SGR sequence: the file's
// own sequences, controls and invalid bytes are laid out, never passed on.
bool only_glyphs_and_sgr(const std::string& text, std::string& why) {
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\n') continue;
    if (c == 0x1B) {
      size_t end = i + 1;
      if (end >= text.size() || text[end] != '[') return why = "ESC without [ at " + std::to_string(i), false;
      ++end;
      while (end < text.size() && ((text[end] >= '0' && text[end] <= '9') || text[end] == ';')) ++end;
      if (end >= text.size() || text[end] != 'm') return why = "a sequence other than SGR at " + std::to_string(i), false;
      i = end;
      continue;
    }
    if (c < 32 || c == 0x7F) return why = "byte " + std::to_string(c) + " at " + std::to_string(i), false;
  }
  if (!platform::utf8::decode(text)) return why = "not UTF-8", false;
  return true;
}

TEST(PageText, HostileBytesNeverReachTheText) {
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"TITLE.ANS", "\x1B]0;pwned\x07\x1B]52;c;aGk=\x07 after"},
      {"CLEAR.ANS", "\x1B[2J\x1B[H\x1B[?1049h\x1B[6n\x1B[c\x1B P1$q m\x1B\\ text"},
      {"C1.ANS", "\x9B" "31m \x9D" "0;x\x07 \x90q\x9C"},
      {"CONTROLS.ANS", std::string("\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F\x10", 17) +
                           "\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1B\x1C\x1D\x1E\x1F\x7F end"},
      {"INVALID.ANS", "\xFF\xFE\xC0\xAF\xED\xA0\x80\xF8\x88\x80\x80\x80 bytes"},
      {"HALF.ANS", "\x1B[38;2;255;0;0mred\x1B[38;5;300m\x1B[48;2;1;2m\x1B[999999999999C\x1B["},
      {"CUT.BIN", "\x1B[2J\x07\x1B]0;x\x07"},
  };
  dask_test::TempFolder folder;
  const std::string shot = shell_quote(kShot);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(folder.path() / c.name, std::ios::binary) << c.bytes;
    for (const char* colours : {"truecolor", "256", "16", "none"}) {
      SCOPED_TRACE(colours);
      const std::string text = shell_output("cd " + shell_quote(folder.path().string()) + " && " + shot +
                                            " --utf8 --colors " + colours + " " + c.name + " 2>/dev/null");
      ASSERT_FALSE(text.empty());
      std::string why;
      EXPECT_TRUE(only_glyphs_and_sgr(text, why)) << why;
      if (std::string(colours) == "none") {
        EXPECT_EQ(text.find('\x1B'), std::string::npos);
      }
    }
    const std::string html = shell_output("cd " + shell_quote(folder.path().string()) + " && " + shot + " --html " +
                                          c.name + " 2>/dev/null");
    std::string why;
    EXPECT_TRUE(only_glyphs_and_sgr(html, why)) << why;
    EXPECT_EQ(html.find('\x1B'), std::string::npos);
    // The page's only tags are its own: none comes from the file.
    EXPECT_EQ(html.find("<script"), std::string::npos);
  }
}

}  // namespace

namespace {

// What a pane shows of `command`'s text, run with `environment` in a pane
// of TERM `term`, once the marker after it shows.
std::vector<std::vector<CapturedCell>> shown_text(const std::string& environment, const std::string& command,
                                                  const std::string& term = "tmux-256color") {
  TmuxSession session(environment + " PATH=" + shell_quote(kPath) + " sh -c " +
                          shell_quote(command + "; printf '%s' '@@end@@'; sleep 30"),
                      kPacks.string(), 80, 25, term);
  EXPECT_TRUE(session.wait_for("@@end@@")) << command;
  auto rows = session.cells();
  rows.resize(24);
  return rows;
}

// Without --colors, the text on a terminal takes the colours SB would
// paint that terminal in; written to a file, the VGA's 24-bit ones. The
// member's 12 rows of colours fit the pane.
TEST(TextOnATerminal, TakesTheTerminalsColoursWithoutColoursAsked) {
  const std::string member = "ART.ZIP:SHADES.ANS";
  for (const Pane& pane : kPanes) {
    SCOPED_TRACE(pane.name);
    const auto asked =
        shown_text(pane.environment, "daskview-shot --utf8 --colors " + std::string(pane.colours) + " " + member + " | cat");
    EXPECT_EQ(shown_text(pane.environment, "daskview-shot --utf8 " + member), asked);
  }
  // A terminal that no full-screen program can use gets the characters alone.
  EXPECT_EQ(shown_text("TERM=dumb", "daskview-shot --utf8 " + member),
            shown_text("TERM=dumb", "daskview-shot --utf8 --colors none " + member + " | cat"));
  const std::string in = "cd " + shell_quote(kPacks.string()) + " && ";
  EXPECT_EQ(shell_output(in + shell_quote(kShot) + " --utf8 " + member + " | cat"),
            shell_output(in + shell_quote(kShot) + " --utf8 --colors truecolor " + member));
}

// A pack alone is a list to choose from: piped, SB asks for a member.
TEST(SbPiped, APackAloneAsksForAMember) {
  const std::string sb = shell_quote(kViewer);
  EXPECT_EQ(shell_output("cd " + shell_quote(kPacks.string()) + " && " + sb + " ART.ZIP 2>&1 | cat; echo \"$?\""),
            "SB: \"ART.ZIP\" is an art pack: name one of its members as PACK:MEMBER\n0\n");
  EXPECT_EQ(shell_output("cd " + shell_quote(kPacks.string()) + " && " + sb + " ART.ZIP >/dev/null 2>&1; echo \"$?\""),
            "2\n");
}

}  // namespace
