// A pack as the DOS file services' folder, and PACK:MEMBER from anywhere.

#include "pc/pack_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "reset/start_fresh.h"
#include "pc/dos.h"
#include "tests/support/temp_folder.h"
#include "tests/support/write_pack.h"

namespace {

namespace dos = platform::dos;
namespace packs = platform::packs;
using dask_test::TempFolder;
using dask_test::write_pack;

constexpr std::string_view kColourFiles[] = {"DASK.PAL", "DASK.CP"};

class PackFolder : public ::testing::Test {
 protected:
  PackFolder() { app::start_fresh(); }
  ~PackFolder() override { app::start_fresh(); }

  static std::vector<std::string> search() {
    std::vector<std::string> found;
    dos::FindBlock block;
    for (bool more = dos::find_first("*.*", 0, block); more; more = dos::find_next(block)) found.emplace_back(block.name);
    return found;
  }

  // Everything `name` opens to, or "(none: reason)".
  static std::string opened_text(const std::string& name, const char* mode = "rb") {
    dos::Stream* stream = dos::open(name.c_str(), mode);
    if (stream == nullptr) return "(none: " + dos::last_open_reason() + ")";
    std::string text;
    for (int byte; (byte = dos::read_byte(stream)) >= 0;) text += static_cast<char>(byte);
    dos::close(stream);
    return text;
  }

  TempFolder folder_;
};

TEST_F(PackFolder, TheSearchListsTheMembersByDosNamesAndTheyOpen) {
  write_pack("ART.ZIP", {{"FILE_ID.DIZ", "the pack"},
                         {"a long name.ans", "long"},
                         {"one/X.ANS", "first x"},
                         {"two/X.ANS", "second x"},
                         {"DASK.PAL", "the pack's own palette"}});
  folder_.write("DASK.PAL", "the folder's palette");
  std::string reason;
  ASSERT_TRUE(packs::browse("ART.ZIP", kColourFiles, reason)) << reason;
  // Folders fall away from the names, so two X.ANS are X.ANS and an alias;
  // the colour files' names stay the folder's.
  EXPECT_EQ(search(), (std::vector<std::string>{"FILE_ID.DIZ", "ALONGN~1.ANS", "X.ANS", "X~1.ANS", "DASK~1.PAL"}));
  EXPECT_EQ(opened_text("x~1.ans"), "second x");
  EXPECT_EQ(opened_text("X.ANS"), "first x");
  EXPECT_EQ(opened_text("DASK~1.PAL"), "the pack's own palette");
  EXPECT_EQ(opened_text("DASK.PAL"), "the folder's palette");
  EXPECT_EQ(opened_text("two/X.ANS"), "second x");  // its address
  // Text mode as for a file on the disk: no CR, nothing after the 26.
  write_pack("TEXT.ZIP", {{"T.ANS", "a\r\nb\x1a" "after"}});
  EXPECT_EQ(opened_text("TEXT.ZIP:T.ANS", "r"), "a\nb");
  // SB, another program, gets the member by the pack and its address.
  EXPECT_EQ(dos::name_for_another_program("X~1.ANS"), "./ART.ZIP:two/X.ANS");
  EXPECT_EQ(dos::name_for_another_program("DASK.PAL"), "DASK.PAL");
}

TEST_F(PackFolder, ASeekFromTheEndReadsAMembersRecordAsAFilesRecord) {
  const std::string art = "art\x1a" + std::string(128, 'R');
  write_pack("P.ZIP", {{"A.ANS", art}});
  for (const char* mode : {"rb", "r"}) {
    dos::Stream* stream = dos::open("P.ZIP:A.ANS", mode);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(dos::file_length(stream), static_cast<long>(art.size()));
    dos::seek_from_end(stream, -128);
    // Raw, the record is read; in text mode it lies past the 26.
    EXPECT_EQ(dos::read_byte(stream), mode[1] == 'b' ? 'R' : -1) << mode;
    dos::seek_from_end(stream, -1000);  // before the start: nothing to read
    EXPECT_EQ(dos::read_byte(stream), -1);
    dos::close(stream);
  }
}

TEST_F(PackFolder, PackColonMemberOpensFromAnywhereOnePackDeep) {
  write_pack("DEEPEST.ZIP", {{"BOTTOM.ANS", "too deep"}});
  write_pack("INNER.ZIP", {{"IN.ANS", "inside"}, {"DEEPEST.ZIP", folder_.read("DEEPEST.ZIP")}});
  write_pack("OUTER.ZIP", {{"OUT.ANS", "outside"}, {"in/INNER.ZIP", folder_.read("INNER.ZIP")}});
  std::filesystem::create_directory("sub");
  write_pack("sub/a:b.zip", {{"c:d.ans", "colons"}});
  // A pack named as the first part of another's name: the longest name
  // that is a file is the pack.
  write_pack("sub/a", {{"b.zip:c:d.ans", "the shorter pack"}});
  folder_.write("real:file", "a file");
  const struct {
    std::string name, text;
  } cases[] = {
      {"OUTER.ZIP:OUT.ANS", "outside"},
      {(folder_.path() / "OUTER.ZIP").string() + ":OUT.ANS", "outside"},
      {"OUTER.ZIP:in/INNER.ZIP:IN.ANS", "inside"},
      {"OUTER.ZIP:in/INNER.ZIP:DEEPEST.ZIP:BOTTOM.ANS", "(none: the pack holds no such member)"},
      {"OUTER.ZIP:NOPE.ANS", "(none: the pack holds no such member)"},
      {"sub/a:b.zip:c:d.ans", "colons"},
      {"real:file", "a file"},
      {"NOPACK:X.ANS", "(none: No such file or directory)"},
  };
  for (const auto& c : cases) EXPECT_EQ(opened_text(c.name), c.text) << c.name;
  // A member of a pack inside a pack is named to another program as it was here.
  EXPECT_EQ(opened_text("OUTER.ZIP:in/INNER.ZIP"), folder_.read("INNER.ZIP"));
}

// A pack replaced while it is browsed, or while SB lists it by
// PACK:MEMBER, is not read as the pack listed: its members say so.
TEST_F(PackFolder, APackReplacedWhileBrowsedSaysSoInPlaceOfAnotherPacksMember) {
  write_pack("ART.ZIP", {{"RED.ANS", "the red one"}});
  ASSERT_EQ(opened_text("ART.ZIP:RED.ANS"), "the red one");
  std::string reason;
  ASSERT_TRUE(packs::browse("ART.ZIP", kColourFiles, reason)) << reason;
  ASSERT_EQ(opened_text("RED.ANS"), "the red one");
  write_pack("NEW.ZIP", {{"RED.ANS", "another pack's red one"}});
  std::filesystem::rename("NEW.ZIP", "ART.ZIP");
  for (const char* name : {"RED.ANS", "ART.ZIP:RED.ANS"})
    EXPECT_EQ(opened_text(name), "(none: the pack has changed since it was listed)") << name;
}

TEST_F(PackFolder, WritingAlwaysGoesToTheFolder) {
  write_pack("ART.ZIP", {{"NEW.TXT", "member"}});
  std::string reason;
  ASSERT_TRUE(packs::browse("ART.ZIP", kColourFiles, reason));
  dos::Stream* stream = dos::open("NEW.TXT", "wb");
  ASSERT_NE(stream, nullptr);
  dos::print(stream, "written");
  ASSERT_TRUE(dos::close(stream));
  EXPECT_EQ(folder_.read("NEW.TXT"), "written");
  EXPECT_EQ(opened_text("NEW.TXT"), "member");  // the pack's member still answers to its name
}

}  // namespace

