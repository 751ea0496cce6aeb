// Packs read as folders: their listing, their members' bytes, the bounds
// and the damage, on small packs written here and on the test packs that
// other tools made (scripts/make_test_packs.py).

#include "host/packs/pack.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/packs/unzip_member.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"
#include "tests/support/write_pack.h"

namespace {

namespace packs = platform::packs;
using dask_test::PackEntry;
using dask_test::PackFormat;
using dask_test::TempFolder;
using dask_test::write_pack;

const std::filesystem::path kTestPacks = DASK_TEST_PACKS;

std::unique_ptr<packs::Pack> opened(const std::string& path) {
  std::string reason;
  std::unique_ptr<packs::Pack> pack = packs::Pack::open_file(path, reason);
  EXPECT_TRUE(pack) << path << ": " << reason;
  return pack;
}

std::string member_text(packs::Pack& pack, std::size_t index) {
  std::vector<std::uint8_t> bytes;
  std::string problem;
  EXPECT_TRUE(pack.read(index, bytes, problem)) << pack.listing().members[index].name << ": " << problem;
  return {bytes.begin(), bytes.end()};
}

std::string read_problem(packs::Pack& pack, std::size_t index) {
  std::vector<std::uint8_t> bytes;
  std::string problem;
  EXPECT_FALSE(pack.read(index, bytes, problem)) << pack.listing().members[index].name;
  EXPECT_TRUE(bytes.empty());
  return problem;
}

std::vector<std::string> names_of(const packs::Listing& listing) {
  std::vector<std::string> names;
  for (const packs::Member& member : listing.members) names.push_back(member.name);
  return names;
}

TEST(Pack, ListsThePlainFilesInThePacksOrderWithTheirFolders) {
  const std::vector<PackEntry> entries = {
      {"FILE_ID.DIZ", "a pack of two"}, {"art/", ""}, {"art/ONE.ANS", "\x1b[31mone\r\n"}, {"TWO.ANS", std::string(5000, 'x')}};
  for (const PackFormat format : {PackFormat::ZipStored, PackFormat::ZipDeflated, PackFormat::SevenZip}) {
    SCOPED_TRACE(static_cast<int>(format));
    const TempFolder folder;
    write_pack("PACK", entries, format);
    const auto pack = opened("PACK");
    ASSERT_TRUE(pack);
    EXPECT_EQ(names_of(pack->listing()), (std::vector<std::string>{"FILE_ID.DIZ", "art/ONE.ANS", "TWO.ANS"}));
    EXPECT_TRUE(pack->listing().damage.empty());
    EXPECT_EQ(pack->listing().members[2].size, 5000u);
    // In their order, then out of it: an earlier member reads the pack again.
    for (const std::size_t index : {0, 1, 2, 1, 0, 2})
      EXPECT_EQ(member_text(*pack, index), entries[index == 0 ? 0 : index + 1].bytes);
  }
}

// A pack's file replaced, or written over, after it was listed is another
// pack: its members are not read as the listing's, each read says so.
TEST(Pack, APackChangedSinceItWasListedSaysSoAndReadsNothing) {
  for (const bool in_place : {false, true}) {
    SCOPED_TRACE(in_place ? "written over" : "replaced");
    const TempFolder folder;
    write_pack("PACK", {{"RED.ANS", "\x1b[31mred\r\n"}, {"BLUE.ANS", "\x1b[34mblue\r\n"}}, PackFormat::ZipDeflated);
    const auto pack = opened("PACK");
    ASSERT_TRUE(pack);
    EXPECT_EQ(member_text(*pack, 0), "\x1b[31mred\r\n");
    write_pack("OTHER", {{"RED.ANS", "another pack's RED.ANS"}, {"BLUE.ANS", "and BLUE.ANS"}}, PackFormat::ZipDeflated);
    if (in_place) {
      std::ofstream("PACK", std::ios::binary | std::ios::trunc) << dask_test::read_file("OTHER");
    } else {
      std::filesystem::rename("OTHER", "PACK");
    }
    for (const std::size_t index : {0, 1}) EXPECT_EQ(read_problem(*pack, index), "the pack has changed since it was listed");
  }
}

TEST(Pack, MembersOfOneNameKeepAddressesOfTheirOwn) {
  const TempFolder folder;
  // The third member's own name is what the second "dup.ans" would be
  // called: that one is passed over to ";3".
  write_pack("DUPS.ZIP", {{"dup.ans", "first"}, {"dup.ans", "second"}, {"dup.ans;2", "own name"}, {"dup.ans", "fourth"}});
  const auto pack = opened("DUPS.ZIP");
  ASSERT_TRUE(pack);
  std::vector<std::string> addresses;
  for (const packs::Member& member : pack->listing().members) addresses.push_back(member.address);
  EXPECT_EQ(addresses, (std::vector<std::string>{"dup.ans", "dup.ans;3", "dup.ans;2", "dup.ans;4"}));
  const std::vector<std::string> texts = {"first", "second", "own name", "fourth"};
  for (std::size_t i = 0; i < addresses.size(); ++i) {
    const int found = packs::find_member(pack->listing(), addresses[i]);
    ASSERT_EQ(found, static_cast<int>(i)) << addresses[i];
    EXPECT_EQ(member_text(*pack, static_cast<std::size_t>(found)), texts[i]);
  }
  EXPECT_EQ(packs::find_member(pack->listing(), "dup.ans;5"), -1);
}

TEST(Pack, AFileThatIsNoArchiveIsAnOrdinaryFile) {
  const TempFolder folder;
  // An empty file, ANSI, blocks, a bare record's start, and lines as short
  // as the palette file's, which libarchive would take for an mtree list.
  const std::vector<std::string> contents = {"", "\x1b[0;1;31mANSI art\r\n\x1a", std::string(300, '\xdb'), "SAUCE00",
                                             "0\n\r0\n\r0\n\r63\n\r", "a b\nc d\n"};
  for (const std::string& bytes : contents) {
    folder.write("ART.ZIP", bytes);
    std::string reason = "left over";
    EXPECT_FALSE(packs::Pack::open_file("ART.ZIP", reason)) << bytes.size();
    EXPECT_EQ(reason, "") << bytes.size();
  }
  std::string reason;
  EXPECT_FALSE(packs::Pack::open_file("MISSING.ZIP", reason));
  EXPECT_NE(reason, "");
}

TEST(Pack, AMemberThatUnpacksTooFarIsRefused) {
  const TempFolder folder;
  write_pack("BOMB.ZIP", {{"ZEROS.BIN", std::string(4 << 20, '\0')},
                          {"HUGE.BIN", std::string(packs::kMostMemberBytes + 1, ' ')},
                          {"ART.ANS", "fine"}});
  const auto pack = opened("BOMB.ZIP");
  ASSERT_TRUE(pack);
  EXPECT_EQ(read_problem(*pack, 0), "it unpacks to more than 500 times its size in the pack");
  EXPECT_EQ(read_problem(*pack, 1), "it unpacks to more than 64 MB");
  EXPECT_EQ(member_text(*pack, 2), "fine");
  // Stored, the same 4 MB are no bomb.
  write_pack("STORED.ZIP", {{"ZEROS.BIN", std::string(4 << 20, '\0')}}, PackFormat::ZipStored);
  const auto stored = opened("STORED.ZIP");
  ASSERT_TRUE(stored);
  EXPECT_EQ(member_text(*stored, 0).size(), 4u << 20);
}

TEST(Pack, ATruncatedPackListsWhatCanBeReadAndSaysWhatIsDamaged) {
  const TempFolder folder;
  std::vector<PackEntry> entries;
  for (int i = 0; i < 8; ++i) entries.push_back({"ART" + std::to_string(i) + ".ANS", std::string(2000, static_cast<char>('a' + i))});
  write_pack("WHOLE.ZIP", entries, PackFormat::ZipStored);
  const std::string whole = dask_test::read_file(folder.path() / "WHOLE.ZIP");
  folder.write("CUT.ZIP", whole.substr(0, whole.size() * 6 / 10));
  const auto pack = opened("CUT.ZIP");
  ASSERT_TRUE(pack);
  const auto& members = pack->listing().members;
  EXPECT_NE(pack->listing().damage, "");
  ASSERT_GE(members.size(), 4u);
  EXPECT_LT(members.size(), entries.size() + 0u);
  EXPECT_EQ(member_text(*pack, 0), entries[0].bytes);
}

// unzip takes a name for a pattern and matches it after its own
// translation of DOS's characters: Shrink members are handed to it by
// their place, so names of any bytes, and two members of one name, each
// read their own bytes.
TEST(TestPacks, ShrinkMembersOfAnyNameReadTheirOwnBytes) {
  const auto pack = opened(kTestPacks / "SHRUNK_NAMES.ZIP");
  ASSERT_TRUE(pack);
  const auto& members = pack->listing().members;
  ASSERT_EQ(members.size(), 10u);
  // Out of their order as well, so that a member is not only ever the next.
  for (const std::size_t index : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 8, 1, 9}) {
    SCOPED_TRACE(members[index].name);
    const std::string label = "SHRUNK_NAMES.ZIP member " + std::to_string(index + 1) + "\x1b";
    EXPECT_NE(member_text(*pack, index).find(label), std::string::npos);
  }
}

