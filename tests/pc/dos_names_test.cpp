/*
 * Pins down how file names of any length and case become DOS 8.3 names. The tests go from the
 * parts to the whole: whether one name fits as it stands, its upper case, its alias for a given
 * number, then the names of a whole folder, and last the wildcard match on such names. The
 * functions get plain strings and lists, so no file is made. The tables print the input of a
 * failing row, which tells the rows of one loop apart.
 */
#include "pc/dos_names.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

namespace names = platform::dos_names;

// Case does not count here: "night.ans" fits, so a name that fits may still differ from its DOS
// name. The limits are met exactly by "ABCDEFGH.ABC" and passed by one in "ABCDEFGHI" and
// "A.ABCD". A dot needs something on both sides, and bytes above ASCII never fit.
TEST(DosNames, WhatFitsEightDotThreeAsItStands) {
  struct Case {
    const char* name;
    bool fits;
  };
  const Case cases[] = {
      {"A", true},           {"README", true},        {"DASK.PAL", true},     {"night.ans", true},
      {"ABCDEFGH.ABC", true}, {"!#$%&'()", true},      {"-@^_`{}~.A", true},   {"LONGFI~1.ANS", true},
      {"ABCDEFGHI", false},  {"A.ABCD", false},       {"A.", false},          {".A", false},
      {"", false},           {"A.B.C", false},        {"MY FILE", false},     {"A+B", false},
      {"A,B", false},        {"A;B", false},          {"A=B", false},         {"A[B].C", false},
      {"caf\xC3\xA9", false}, {"x*y", false},         {"a?b", false},         {"a\"b", false},
      {"a<b>", false},       {"a\\b", false},         {"a:b", false},         {"a|b", false},
      {"a\tb", false},       {"a\x7f", false},        {"A.B+", false},        {"ABC.\xE9", false},
  };
  for (const Case& c : cases) EXPECT_EQ(names::fits_8_3(c.name), c.fits) << '"' << c.name << '"';
}

TEST(DosNames, UpperCaseTouchesOnlyAsciiLetters) {
  EXPECT_EQ(names::upper_case("night.ans"), "NIGHT.ANS");
  // "`" and "{" lie just outside "a" to "z" in ASCII, so a range one too wide would turn them into
  // "@" and "[".
  EXPECT_EQ(names::upper_case("a~1{x}`.z"), "A~1{X}`.Z");
  EXPECT_EQ(names::upper_case("caf\xC3\xA9"), "CAF\xC3\xA9");
}