namespace {

// A kept pack is the one PACK:MEMBER reads through every fresh start, as
// listed once: a fresh start forgets every other. Its members read again
// and again in any order (the first after the last) are each the member.
TEST_F(PackFolder, AKeptPackIsReadAsListedThroughEveryFreshStart) {
  write_pack("KEPT.ZIP", {{"ONE.ANS", "the first"}, {"TWO.ANS", "the second"}});
  write_pack("OTHER.ZIP", {{"ONE.ANS", "the other's"}});
  std::string reason;
  packs::KeptPack kept(packs::Pack::open_file("KEPT.ZIP", reason));
  const std::string first = "KEPT.ZIP:ONE.ANS", second = "KEPT.ZIP:TWO.ANS";
  for (const std::string& name : {first, first, second, second, first})
    EXPECT_EQ(opened_text(name), name == first ? "the first" : "the second") << name;
  ASSERT_EQ(opened_text("OTHER.ZIP:ONE.ANS"), "the other's");
  // Both packs replaced, and a fresh start: the kept one is still the pack
  // listed, and says that its file has changed; the other is read anew.
  write_pack("NEW.ZIP", {{"ONE.ANS", "new"}});
  std::filesystem::copy_file("NEW.ZIP", "NEW2.ZIP");
  std::filesystem::rename("NEW.ZIP", "KEPT.ZIP");
  std::filesystem::rename("NEW2.ZIP", "OTHER.ZIP");
  app::start_fresh();
  EXPECT_EQ(opened_text(first), "(none: the pack has changed since it was listed)");
  EXPECT_EQ(opened_text("OTHER.ZIP:ONE.ANS"), "new");
}

}  // namespace