// ---- The packs that other tools made --------------------------------------

TEST(TestPacks, NamesAreCodePage437WithoutTheUtf8FlagAndUtf8WithIt) {
  const auto pack = opened(kTestPacks / "ART.ZIP");
  ASSERT_TRUE(pack);
  const std::vector<std::string> names = names_of(pack->listing());
  EXPECT_EQ(names.front(), "FILE_ID.DIZ");
  for (const std::string expected : {"CAF\xc3\x89.ANS", "\xc3\xbcn\xc3\xaf" "code art.ans", "INNER.ZIP", "real/"})
    EXPECT_TRUE(std::any_of(names.begin(), names.end(), [&](const std::string& n) { return n.starts_with(expected); }))
        << expected;
}

// Every member of the good packs, read from the pack, is the file unpacked.
TEST(TestPacks, EveryMemberIsItsUnpackedFile) {
  for (const std::string name : {"ART.ZIP", "ART.7Z", "ART.LZH", "SHRUNK.ZIP"}) {
    SCOPED_TRACE(name);
    const auto pack = opened(kTestPacks / name);
    ASSERT_TRUE(pack);
    int compared = 0;
    for (std::size_t i = 0; i < pack->listing().members.size(); ++i) {
      const std::filesystem::path unpacked = kTestPacks / "unpacked" / name / pack->listing().members[i].name;
      if (!std::filesystem::is_regular_file(unpacked)) continue;
      EXPECT_EQ(member_text(*pack, i), dask_test::read_file(unpacked)) << pack->listing().members[i].name;
      ++compared;
    }
    EXPECT_GE(compared, 2);
  }
}

