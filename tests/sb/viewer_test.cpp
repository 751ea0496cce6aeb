// SB's viewing on the headless presenter: the window's keys, the SAUCE box,
// SHOW's line speed and the row limit.

#include "sb/viewer.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "reset/start_fresh.h"
#include "pc/key.h"
#include "tests/sb/viewing.h"
#include "tests/support/sauce.h"

namespace {

using dask_test::cell_char;
using dask_test::ScreenAtEachKey;
using dask_test::TempFolder;
using platform::character_key;
using platform::extended_key;
namespace scan = platform::scan;

// Rows "row 1" to "row N", each ended by CR LF.
std::string numbered_rows(int rows) {
  std::string file;
  for (int row = 1; row <= rows; ++row) file += "\x1b[1;3" + std::to_string(row % 7 + 1) + "mrow " + std::to_string(row) + "\r\n";
  return file;
}

std::string row_text(const std::array<uint8_t, platform::kTextScreenBytes>& screen, int row) {
  std::string text;
  for (int col = 1; col <= platform::kTextCols; ++col) text += static_cast<char>(cell_char(screen, col, row));
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

class Viewer : public ::testing::Test {
 protected:
  TempFolder folder;
};

TEST_F(Viewer, KeysMoveTheWindowWithinThePage) {
  ScreenAtEachKey presenter;
  // 100 rows and a blank one after the last CR LF that the cursor sits on
  // but nothing is written to.
  dask_test::view_file(presenter, folder, numbered_rows(100),
                       {extended_key(scan::kPgDn), extended_key(scan::kDown), extended_key(scan::kUp),
                        extended_key(scan::kEnd), extended_key(scan::kDown), extended_key(scan::kPgDn),
                        extended_key(scan::kPgUp), extended_key(scan::kHome), extended_key(scan::kUp),
                        character_key('x'), extended_key(scan::kLeft)});
  struct Step {
    const char* after;
    std::string top_row, status;
  } steps[] = {
      {"start", "row 1", " ART.ANS   rows 1-24 of 100"},
      {"PgDn", "row 25", " ART.ANS   rows 25-48 of 100"},
      {"Down", "row 26", " ART.ANS   rows 26-49 of 100"},
      {"Up", "row 25", " ART.ANS   rows 25-48 of 100"},
      {"End", "row 77", " ART.ANS   rows 77-100 of 100"},
      {"Down at the end", "row 77", " ART.ANS   rows 77-100 of 100"},
      {"PgDn at the end", "row 77", " ART.ANS   rows 77-100 of 100"},
      {"PgUp", "row 53", " ART.ANS   rows 53-76 of 100"},
      {"Home", "row 1", " ART.ANS   rows 1-24 of 100"},
      {"Up at the top", "row 1", " ART.ANS   rows 1-24 of 100"},
      {"a key of no meaning", "row 1", " ART.ANS   rows 1-24 of 100"},
      {"Left", "row 1", " ART.ANS   rows 1-24 of 100"},
  };
  ASSERT_EQ(presenter.screens.size(), std::size(steps));
  for (size_t i = 0; i < std::size(steps); ++i) {
    EXPECT_EQ(row_text(presenter.screens[i], 1), steps[i].top_row) << steps[i].after;
    EXPECT_EQ(row_text(presenter.screens[i], 25).substr(0, steps[i].status.size()), steps[i].status)
        << steps[i].after;
  }
}

// A file longer than SB lays out before its first screen (a megabyte) is
// shown from its start at once and counted as the reader goes: a key
// brings the rows it needs, End the end once the layout has got there.
// Keys typed ahead: SB finds them when it looks between the steps of its
// layout, and the screen at each is kept, unless it is the one kept before.
struct ScreenAtEachKeyFound : ScreenAtEachKey {
  std::optional<platform::Key> next_key(int timeout_ms) override {
    std::optional<platform::Key> key = ScreenAtEachKey::next_key(timeout_ms);
    if (timeout_ms == 0 && key) {
      const auto screen = platform::copy_text_screen(platform::machine());
      if (screens.empty() || screens.back() != screen) screens.push_back(screen);
    }
    return key;
  }
};

// A reader who presses each key once the last one has changed the screen
// (or when SB waits): SB finds a key when it looks between the steps of
// its layout, and the screen at each key is kept.
struct ReaderAtEachScreen : ScreenAtEachKey {
  std::optional<platform::Key> next_key(int timeout_ms) override {
    const auto screen = platform::copy_text_screen(platform::machine());
    if (timeout_ms == 0 && !screens.empty() && screens.back() == screen) return std::nullopt;
    std::optional<platform::Key> key = HeadlessPresenter::next_key(timeout_ms);
    if (key) screens.push_back(screen);
    return key;
  }
};

TEST_F(Viewer, ALongFileShowsItsFirstScreenBeforeItIsLaidOutAndEndWaitsForTheEnd) {
  ReaderAtEachScreen presenter;
  const std::string file = numbered_rows(60000);  // 1.1 MB
  ASSERT_GT(file.size(), 1u << 20);
  dask_test::view_file(presenter, folder, file,
                       {extended_key(scan::kPgDn), extended_key(scan::kEnd), extended_key(scan::kHome)});
  struct Step {
    const char* after;
    std::string top_row, status;
  } steps[] = {
      // PgDn comes while the layout is still going on; End then waits
      // for it.
      {"start", "row 1", " ART.ANS   rows 1-24 of more, counting"},
      {"PgDn", "row 25", " ART.ANS   rows 25-48 of more, counting"},
      {"End", "row 59977", " ART.ANS   rows 59977-60000 of 60000"},
      {"Home", "row 1", " ART.ANS   rows 1-24 of 60000"},
  };
  ASSERT_GE(presenter.screens.size(), std::size(steps));
  for (size_t i = 0; i < std::size(steps); ++i) {
    EXPECT_EQ(row_text(presenter.screens[i], 1), steps[i].top_row) << steps[i].after;
    EXPECT_EQ(row_text(presenter.screens[i], 25).substr(0, steps[i].status.size()), steps[i].status)
        << steps[i].after;
  }
}

// / finds a text past what a long file has laid out so far: the search lays
// out as far as it goes, and n then finds nothing further down.
TEST_F(Viewer, SlashFindsATextPastWhatALongFileHasLaidOut) {
  ReaderAtEachScreen presenter;
  const std::string file = numbered_rows(60000);  // 1.1 MB
  std::vector<platform::Key> keys = {character_key('/')};
  for (const char c : std::string("ROW 59990")) keys.push_back(character_key(static_cast<uint8_t>(c)));
  keys.push_back(character_key(13));
  keys.push_back(character_key('n'));
  folder.write("ART.ANS", file);
  for (const platform::Key& key : keys) presenter.press(key);
  dask_test::view_named(presenter, "ART.ANS");
  ASSERT_GE(presenter.screens.size(), keys.size() + 1);
  EXPECT_EQ(row_text(presenter.screens[0], 25), " ART.ANS   rows 1-24 of more, counting" + std::string(22, ' ') +
                                                     "Tab SAUCE  Esc stop");
  // After Enter: the row found as far down as the window goes (the last 24
  // rows), and where it is; after n, that there is no more.
  const auto& found = presenter.screens[keys.size() - 1];
  EXPECT_EQ(row_text(found, 1), "row 59977");
  const std::string at = " ART.ANS   \"ROW 59990\" at row 59990, col 1  ";
  EXPECT_EQ(row_text(found, 25).substr(0, at.size()), at);
  const std::string none = " ART.ANS   \"ROW 59990\" not found further down  ";
  EXPECT_EQ(row_text(presenter.screens[keys.size()], 25).substr(0, none.size()), none);
}

// On a screen of 40 rows the window is 39 rows and a page is 39 rows; a
// resize to 30 rows (the key the terminal gives) makes it 29 from the same
// top row.
TEST_F(Viewer, TheWindowTakesTheScreensRowsAndFollowsAResize) {
  struct TallScreen : ScreenAtEachKey {
    std::optional<platform::Key> next_key(int timeout_ms) override {
      if (timeout_ms != 0) {
        const platform::Machine& m = platform::machine();
        std::string status;
        for (int col0 = 0; col0 < 30; ++col0)
          status += static_cast<char>(m.text[static_cast<size_t>(platform::text_offset(col0, m.text_rows - 1))]);
        seen.push_back({m.text_rows, status});
      }
      const std::optional<platform::Key> key = ScreenAtEachKey::next_key(timeout_ms);
      if (key && *key == extended_key(scan::kScreenResized)) show_text_rows(30);
      return key;
    }
    std::vector<std::pair<int, std::string>> seen;
  } presenter;
  presenter.show_text_rows(40);
  dask_test::view_file(presenter, folder, numbered_rows(100),
                       {extended_key(scan::kPgDn), extended_key(scan::kScreenResized), extended_key(scan::kPgDn)});
  const std::vector<std::pair<int, std::string>> expected = {
      {40, " ART.ANS   rows 1-39 of 100   "},
      {40, " ART.ANS   rows 40-78 of 100  "},
      {30, " ART.ANS   rows 40-68 of 100  "},
      {30, " ART.ANS   rows 69-97 of 100  "},
  };
  EXPECT_EQ(presenter.seen, expected);
}

// Esc typed behind End stops SB while End still waits for the layout: the
// end of the file is never laid out for it.
TEST_F(Viewer, EscStopsWhileEndWaitsForTheLayout) {
  ScreenAtEachKeyFound presenter;
  const std::string file = numbered_rows(200000);  // 3.9 MB, past the row limit
  dask_test::view_file(presenter, folder, file, {extended_key(scan::kEnd)});
  ASSERT_FALSE(presenter.screens.empty());
  for (const auto& screen : presenter.screens)
    EXPECT_NE(row_text(screen, 25).find("counting"), std::string::npos) << row_text(screen, 25);
}

TEST_F(Viewer, EscEnterAndQStopAndEveryOtherKeyDoesNot) {
  for (const platform::Key stop : {character_key(27), character_key(13), character_key('q')}) {
    ScreenAtEachKey presenter;
    folder.write("ART.ANS", "x");
    sb::Arguments request;
    request.file = "ART.ANS";
    presenter.press({character_key('x'), extended_key(scan::kF1), character_key(' '), stop});
    EXPECT_EQ(platform::run_program(presenter, app::start_fresh,
                                    [&request] {
                                      sb::set_request(request);
                                      sb::view();
                                    }),
              0);
    EXPECT_EQ(presenter.keys_left(), 0u);
    EXPECT_EQ(presenter.screens.size(), 4u);
  }
}

// SB's entry made sure the file opens; should it go before the viewer reads
// it, the viewer ends saying so on its standard output, which the terminal
// is given once the program has gone: the name's title sequence and its
// 8-bit CSI written out, not sent.
TEST_F(Viewer, AFileGoneBeforeItIsReadIsNamedWithItsControlBytesWrittenOut) {
  ScreenAtEachKey presenter;
  sb::Arguments request;
  request.file = "gone\x1b]0;PWNED\x07\x9b.ans";
  EXPECT_EQ(platform::run_program(presenter, app::start_fresh,
                                  [&request] {
                                    sb::set_request(request);
                                    sb::view();
                                  }),
            1);
  EXPECT_EQ(platform::text_left_on_terminal(), R"(SB: cannot open gone\x1b]0;PWNED\x07\x9b.ans)");
}

TEST_F(Viewer, SauceBoxShowsTheWholeRecordWithItsCommentLines) {
  std::string record = dask_test::sauce_record("Harbour at night", "Mira");
  record.replace(62, 20, dask_test::padded("Blocktronics", 20));
  record.replace(82, 8, "19960114");
  record.replace(90, 4, std::string("\x39\x30\x00\x00", 4));  // 12345
  record[94] = 1;  // character
  record[95] = 1;  // ANSi
  record[104] = 2;
  record[105] = 1;
  const std::string comments =
      "COMNT" + dask_test::padded("Drawn for the harbour party", 64) + dask_test::padded("greets to all", 64);
  ScreenAtEachKey presenter;
  dask_test::view_file(presenter, folder, "art\x1a" + comments + record,
                       {character_key('i'), character_key(' '), character_key(9), character_key(27)});
  ASSERT_EQ(presenter.screens.size(), 5u);  // art, box, art again (the space closed it), box, art
  const auto& box = presenter.screens[1];
  std::string all;
  for (int row = 1; row <= 24; ++row) all += row_text(box, row) + "\n";
  for (const char* shown : {"SAUCE record of ART.ANS", "Title     Harbour at night", "Author    Mira",
                            "Group     Blocktronics", "Date      1996-01-14", "Type      Character / ANSi, 12345 bytes",
                            "iCE       on", "Comments", "Drawn for the harbour party", "greets to all"})
    EXPECT_NE(all.find(shown), std::string::npos) << shown << " in\n" << all;
  EXPECT_EQ(row_text(presenter.screens[2], 1), "art");
  EXPECT_EQ(presenter.screens[3], presenter.screens[1]);
}

// The text ends where the SAUCE trailer begins, whether or not a byte 26
// stands in front of it.
TEST_F(Viewer, TheSauceTrailerIsNeverLaidOut) {
  const std::string record = dask_test::sauce_record("Title", "Author");
  std::string counted = record;
  counted[104] = 1;  // one comment line
  const std::string comment = "COMNT" + dask_test::padded("a comment", 64);
  const struct {
    const char* what;
    std::string file;
    const char* last_row;  // the page's last text, row 1 unless "\n" moves on
  } cases[] = {
      {"end mark, then the record", "art\x1a" + record, "art"},
      {"the record right after the text", "art" + record, "art"},
      {"a comment block and the record right after the text", "art" + comment + counted, "art"},
      {"a comment count with no block: the bytes before the record are text", "art COMNT" + counted, "art COMNT"},
      {"nothing but a record", record, ""},
  };
  for (const auto& c : cases) {
    ScreenAtEachKey presenter;
    dask_test::view_file(presenter, folder, c.file);
    ASSERT_FALSE(presenter.screens.empty()) << c.what;
    EXPECT_EQ(row_text(presenter.screens[0], 1), c.last_row) << c.what;
    EXPECT_EQ(row_text(presenter.screens[0], 2), "") << c.what;
  }
}

TEST_F(Viewer, SauceBoxOfAFileWithoutARecordSaysSo) {
  ScreenAtEachKey presenter;
  dask_test::view_file(presenter, folder, "plain text\r\n", {character_key('i'), character_key(27)});
  std::string all;
  for (int row = 1; row <= 24; ++row) all += row_text(presenter.screens.at(1), row) + "\n";
  EXPECT_NE(all.find("ART.ANS has no SAUCE record."), std::string::npos) << all;
}

// Keys that SHOW's playback sees only once SB has paused `pauses` times, the
// way a person presses one while the file arrives; the reading after it
// gets them at once.
class LateKeys : public ScreenAtEachKey {
 public:
  explicit LateKeys(int pauses) : pauses_(pauses) {}
  std::optional<platform::Key> next_key(int timeout_ms) override {
    if (timeout_ms == 0 && pause_count() < pauses_) return std::nullopt;
    return ScreenAtEachKey::next_key(timeout_ms);
  }

 private:
  int pauses_;
};

TEST_F(Viewer, ShowLaysTheFileOutAtItsLineSpeed) {
  // 960 bytes: one second at 9,600 bit/s (speed 40), eight at 1,200 (speed
  // 16), a little over 6 ms at speed 99.
  const std::string file = std::string(959, 'x') + "\n";
  struct Case {
    int speed;
    long paused_ms;  // until the last byte had arrived
  } cases[] = {{40, 1000}, {16, 8000}, {99, 20}};
  for (const Case& c : cases) {
    LateKeys presenter(1000000);
    dask_test::view_file(presenter, folder, file, {}, sb::Mode::Show, c.speed);
    EXPECT_EQ(presenter.paused_ms(), c.paused_ms) << "speed " << c.speed;
    EXPECT_EQ(sb::page_rows(), 12) << "speed " << c.speed;
  }
}


TEST_F(Viewer, AKeyDuringShowShowsTheRestAndASecondStops) {
  LateKeys presenter(5);
  // At 300 bit/s the 100 rows would take minutes.
  const int status = dask_test::view_file(presenter, folder, numbered_rows(100), {character_key(' ')},
                                          sb::Mode::Show, 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(presenter.pause_count(), 5);
  EXPECT_EQ(sb::page_rows(), 100);
  ASSERT_EQ(presenter.screens.size(), 1u);  // the space hurried, the Esc stopped
  EXPECT_EQ(row_text(presenter.screens[0], 24), "row 100");
  EXPECT_EQ(row_text(presenter.screens[0], 25).substr(0, 29), " ART.ANS   rows 77-100 of 100");
}

TEST_F(Viewer, ShowFollowsTheCursorAsRowsArrive) {
  // After 40 rows the picture is drawn anew from the top, as animations do.
  const std::string file = numbered_rows(40) + "\x1b[2J" + "again";
  LateKeys presenter(1000000);
  dask_test::view_file(presenter, folder, file, {}, sb::Mode::Show, 99);
  EXPECT_EQ(sb::window_top_row0(), 0);
  EXPECT_EQ(row_text(presenter.screens.at(0), 1), "again");
}

TEST_F(Viewer, RowsPastTheLimitAreCutAndTheCutIsShown) {
  std::string file;
  file.reserve(3 * (sb::kRowLimit + 50));
  for (int row = 0; row < sb::kRowLimit + 50; ++row) file += "x\r\n";
  ScreenAtEachKey presenter;
  dask_test::view_file(presenter, folder, file, {extended_key(scan::kEnd)});
  EXPECT_TRUE(sb::rows_cut());
  EXPECT_EQ(sb::page_rows(), sb::kRowLimit);
  EXPECT_NE(row_text(presenter.screens.at(1), 25).find("rows 99977-100000 of 100000, the rest cut"), std::string::npos)
      << row_text(presenter.screens.at(1), 25);
}

TEST_F(Viewer, NamesOpenAsTheBrowserListsThemAndAsTheyAre) {
  folder.write("ave-cl14.ans", "lower");
  folder.write("avenger cluster fourteen.ans", "long");
  for (const char* name : {"AVE-CL14.ANS", "ave-cl14.ans", "AVENGE~1.ANS", "avenger cluster fourteen.ans"})
    EXPECT_TRUE(sb::file_opens(name)) << name;
  EXPECT_FALSE(sb::file_opens("MISSING.ANS"));
}

}  // namespace