TEST(DosNames, AliasesHaveTheWindowsForm) {
  struct Case {
    const char* name;
    int number;
    const char* alias;
  };
  // The tilde and the number share the eight characters with the base: "~10" leaves five, "LONGF",
  // and "~1000000" leaves none. Eight digits would need nine characters, so the answer is empty,
  // as it is for 0. Replacing comes before cutting: "a+b,c;d=e[f]" becomes "A_B_C_D_E_F_", of
  // which six characters stay.
  const Case cases[] = {
      {"longfilename.ans", 1, "LONGFI~1.ANS"},
      {"longfilename.ans", 9, "LONGFI~9.ANS"},
      {"longfilename.ans", 10, "LONGF~10.ANS"},
      {"longfilename.ans", 100, "LONG~100.ANS"},
      {"longfilename.ans", 999999, "L~999999.ANS"},
      {"longfilename.ans", 1000000, "~1000000.ANS"},
      {"longfilename.ans", 10000000, ""},
      {"longfilename.ans", 0, ""},
      {"night.ans", 1, "NIGHT~1.ANS"},
      {"README.markdown", 1, "README~1.MAR"},
      {"noextension_long", 2, "NOEXTE~2"},
      {"archive.tar.gz", 1, "ARCHIV~1.GZ"},  // the last extension, other dots dropped
      {"a.b.c.d", 1, "ABC~1.D"},
      {"my file.txt", 1, "MYFILE~1.TXT"},    // spaces dropped
      {"x.a b", 1, "X~1.AB"},
      {"a+b,c;d=e[f].ans", 1, "A_B_C_~1.ANS"},
      {"caf\xC3\xA9.ansi", 1, "CAF_~1.ANS"},  // one "_" for the two bytes of "é"
      {"\xE9t\xE9.ans", 1, "_T_~1.ANS"},      // Latin-1 bytes
      {"+++", 1, "___~1"},
      {"   .txt", 1, "~1.TXT"},
      {"name.", 1, "NAME~1"},
      {".profile", 1, "PROFIL~1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(names::alias(c.name, c.number), c.alias) << '"' << c.name << "\" ~" << c.number;
    // An empty alias means that the number has none, and the empty string does not fit 8.3.
    if (*c.alias != '\0') {
      EXPECT_TRUE(names::fits_8_3(c.alias)) << c.alias;
    }
  }
}

// Each result stands at the index of its real name. Names that fit 8.3 settle first, and aliases
// take the lowest number left: with "NIGHT.ANS" and "NIGHT~1.ANS" both present, "night.ans" gets
// "NIGHT~2.ANS".
TEST(DosNames, FolderNamesSettleCaseCollisionsAndNeverReuseAPlainName) {
  struct Case {
    std::vector<std::string> real;
    std::vector<std::string> dos;
  };
  const Case cases[] = {
      {{"README", "dask.pal", "Art.Ans"}, {"README", "DASK.PAL", "ART.ANS"}},
      // The name already written in upper case keeps it, wherever it lies.
      {{"night.ans", "NIGHT.ANS"}, {"NIGHT~1.ANS", "NIGHT.ANS"}},
      {{"NIGHT.ANS", "night.ans"}, {"NIGHT.ANS", "NIGHT~1.ANS"}},
      // Otherwise the first in folder order.
      {{"Dawn.ans", "dawn.ANS"}, {"DAWN.ANS", "DAWN~1.ANS"}},
      {{"dawn.ANS", "Dawn.ans"}, {"DAWN.ANS", "DAWN~1.ANS"}},
      {{"a.txt", "A.TXT", "A.txt"}, {"A~1.TXT", "A.TXT", "A~2.TXT"}},
      // A file really named like an alias keeps its name, even when found later.
      {{"longfilename.ans", "LONGFI~1.ANS"}, {"LONGFI~2.ANS", "LONGFI~1.ANS"}},
      {{"longfilename.ans", "longfi~1.ans"}, {"LONGFI~2.ANS", "LONGFI~1.ANS"}},
      {{"longfilename1.ans", "longfilename2.ans", "longfilename3.ans"},
       {"LONGFI~1.ANS", "LONGFI~2.ANS", "LONGFI~3.ANS"}},
      {{"longfilename.ans", "longfilename.ansi"}, {"LONGFI~1.ANS", "LONGFI~2.ANS"}},
      {{"night.ans", "NIGHT~1.ANS", "NIGHT.ANS"}, {"NIGHT~2.ANS", "NIGHT~1.ANS", "NIGHT.ANS"}},
      {{}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(names::dos_names_for(c.real), c.dos) << c.real.size() << " names";
}

// All twelve names cut to the same "LONGFI", and the count runs on when the base shortens: index 8
// gets ~9, index 9 gets ~10.
TEST(DosNames, TheBaseShortensFromTheTenthAlias) {
  std::vector<std::string> real;
  for (int i = 0; i < 12; ++i) real.push_back("longfilename" + std::to_string(i) + ".ans");
  const auto dos = names::dos_names_for(real);
  ASSERT_EQ(dos.size(), 12u);
  EXPECT_EQ(dos[8], "LONGFI~9.ANS");
  EXPECT_EQ(dos[9], "LONGF~10.ANS");
  EXPECT_EQ(dos[11], "LONGF~12.ANS");
}

TEST(DosNames, AMixedFolderGetsDistinctUpperCaseDosNamesEveryTime) {
  std::vector<std::string> real;
  for (const char* base : {"night", "NIGHT", "Night", "longfilename", "longfilenamf", "my file", "a+b", "LONGFI~1"})
    for (const char* extension : {"", ".ans", ".ANS", ".ansi", ".a.b"}) real.push_back(std::string(base) + extension);

  const auto dos = names::dos_names_for(real);
  // Stops the test here on a wrong size, since the loop indexes both lists together.
  ASSERT_EQ(dos.size(), real.size());
  std::set<std::string> seen;
  for (std::size_t i = 0; i < real.size(); ++i) {
    EXPECT_TRUE(names::fits_8_3(dos[i])) << real[i] << " -> " << dos[i];
    EXPECT_EQ(names::upper_case(dos[i]), dos[i]) << real[i];
    EXPECT_TRUE(seen.insert(dos[i]).second) << dos[i] << " given twice";
    // A name that is already a valid upper-case DOS name must come back unchanged, whatever the
    // others want.
    if (names::fits_8_3(real[i]) && names::upper_case(real[i]) == real[i]) {
      EXPECT_EQ(dos[i], real[i]);
    }
  }
  // Numbering carried over from one call to the next would show here.
  EXPECT_EQ(names::dos_names_for(real), dos);
}

TEST(DosNames, PatternsMatchLikeDosWildcards) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  const Case cases[] = {
      {"*.*", "README", true},     {"*.*", "DASK.PAL", true},  {"*.*", "LONGFI~1.ANS", true},
      {"*.PAL", "DASK.PAL", true}, {"*.PAL", "DASK.CP", false}, {"DASK.*", "DASK.CP", true},
      {"D?SK.PAL", "DASK.PAL", true}, {"dask.pal", "DASK.PAL", true}, {"*", "README", true},
      {"*", "DASK.PAL", false},    {"????.*", "DASK.PAL", true}, {"???.*", "DASK.PAL", false},
      {"*.?", "DASK.CP", false},   {"*.???", "DASK.CP", true},   {"NIGHT???.*", "NIGHT.ANS", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(names::matches_pattern(c.pattern, c.name), c.matches) << c.pattern << " / " << c.name;
}

}  // namespace
