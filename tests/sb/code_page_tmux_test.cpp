// The file's own characters on a terminal, in a real tmux pane: SB, the
// SAUCE box, the browser's menu and SB's pack list show each byte of a
// file as the character of the code page its record's font names (a
// Cyrillic file's "IBM VGA 866", an Amiga file's Latin-1), and a file
// without a record as code page 437's, as before.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/program_in_tmux.h"
#include "tests/support/sauce.h"
#include "tests/support/write_pack.h"

namespace {

using dask_test::kPath;
using dask_test::shell_quote;
using dask_test::TmuxSession;

// "Привет, мир" in code page 866, and as code page 437 shows the same bytes.
const std::string kCp866Text = "\x8f\xe0\xa8\xa2\xa5\xe2, \xac\xa8\xe0";
const std::string kCp866AsUtf8 = "Привет, мир";
const std::string kCp866As437 = "Åα¿óÑΓ, ¼¿α";
// "Café über" in Latin-1, the Amiga's.
const std::string kLatin1Text = "Caf\xe9 \xfc" "ber";
const std::string kLatin1AsUtf8 = "Café über";
// "Заголовок" (a title) in code page 866.
const std::string kCp866Title = "\x87\xa0\xa3\xae\xab\xae\xa2\xae\xaa";
const std::string kCp866TitleAsUtf8 = "Заголовок";

// `art`, a line of text, with a record titled `title` naming `font`.
std::string with_font(const std::string& art, const std::string& title, const std::string& font) {
  std::string record = dask_test::sauce_record(title, "Artist");
  record.replace(record.size() - 22, 22, dask_test::padded(font, 22, '\0'));
  return art + "\r\n\x1a" + record;
}

std::string sb(const std::string& file) {
  return dask_test::recorded("PATH=" + shell_quote(kPath) + " SB " + file + " READ");
}

class CodePagesInTmux : public dask_test::ProgramInTmux {};

TEST_F(CodePagesInTmux, SbShowsEachFileInTheCharactersOfItsCodePage) {
  folder_.write("RUS.ANS", with_font(kCp866Text, kCp866Title, "IBM VGA 866"));
  folder_.write("AMIGA.ANS", with_font(kLatin1Text, "Amiga", "Amiga Topaz 1"));
  folder_.write("PC.ANS", kCp866Text + "\r\n");  // no record: code page 437
  struct Case {
    const char* file;
    std::string shown;
  };
  const Case cases[] = {{"RUS.ANS", kCp866AsUtf8}, {"AMIGA.ANS", kLatin1AsUtf8}, {"PC.ANS", kCp866As437}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    TmuxSession session = start_pane(sb(c.file));
    ASSERT_TRUE(session.wait_for("Tab SAUCE"));
    EXPECT_EQ(session.screen().at(0).substr(0, c.shown.size()), c.shown);
    // The status line is SB's own text, in 437 whatever the file's page.
    EXPECT_NE(session.screen().at(24).find(c.file), std::string::npos);
  }
  // The SAUCE box: the record's title in the file's characters, its
  // frame in the PC's, and the font named.
  TmuxSession session = start_pane(sb("RUS.ANS"));
  ASSERT_TRUE(session.wait_for("Tab SAUCE"));
  session.send_keys("Tab");
  ASSERT_TRUE(session.wait_for(kCp866TitleAsUtf8));
  EXPECT_TRUE(session.wait_for("┌────"));
  EXPECT_TRUE(session.wait_for("IBM VGA 866"));
}

TEST_F(CodePagesInTmux, SbSaysTheFontDrawnInPlaceOfOneNotCarried) {
  folder_.write("KNIGHT.ANS", with_font("Hello", "Knight", "Amiga MicroKnight"));
  TmuxSession session = start_pane(sb("KNIGHT.ANS"));
  ASSERT_TRUE(session.wait_for("Tab SAUCE"));
  session.send_keys("Tab");
  EXPECT_TRUE(session.wait_for("Amiga MicroKnight: not carried, drawn in Amiga Topaz 1"));
}

TEST_F(CodePagesInTmux, TheMenuAndThePackListShowTitlesInTheirCodePages) {
  const std::string rus = with_font(kCp866Text, kCp866Title, "IBM VGA 866");
  const std::string amiga = with_font(kLatin1Text, kLatin1Text, "Amiga Topaz 2+");
  folder_.write("RUS.ANS", rus);
  folder_.write("AMIGA.ANS", amiga);
  {
    TmuxSession session = start_pane(dask_test::recorded("PATH=" + shell_quote(kPath) + " daskview"));
    ASSERT_TRUE(session.wait_for(kCp866TitleAsUtf8));
    EXPECT_TRUE(session.wait_for(kLatin1AsUtf8));
  }
  dask_test::write_pack((folder_.path() / "ART.ZIP").string(), {{"RUS.ANS", rus}, {"AMIGA.ANS", amiga}});
  TmuxSession session = start_pane(dask_test::recorded("PATH=" + shell_quote(kPath) + " SB ART.ZIP"));
  ASSERT_TRUE(session.wait_for(kCp866TitleAsUtf8));
  EXPECT_TRUE(session.wait_for(kLatin1AsUtf8.substr(0, 9)));  // the title column is 20 wide
}

}  // namespace

namespace {

// daskview-shot --font list typed in a terminal: every name the decoders
// accept (the font names of tools/make_font_samples.py, each IBM family in
// each code page and the other machines'), one a line, and nothing the
// terminal would obey.
TEST_F(CodePagesInTmux, FontListHoldsEveryNameTheDecodersAccept) {
  TmuxSession session =
      start_pane(dask_test::recorded("PATH=" + shell_quote(kPath) + " daskview-shot --font list > names.txt"));
  ASSERT_TRUE(session.wait_for("after status"));
  const std::string listed = folder_.read("names.txt");
  const std::string wanted = dask_test::shell_output(
      "python3 -c 'import sys; sys.path.insert(0, \"" DASK_SOURCE_DIR "/tools\"); import make_font_samples as m; "
      "print(\"\\n\".join(m.every_name()))'");
  ASSERT_FALSE(wanted.empty());
  size_t names = 0;
  for (size_t start = 0, end; (end = wanted.find('\n', start)) != std::string::npos; start = end + 1, ++names) {
    const std::string name = wanted.substr(start, end - start);
    EXPECT_NE(listed.find(name + "\n"), std::string::npos) << name;
  }
  EXPECT_GT(names, 100u);
  for (const char c : listed) EXPECT_TRUE(c == '\n' || (c >= ' ' && c < 0x7F)) << int(c);
}

}  // namespace