TEST(TestPacks, BadPacksSayWhatIsWrong) {
  const std::filesystem::path bad = kTestPacks / "bad";
  {
    const auto pack = opened(bad / "ENCRYPTED.ZIP");
    ASSERT_TRUE(pack);
    const auto& members = pack->listing().members;
    ASSERT_EQ(members.size(), 2u);
    const std::size_t locked = members[0].encrypted ? 0 : 1;
    EXPECT_TRUE(members[locked].encrypted);
    EXPECT_EQ(read_problem(*pack, locked), "it is encrypted");
    EXPECT_FALSE(member_text(*pack, 1 - locked).empty());
  }
  {
    const auto pack = opened(bad / "BIG_PACK.ZIP");
    ASSERT_TRUE(pack);
    EXPECT_EQ(pack->listing().refused, "it unpacks to more than 1 GB");
    EXPECT_EQ(read_problem(*pack, 0), "the pack unpacks to more than 1 GB");
  }
  {
    const auto pack = opened(bad / "BIG_MEMBER.ZIP");
    ASSERT_TRUE(pack);
    const auto& members = pack->listing().members;
    for (std::size_t i = 0; i < members.size(); ++i) {
      if (members[i].size > packs::kMostMemberBytes) EXPECT_EQ(read_problem(*pack, i), "it unpacks to more than 64 MB");
      else EXPECT_FALSE(member_text(*pack, i).empty());
    }
  }
  {
    const auto pack = opened(bad / "TRUNCATED.ZIP");
    ASSERT_TRUE(pack);
    EXPECT_NE(pack->listing().damage, "");
    EXPECT_FALSE(pack->listing().members.empty());
  }
  std::string reason;
  EXPECT_FALSE(packs::Pack::open_file(bad / "NOTZIP.ZIP", reason));
  EXPECT_EQ(reason, "");
}

