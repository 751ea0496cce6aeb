// SB's list of an art pack on the headless presenter: its rows and the
// pack's FILE_ID.DIZ, the keys that move, find and sort, Enter into a
// member and Esc back to the list as it was, and the packs that are not
// whole.

#include "sb/pack_list.h"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "reset/start_fresh.h"
#include "pc/dos.h"
#include "pc/key.h"
#include "tests/sb/viewing.h"
#include "tests/support/sauce.h"

namespace {

using dask_test::cell_attribute;
using dask_test::cell_char;
using dask_test::ScreenAtEachKey;
using dask_test::TempFolder;
using platform::character_key;
using platform::extended_key;
namespace scan = platform::scan;
using Screen = std::array<uint8_t, platform::kTextScreenBytes>;

const std::string kPacks = DASK_TEST_PACKS;
constexpr uint8_t kSelected = 0x70;
const platform::Key kEsc = character_key(27), kEnter = character_key(13), kBackspace = character_key(8);

using Members = std::vector<std::pair<std::string, std::string>>;

// A ZIP of `members` (names in UTF-8, flagged so), written with libarchive.
void write_zip(const std::filesystem::path& path, const Members& members) {
  archive* zip = archive_write_new();
  archive_write_set_format_zip(zip);
  archive_write_set_options(zip, "zip:hdrcharset=UTF-8");
  ASSERT_EQ(archive_write_open_filename(zip, path.c_str()), ARCHIVE_OK);
  for (const auto& [name, bytes] : members) {
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname_utf8(entry, name.c_str());
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_perm(entry, 0644);
    archive_entry_set_size(entry, static_cast<la_int64_t>(bytes.size()));
    archive_entry_set_mtime(entry, 820000000, 0);
    ASSERT_EQ(archive_write_header(zip, entry), ARCHIVE_OK) << name;
    archive_write_data(zip, bytes.data(), bytes.size());
    archive_entry_free(entry);
  }
  archive_write_close(zip);
  archive_write_free(zip);
}

std::string zip_bytes(const Members& members) {
  const TempFolder scratch;
  write_zip(scratch.path() / "x.zip", members);
  return scratch.read("x.zip");
}

// An art file: `text` in red and a record of that title, author and group.
std::string art(const std::string& text, const std::string& title, const std::string& author,
                const std::string& group) {
  std::string record = dask_test::sauce_record(title, author);
  record.replace(62, 20, dask_test::padded(group, 20));
  return "\x1b[1;31m" + text + "\r\n\x1a" + record;
}

// The pack of these tests: a DIZ in code page 437 with a tab, art with
// records, a name with a terminal's title sequence in it, one in UTF-8, a
// folder and a pack inside.
void write_art_zip(const TempFolder& folder) {
  const std::string inner = zip_bytes({{"FILE_ID.DIZ", "Inner pack\r\n"},
                                       {"DEEP.ANS", art("deep art", "Deep one", "Ina", "Undersea")}});
  write_zip(folder.path() / "ART.ZIP",
            {{"FILE_ID.DIZ", "\xc9\xcd ART PACK \xcd\xbb\r\n\xba two\tcols\xba\r\n\r\n\r\n"},
             {"NIGHT.ANS", art("night", "Night over the harbour", "Mira", "Blocktronics")},
             {"real/zebra.ans", art("zebra", "Stripes", "Axel", "ACiD")},
             {"title\x1b]0;pwned\x07.ans", art("esc", "A title", "Bob", "iCE")},
             {"caf\xc3\xa9.asc", "plain text\r\n"},
             {"INNER.ZIP", inner}});
}

std::string row_text(const Screen& screen, int row) {
  std::string text;
  for (int col = 1; col <= platform::kTextCols; ++col) text += static_cast<char>(cell_char(screen, col, row));
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

bool screen_holds(const Screen& screen, const std::string& text) {
  for (int row = 1; row <= 25; ++row)
    if (row_text(screen, row).find(text) != std::string::npos) return true;
  return false;
}

// The row whose first cell is the selection's colour.
int selected_row(const Screen& screen) {
  for (int row = 1; row <= 24; ++row)
    if (cell_attribute(screen, 1, row) == kSelected) return row;
  return 0;
}

int run_list(ScreenAtEachKey& presenter, const std::string& file, std::initializer_list<platform::Key> keys) {
  sb::Arguments request;
  request.action = sb::Arguments::Action::View;
  request.file = file;
  presenter.press(keys);
  return platform::run_program(presenter, app::start_fresh, [&request] { sb::view_pack(request); });
}

class PackList : public ::testing::Test {
 protected:
  TempFolder folder;
};

TEST_F(PackList, ShowsTheDizAboveOneRowForEachMember) {
  write_art_zip(folder);
  ScreenAtEachKey presenter;
  EXPECT_EQ(run_list(presenter, "ART.ZIP", {kEsc}), 0);
  ASSERT_EQ(presenter.screens.size(), 1u);
  const Screen& screen = presenter.screens[0];
  const std::string expected[] = {
      "\xc9\xcd ART PACK \xcd\xbb",
      "\xba two   cols\xba",  // the tab to column 8; the blank lines after it left out
      " Name                           Size Title                Author      Group",
      " FILE_ID.DIZ                      33",
      " NIGHT.ANS                       143 Night over the harbo Mira        Blocktroni",
      " real/zebra.ans                  143 Stripes              Axel        ACiD",
      // The title sequence written out, never a byte of it on the screen.
      " title\\x1b]0;pwned\\x07.ans       141 A title              Bob         iCE",
      " caf\x82.asc                         12",  // é in code page 437
  };
  for (int row = 1; row <= 8; ++row) EXPECT_EQ(row_text(screen, row), expected[row - 1]) << "row " << row;
  EXPECT_EQ(row_text(screen, 9).substr(0, 10), " INNER.ZIP");
  EXPECT_EQ(row_text(screen, 9).substr(37), "[a pack: Enter lists");
  EXPECT_EQ(row_text(screen, 10), "");
  EXPECT_EQ(row_text(screen, 25), " ART.ZIP   1 of 6   F2 order: pack                         Enter view  Esc quit");
  EXPECT_EQ(selected_row(screen), 4);
}

TEST_F(PackList, MoveKeysMoveTheSelectionAndScrollTheList) {
  // 40 members under a DIZ of one row: the list has rows 3 to 24.
  Members members = {{"FILE_ID.DIZ", "forty\r\n"}};
  for (int i = 1; i < 40; ++i) members.push_back({"ART" + std::to_string(100 + i) + ".ANS", "x"});
  write_zip(folder.path() / "BIG.ZIP", members);
  ScreenAtEachKey presenter;
  run_list(presenter, "BIG.ZIP",
           {extended_key(scan::kDown), extended_key(scan::kPgDn), extended_key(scan::kEnd), extended_key(scan::kDown),
            extended_key(scan::kUp), extended_key(scan::kPgUp), extended_key(scan::kHome), extended_key(scan::kUp),
            kEsc});
  struct Step {
    const char* after;
    int selected_row;
    std::string first_listed, status;
  } steps[] = {
      {"start", 3, " FILE_ID.DIZ", " BIG.ZIP   1 of 40"},
      {"Down", 4, " FILE_ID.DIZ", " BIG.ZIP   2 of 40"},
      {"PgDn", 24, " ART102.ANS", " BIG.ZIP   24 of 40"},
      {"End", 24, " ART118.ANS", " BIG.ZIP   40 of 40"},
      {"Down at the end", 24, " ART118.ANS", " BIG.ZIP   40 of 40"},
      {"Up", 23, " ART118.ANS", " BIG.ZIP   39 of 40"},
      {"PgUp", 3, " ART116.ANS", " BIG.ZIP   17 of 40"},
      {"Home", 3, " FILE_ID.DIZ", " BIG.ZIP   1 of 40"},
      {"Up at the top", 3, " FILE_ID.DIZ", " BIG.ZIP   1 of 40"},
  };
  ASSERT_EQ(presenter.screens.size(), std::size(steps));
  for (size_t i = 0; i < std::size(steps); ++i) {
    const Screen& screen = presenter.screens[i];
    EXPECT_EQ(selected_row(screen), steps[i].selected_row) << steps[i].after;
    EXPECT_EQ(row_text(screen, 3).substr(0, steps[i].first_listed.size()), steps[i].first_listed) << steps[i].after;
    EXPECT_EQ(row_text(screen, 25).substr(0, steps[i].status.size()), steps[i].status) << steps[i].after;
  }
}

TEST_F(PackList, LettersFindAMemberByNameOrTitleAndF2Sorts) {
  write_art_zip(folder);
  ScreenAtEachKey presenter;
  run_list(presenter, "ART.ZIP",
           {character_key('Z'), character_key('E'), kBackspace, kBackspace, character_key('h'), character_key('a'),
            character_key('r'), character_key('q'), extended_key(scan::kDown), extended_key(scan::kF2),
            extended_key(scan::kF2), extended_key(scan::kF2), extended_key(scan::kF2), kEsc});
  struct Step {
    const char* after;
    std::string selected, status;
  } steps[] = {
      {"start", " FILE_ID.DIZ", " ART.ZIP   1 of 6"},
      // The selected member while it holds the letters: DIZ has a z.
      {"Z", " FILE_ID.DIZ", " Find: Z"},
      {"ZE", " real/zebra.ans", " Find: ZE"},
      {"Backspace", " real/zebra.ans", " Find: Z"},
      {"Backspace again", " real/zebra.ans", " ART.ZIP   3 of 6"},
      // From the selected member on and round: no name after zebra's
      // holds an h, nor any title but NIGHT.ANS's, before it.
      {"h", " NIGHT.ANS", " Find: h"},
      {"ha", " NIGHT.ANS", " Find: ha"},
      {"har", " NIGHT.ANS", " Find: har"},
      {"harq", " NIGHT.ANS", " Find: harq   (no member holds it)"},
      {"Down ends the search", " real/zebra.ans", " ART.ZIP   3 of 6   F2 order: pack"},
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    const Screen& screen = presenter.screens[i];
    EXPECT_EQ(row_text(screen, selected_row(screen)).substr(0, steps[i].selected.size()), steps[i].selected)
        << steps[i].after;
    EXPECT_EQ(row_text(screen, 25).substr(0, steps[i].status.size()), steps[i].status) << steps[i].after;
  }
  // Each F2 the next order, the selected member (zebra) still selected.
  struct Order {
    const char* name;
    std::vector<std::string> first_names;  // the first three rows' names
    int zebra_at;
  } orders[] = {
      {"name", {"caf\x82.asc", "FILE_ID.DIZ", "INNER.ZIP"}, 4},
      // Members without a title or an author after those with one.
      {"title", {"title\\x1b]0;pwned\\x07.ans", "NIGHT.ANS", "real/zebra.ans"}, 2},
      {"author", {"real/zebra.ans", "title\\x1b]0;pwned\\x07.ans", "NIGHT.ANS"}, 0},
      {"pack", {"FILE_ID.DIZ", "NIGHT.ANS", "real/zebra.ans"}, 2},
  };
  ASSERT_EQ(presenter.screens.size(), std::size(steps) + std::size(orders));
  for (size_t i = 0; i < std::size(orders); ++i) {
    const Screen& screen = presenter.screens[std::size(steps) + i];
    EXPECT_NE(row_text(screen, 25).find(std::string("F2 order: ") + orders[i].name), std::string::npos) << orders[i].name;
    for (int k = 0; k < 3; ++k) {
      const std::string row = row_text(screen, 4 + k);
      EXPECT_EQ(row.substr(1, orders[i].first_names[k].size()), orders[i].first_names[k]) << orders[i].name << " " << k;
    }
    EXPECT_EQ(selected_row(screen), 4 + orders[i].zebra_at) << orders[i].name;
  }
}

// Letters added to a search that found nothing find nothing; Backspace
// back to letters a member holds finds it again. A search longer than the
// status line shows its last letters, and the note stays in sight.
TEST_F(PackList, BackspaceAfterASearchThatFoundNothingFindsAgainAndALongSearchShowsItsEnd) {
  write_art_zip(folder);
  ScreenAtEachKey presenter;
  std::vector<platform::Key> keys;
  for (const char c : std::string("harq") + std::string(40, 'w') + "xyz") keys.push_back(character_key(c));
  for (int i = 0; i < 44; ++i) keys.push_back(kBackspace);
  keys.push_back(kEsc);
  for (const platform::Key key : keys) presenter.press(key);
  EXPECT_EQ(run_list(presenter, "ART.ZIP", {}), 0);
  ASSERT_EQ(presenter.screens.size(), keys.size());
  struct Step {
    size_t keys_taken;
    std::string selected, status;
  } steps[] = {
      {3, " NIGHT.ANS", " Find: har "},
      {4, " NIGHT.ANS", " Find: harq   (no member holds it)"},
      {47, " NIGHT.ANS", " Find: " + std::string(20, 'w') + "xyz   (no member holds it)"},
      {47 + 44, " NIGHT.ANS", " Find: har "},
  };
  for (const Step& step : steps) {
    const Screen& screen = presenter.screens[step.keys_taken];
    EXPECT_EQ(row_text(screen, selected_row(screen)).substr(0, step.selected.size()), step.selected) << step.keys_taken;
    EXPECT_EQ(row_text(screen, 25).substr(0, step.status.size()), step.status) << step.keys_taken;
  }
}

TEST_F(PackList, EnterViewsAMemberAndEscBringsTheListBackAsItWas) {
  write_art_zip(folder);
  ScreenAtEachKey presenter;
  // To NIGHT.ANS and in; its SAUCE box and out; into the inner pack, its
  // art and back out twice; then Esc leaves SB.
  EXPECT_EQ(run_list(presenter, "ART.ZIP",
                     {extended_key(scan::kDown), kEnter, character_key(9), character_key('x'), kEsc,
                      extended_key(scan::kEnd), kEnter, extended_key(scan::kDown), kEnter, kEnter, kEsc, kEsc}),
            0);
  EXPECT_EQ(presenter.keys_left(), 0u);
  const std::vector<Screen>& screens = presenter.screens;
  ASSERT_EQ(screens.size(), 12u);
  // The member as SB shows a file: the art, its status line, the box.
  EXPECT_EQ(row_text(screens[2], 1), "night");
  EXPECT_EQ(row_text(screens[2], 25).substr(0, 34), " ART.ZIP:NIGHT.ANS   rows 1-1 of 1");
  EXPECT_TRUE(screen_holds(screens[3], "Night over the harbour"));
  EXPECT_FALSE(screen_holds(screens[2], "Night over the harbour"));
  EXPECT_EQ(screens[5], screens[1]) << "the list after the member, cell for cell";
  // The inner pack's list, its DIZ on top, and its member.
  EXPECT_EQ(row_text(screens[7], 1), "Inner pack");
  EXPECT_EQ(row_text(screens[7], 25).substr(0, 30), " ART.ZIP:INNER.ZIP   1 of 2   ");
  EXPECT_NE(row_text(screens[7], 25).find("Esc back"), std::string::npos);
  EXPECT_EQ(row_text(screens[8], 4).substr(37, 8), "Deep one");
  EXPECT_EQ(row_text(screens[9], 1), "deep art");
  EXPECT_EQ(screens[10], screens[8]) << "the inner list after its member";
  EXPECT_EQ(screens[11], screens[6]) << "the outer list after the inner one";
}

TEST_F(PackList, AMemberThatCannotBeReadSaysWhyAndTheListStays) {
  ScreenAtEachKey presenter;
  std::filesystem::copy_file(kPacks + "/bad/ENCRYPTED.ZIP", folder.path() / "ENCRYPTED.ZIP");
  run_list(presenter, "ENCRYPTED.ZIP", {kEnter, extended_key(scan::kDown), kEsc});
  ASSERT_EQ(presenter.screens.size(), 3u);
  EXPECT_EQ(row_text(presenter.screens[0], 2), " SECRET.ANS                     1910 (it is encrypted)");
  EXPECT_EQ(row_text(presenter.screens[1], 25), " SECRET.ANS: it is encrypted");
  EXPECT_EQ(selected_row(presenter.screens[1]), 2);
  // The next key gives the status line back and acts as ever.
  EXPECT_EQ(row_text(presenter.screens[2], 25).substr(0, 24), " ENCRYPTED.ZIP   2 of 2 ");
}

TEST_F(PackList, APackNotWholeSaysWhatIsWrongAboveWhatCanBeListed) {
  struct Case {
    std::string pack, warning, first_member;
  } cases[] = {
      {"bad/TRUNCATED.ZIP", " The pack is damaged: Truncated input", " FILE_ID.DIZ"},
      {"bad/BIG_PACK.ZIP", " The pack is refused: it unpacks to more than 1 GB; no member is read",
       " 01-ZEROS.ANS                 64512K (the pack is refused: it unpacks to more th"},
      {"EMPTY.ZIP", "", " The pack holds no files."},
  };
  for (const Case& c : cases) {
    ScreenAtEachKey presenter;
    const std::string name = std::filesystem::path(c.pack).filename();
    std::filesystem::copy_file(kPacks + "/" + c.pack, folder.path() / name);
    run_list(presenter, name, {kEsc});
    ASSERT_EQ(presenter.screens.size(), 1u) << c.pack;
    const Screen& screen = presenter.screens[0];
    int heading = 1;
    while (heading < 24 && row_text(screen, heading).rfind(" Name ", 0) != 0) ++heading;
    ASSERT_LT(heading, 24) << c.pack;
    if (c.warning.empty()) {
      EXPECT_EQ(heading, 1) << c.pack;
    } else {
      EXPECT_EQ(row_text(screen, heading - 1).substr(0, c.warning.size()), c.warning) << c.pack;
    }
    EXPECT_EQ(row_text(screen, heading + 1).substr(0, c.first_member.size()), c.first_member) << c.pack;
  }
}

TEST_F(PackList, APackIsToldFromAnyOtherFile) {
  write_art_zip(folder);
  folder.write("NIGHT.ANS", "\x1b[1mnight\r\n");
  folder.write("EMPTY.ANS", "");
  // The numbers of a palette, as DASK.PAL holds them.
  folder.write("DASK.PAL", "0\n\r0\n\r0\n\r42\n\r0\n\r");
  std::filesystem::copy_file(kPacks + "/bad/NOTZIP.ZIP", folder.path() / "NOTZIP.ZIP");
  write_zip(folder.path() / "lower case.zip", {{"A.ANS", "a"}});
  struct Case {
    const char* file;
    bool pack;
  } cases[] = {
      {"ART.ZIP", true},          {"art.zip", true},  // its DOS name in any case
      {"LOWERC~1.ZIP", true},     {"ART.ZIP:INNER.ZIP", true},
      {"ART.ZIP:NIGHT.ANS", false}, {"NIGHT.ANS", false},
      {"NOTZIP.ZIP", false},      {"EMPTY.ANS", false},
      {"DASK.PAL", false},
  };
  app::start_fresh();
  for (const Case& c : cases) EXPECT_EQ(sb::names_a_pack(c.file), c.pack) << c.file;
  // The same told from the file's stream, open already (as SB's entry
  // opens it), which is left at its first byte for the view.
  for (const Case& c : cases) {
    platform::dos::Stream* opened = platform::dos::open(c.file, "rb");
    ASSERT_NE(opened, nullptr) << c.file;
    const int first_byte = platform::dos::read_byte(opened);
    platform::dos::seek_from_end(opened, -platform::dos::file_length(opened));
    EXPECT_EQ(sb::names_a_pack(c.file, opened), c.pack) << c.file;
    EXPECT_EQ(platform::dos::read_byte(opened), first_byte) << c.file;
    platform::dos::close(opened);
  }
}

}  // namespace
