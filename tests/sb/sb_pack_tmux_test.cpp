// SB's list of an art pack as a person meets it: the browser's Enter on a
// pack in a real tmux pane, the real SB on the real ART.ZIP.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/heard_sound.h"
#include "tests/support/listed_order.h"
#include "tests/support/pane_colours.h"
#include "tests/support/program_in_tmux.h"
#include "tests/support/write_pack.h"

namespace {

using dask_test::CapturedCell;
using dask_test::cells_text;
using dask_test::kBrowser;
using dask_test::kPath;
using dask_test::kTextColourIn256;
using dask_test::shell_quote;
using dask_test::TmuxSession;
using Cells = std::vector<std::vector<CapturedCell>>;

const std::string kPacks = DASK_TEST_PACKS;

// Waits until the pane shows exactly `expected`, cell for cell.
bool wait_for_cells(TmuxSession& session, const Cells& expected) {
  return session.wait_until([&] { return session.cells() == expected; });
}

// The row (0-based) whose text starts with `text`, or -1.
int row_starting(const std::vector<std::string>& screen, const std::string& text) {
  for (size_t row = 0; row < screen.size(); ++row)
    if (screen[row].rfind(text, 0) == 0) return static_cast<int>(row);
  return -1;
}

// The words of the DIZ's second line: its box's first line of text.
std::string diz_words() {
  std::ifstream in(kPacks + "/unpacked/ART.ZIP/FILE_ID.DIZ", std::ios::binary);
  std::string line;
  std::getline(in, line);
  std::getline(in, line);
  std::string words;
  for (const char c : line)
    if (static_cast<unsigned char>(c) < 0x80 && c != '\r') words += c;
  const auto first = words.find_first_not_of(' ');
  const auto last = words.find_last_not_of(' ');
  return first == std::string::npos ? "" : words.substr(first, last - first + 1);
}

class SbPackInTmux : public dask_test::ProgramInTmux {};

TEST_F(SbPackInTmux, BrowserEnterOnAPackListsItsMembersAndEscBringsBackEach) {
  std::filesystem::copy_file(kPacks + "/ART.ZIP", folder_.path() / "ART.ZIP");
  TmuxSession session = start_pane(dask_test::recorded("PATH=" + shell_quote(kPath) + " " + shell_quote(kBrowser)));
  ASSERT_TRUE(session.wait_for_at(14, 25, "SHOW"));
  session.send_keys("F3");  // READ: a member's art at once
  ASSERT_TRUE(session.wait_for_at(14, 25, "READ"));
  const std::vector<std::string> order = dask_test::listed_order(folder_.path());
  const auto index = std::find(order.begin(), order.end(), "ART.ZIP") - order.begin();
  ASSERT_LT(static_cast<size_t>(index), order.size());
  session.send_keys("Home");
  for (long i = 0; i < index; ++i) session.send_keys("Down");
  ASSERT_TRUE(session.wait_for_at(60, 23, "      ART.ZIP"));
  const Cells menu = session.cells();

  // The list, the pack's DIZ above it.
  session.send_keys("Enter");
  ASSERT_TRUE(session.wait_for(" ART.ZIP   1 of "));
  const std::string words = diz_words();
  ASSERT_FALSE(words.empty());
  EXPECT_NE(session.screen().at(1).find(words), std::string::npos) << words;
  const int heading = row_starting(session.screen(), " Name ");
  ASSERT_GT(heading, 1);
  EXPECT_EQ(cells_text(session.cells().at(heading + 1), 1, 12), " FILE_ID.DIZ");

  // Letters find a member; its row is the selection's.
  session.send_keys("ave", true);
  ASSERT_TRUE(session.wait_for(" Find: ave"));
  auto selected_text = [&session] {
    for (const auto& row : session.cells())
      if (row.at(0).bg == kTextColourIn256[7]) return cells_text(row, 1, 20);
    return std::string();
  };
  EXPECT_TRUE(session.wait_until([&] { return selected_text() == " real/ave-cl14.ans  "; })) << selected_text();

  // F2 sorts by name, the member still selected; Enter views it as SB
  // views a file, and Esc brings the list back as it was.
  session.send_keys("F2");
  ASSERT_TRUE(session.wait_for("F2 order: name"));
  EXPECT_EQ(cells_text(session.cells().at(heading + 1), 1, 9), " CAF\u00c9.ANS");
  EXPECT_EQ(selected_text(), " real/ave-cl14.ans  ");
  const Cells list = session.cells();
  session.send_keys("Enter");
  ASSERT_TRUE(session.wait_for(" ART.ZIP:real/ave-cl14.ans   rows 1-24 of "));
  session.send_keys("Escape");
  EXPECT_TRUE(wait_for_cells(session, list)) << "the list after the member";

  // Esc leaves the list: the browser's menu as it was, which still takes
  // keys and leaves the terminal as it found it.
  session.send_keys("Escape");
  EXPECT_TRUE(wait_for_cells(session, menu)) << "the menu after the list";
  session.send_keys("Escape");
  ASSERT_TRUE(session.wait_for("after status"));
  const auto record = pane_record();
  EXPECT_EQ(record.status, "status=0\n");
  EXPECT_TRUE(record.modes_restored);
}

// A member's tune is the member's view's: Esc back to the list silences
// it, and the next member's SHOW has the speaker to itself. Heard through
// SDL's disk audio driver, which writes the sound as it plays.
TEST_F(SbPackInTmux, AMembersTuneEndsWithItsViewAndTheNextShowWaitsForNone) {
  // A background tune of 56 s (28 whole notes at 120) under LONG's text;
  // a foreground eighth note (C5, 218.75 ms sounding) holding back NEXT's.
  const std::string long_tune = "\x1b[MB T120 L1 O2 " + std::string(28, 'A') + "\x0e";
  dask_test::write_pack((folder_.path() / "MUSIC.ZIP").string(),
                        {{"LONG.ANS", "LONG" + long_tune + " END\r\n"},
                         {"NEXT.ANS", "NEXT\x1b[MF T120 L8 O3 C\x0e END\r\n"}});
  const std::string heard = (folder_.path() / "heard.raw").string();
  TmuxSession session = start_pane(dask_test::recorded("SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + shell_quote(heard) +
                                                       " PATH=" + shell_quote(kPath) + " SB MUSIC.ZIP SHOW 99"));
  ASSERT_TRUE(session.wait_for(" MUSIC.ZIP   1 of 2"));
  const Cells list = session.cells();
  const auto entered = std::chrono::steady_clock::now();
  session.send_keys("Enter");
  ASSERT_TRUE(session.wait_for("LONG END"));
  std::this_thread::sleep_for(std::chrono::seconds(1));
  session.send_keys("Escape");
  ASSERT_TRUE(wait_for_cells(session, list)) << "the list after LONG";
  const auto listed = std::chrono::steady_clock::now();
  // A while in the list, where nothing is to sound.
  std::this_thread::sleep_for(std::chrono::seconds(2));
  session.send_keys("Down");
  ASSERT_TRUE(session.wait_for(" MUSIC.ZIP   2 of 2"));
  session.send_keys("Enter");
  ASSERT_TRUE(session.wait_for("NEXT END")) << "NEXT's text waited behind LONG's tune";
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  session.send_keys("Escape");
  ASSERT_TRUE(session.wait_for(" MUSIC.ZIP   2 of 2"));
  session.send_keys("Escape");
  ASSERT_TRUE(session.wait_for("after status"));
  EXPECT_EQ(pane_record().status, "status=0\n");

  const auto runs = dask_test::runs_of(dask_test::read_samples(heard));
  const double viewed_ms = std::chrono::duration<double, std::milli>(listed - entered).count();
  double a4_ms = 0, c5_ms = 0;
  bool c5_after_a4 = true;
  for (const dask_test::Run& run : runs) {
    if (!run.sounding) continue;
    if (std::abs(run.frequency_hz - 440) < 5) {
      a4_ms += run.ms;
      if (c5_ms > 0) c5_after_a4 = false;
    } else if (std::abs(run.frequency_hz - 523.25) < 5) {
      c5_ms += run.ms;
    }
  }
  EXPECT_GT(a4_ms, 500) << "LONG's tune was heard while LONG was viewed: " << dask_test::describe(runs);
  // The card plays a few buffers behind what SB queued: half a second.
  EXPECT_LT(a4_ms, viewed_ms + 500) << "LONG's tune played on after Esc: " << dask_test::describe(runs);
  EXPECT_NEAR(c5_ms, 218.75, 1.0) << "NEXT's note, whole: " << dask_test::describe(runs);
  EXPECT_TRUE(c5_after_a4) << dask_test::describe(runs);
}

// Letters pasted into the list (200 KB of them, as a clipboard can hold)
// are a search like letters typed, each one a step however long the
// search has grown: the status line keeps up, and Esc after them leaves SB
// at once.
TEST_F(SbPackInTmux, APastedBurstOfLettersIsSearchedInTimeAndEscAfterItLeaves) {
  dask_test::write_pack((folder_.path() / "PASTE.ZIP").string(),
                        {{"abcdefghij.ans", "one\r\n"}, {"klmnopqrst.ans", "two\r\n"}});
  std::string letters;
  while (letters.size() < 200'000) letters += "abcdefghijklmnopqrstuvwxyz";
  letters += "END";
  folder_.write("letters.txt", letters);
  TmuxSession session = start_pane(dask_test::recorded("PATH=" + shell_quote(kPath) + " SB PASTE.ZIP"));
  ASSERT_TRUE(session.wait_for(" PASTE.ZIP   1 of 2"));
  session.tmux("load-buffer " + shell_quote((folder_.path() / "letters.txt").string()));
  session.tmux("paste-buffer -t main");
  // The last letters typed, and that no member holds them.
  ASSERT_TRUE(session.wait_for("uvwxyzEND   (no member holds it)"));
  session.send_keys("Escape");
  ASSERT_TRUE(session.wait_for("after status")) << "Esc after the paste";
  EXPECT_EQ(pane_record().status, "status=0\n");
}

// A pack whose file is replaced while its list is shown is not read as
// the pack listed: Enter on a member says so, and never shows the new
// pack's member of the same name.
TEST_F(SbPackInTmux, APackReplacedUnderItsListSaysSoAndShowsNoOtherPacksMember) {
  const std::string pack = (folder_.path() / "COLOURS.ZIP").string();
  dask_test::write_pack(pack, {{"RED.ANS", "RED ART\r\n"}, {"GREEN.ANS", "GREEN ART\r\n"}});
  TmuxSession session = start_pane(dask_test::recorded("PATH=" + shell_quote(kPath) + " SB COLOURS.ZIP READ"));
  ASSERT_TRUE(session.wait_for(" COLOURS.ZIP   1 of 2"));
  // Another pack in its place, written aside and renamed over it as an
  // unpacker or a download would.
  dask_test::write_pack(pack + ".new", {{"RED.ANS", "BLUE ART\r\n"}, {"GREEN.ANS", "YELLOW ART\r\n"}});
  std::filesystem::rename(pack + ".new", pack);
  session.send_keys("Enter");
  EXPECT_TRUE(session.wait_for("the pack has changed since it was listed"));
  for (const std::string& row : session.screen())
    EXPECT_EQ(row.find("BLUE ART"), std::string::npos) << "the new pack's member was shown";
  session.send_keys("Escape");
  ASSERT_TRUE(session.wait_for("after status"));
  EXPECT_EQ(pane_record().status, "status=0\n");
}

}  // namespace