// The ratio is each member's own, from the central directory: libarchive's
// header positions are one member behind, which refused a large member
// followed by another and let a bomb after a stored megabyte through.
TEST(TestPacks, TheRatioIsEachMembersOwn) {
  struct Case {
    const char* pack;
    const char* member;
    const char* refused;  // "" for a member that reads
  };
  const Case cases[] = {
      {"LARGE_MEMBER.ZIP", "TEST.EXE", ""},
      {"LARGE_MEMBER.ZIP", "NIGHT.ANS", ""},
      {"bad/BOMB_AFTER_STORED.ZIP", "FILLER.BIN", ""},
      {"bad/BOMB_AFTER_STORED.ZIP", "BOMB.ANS", "it unpacks to more than 500 times its size in the pack"},
      {"bad/BOMB_AFTER_STORED.ZIP", "SMALL.ASC", ""},
      {"bad/RATIO.ZIP", "BOMB.ANS", "it unpacks to more than 500 times its size in the pack"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(std::string(test.pack) + ":" + test.member);
    const auto pack = opened(kTestPacks / test.pack);
    ASSERT_TRUE(pack);
    const int index = packs::find_member(pack->listing(), test.member);
    ASSERT_GE(index, 0);
    const auto at = static_cast<std::size_t>(index);
    EXPECT_EQ(pack->listing().members[at].refused, test.refused);
    if (*test.refused != '\0') EXPECT_EQ(read_problem(*pack, at), test.refused);
    else EXPECT_TRUE(member_text(*pack, at) == dask_test::read_file(kTestPacks / "unpacked" / test.pack / test.member));
  }
}

// In a solid 7z the members before the one wanted are read, not skipped:
// libarchive cannot skip one of a multiple of 65,536 bytes. Each member is
// read in the order given, each order passing members of both sizes.
TEST(TestPacks, EveryMemberOfASolid7zOpensAfterAnySize) {
  const std::vector<std::vector<std::size_t>> orders = {{1}, {3}, {0, 1, 2, 3}, {3, 1}, {2, 0, 3}};
  for (const std::vector<std::size_t>& order : orders) {
    const auto pack = opened(kTestPacks / "SOLID.7Z");
    ASSERT_TRUE(pack);
    ASSERT_EQ(pack->listing().members.size(), 4u);
    for (const std::size_t index : order) {
      const std::string& name = pack->listing().members[index].name;
      SCOPED_TRACE(name);
      EXPECT_TRUE(member_text(*pack, index) == dask_test::read_file(kTestPacks / "unpacked/SOLID.7Z" / name));
    }
  }
}

// A file is a pack by its archive's own signature at its start and a
// member listed: BIN art starting with black cells (an empty tar to
// libarchive) or with cpio's two bytes of magic is art, alone or in a pack.
TEST(TestPacks, BinArtThatLibarchiveBidsOnIsNoPack) {
  for (const char* name : {"bin/ZEROHEAD.BIN", "bin/CPIOHEAD.BIN"}) {
    SCOPED_TRACE(name);
    std::string reason = "unchanged";
    EXPECT_FALSE(packs::Pack::open_file(kTestPacks / name, reason));
    EXPECT_EQ(reason, "");
    const std::string bytes = dask_test::read_file(kTestPacks / name);
    EXPECT_FALSE(packs::is_pack(std::vector<std::uint8_t>(bytes.begin(), bytes.end())));
  }
  const auto pack = opened(kTestPacks / "BINS.ZIP");
  ASSERT_TRUE(pack);
  for (std::size_t i = 0; i < pack->listing().members.size(); ++i) {
    std::vector<std::uint8_t> bytes;
    std::string problem;
    ASSERT_TRUE(pack->read(i, bytes, problem)) << problem;
    EXPECT_FALSE(packs::is_pack(bytes)) << pack->listing().members[i].name;
  }
  EXPECT_EQ(pack->listing().members.size(), 2u);
}

// A member that unpacks past the size its header gives is stopped a block
// in, so that a pack of them is refused member by member at once rather
// than unpacked to each bound.
TEST(TestPacks, AMemberThatUnpacksPastItsHeaderIsStoppedThere) {
  const auto pack = opened(kTestPacks / "bad/LIARS.ZIP");
  ASSERT_TRUE(pack);
  ASSERT_EQ(pack->listing().members.size(), 200u);
  for (std::size_t i = 0; i < 200; ++i) {
    EXPECT_EQ(pack->listing().members[i].size, 100u);
    EXPECT_EQ(read_problem(*pack, i), "it unpacks to more than its header says");
  }
  EXPECT_EQ(pack->listing().refused, "");
}

TEST(TestPacks, ShrinkWithoutUnzipSaysWhatIsMissing) {
  const std::string path = std::getenv("PATH");
  ::setenv("PATH", "/nonexistent", 1);
  const auto pack = opened(kTestPacks / "SHRUNK.ZIP");
  ::setenv("PATH", path.c_str(), 1);
  ASSERT_TRUE(pack);
  ::setenv("PATH", "/nonexistent", 1);
  const std::string problem = read_problem(*pack, 0);
  ::setenv("PATH", path.c_str(), 1);
  EXPECT_EQ(problem, "it is stored by a method of PKZIP 1, which needs unzip (Debian's unzip)");
  EXPECT_FALSE(member_text(*pack, 0).empty());  // and with unzip it reads
}

TEST(TestPacks, ReduceIsReadByNothingHereAndSaysSo) {
  const auto pack = opened(kTestPacks / "REDUCED.ZIP");
  ASSERT_TRUE(pack);
  int refused = 0;
  for (std::size_t i = 0; i < pack->listing().members.size(); ++i) {
    std::vector<std::uint8_t> bytes;
    std::string problem;
    if (!pack->read(i, bytes, problem)) {
      EXPECT_EQ(problem, "it is stored by PKZIP 1's Reduce, which nothing here unpacks");
      ++refused;
    }
  }
  EXPECT_EQ(refused, 1);
}

}  // namespace
