// daskview-shot on art packs, the real program on the test packs
// (scripts/make_test_packs.py): a member named PACK:MEMBER is drawn as the
// same file unpacked, in both views; --text PACK OUTDIR draws every art
// member so, writes nothing outside OUTDIR, says what went wrong with a bad
// pack and draws the rest; its index.html opens in a real browser with
// every miniature where the page's grid puts it.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"
#include "tests/shot/shot_process.h"

namespace {

namespace fs = std::filesystem;
using dask_test::names_in;
using dask_test::html_unescaped;
using dask_test::run_shot;
using dask_test::ShotRun;
using dask_test::TempFolder;

const fs::path kPacks = DASK_TEST_PACKS;

std::string pack(const std::string& name) { return (kPacks / name).string(); }

// What index.html shows of one member: its name, its full picture, its
// thumbnail and its page; the pack's FILE_ID.DIZ heads the page instead,
// its full picture shown, no thumbnail.
struct Figure {
  std::string member, picture, thumbnail, page;
};

std::vector<Figure> figures_of(const fs::path& page) {
  const std::string html = dask_test::read_file(page);
  static const std::regex kFigure(
      R"re(<figure><a href="([^"]*)"><img src="([^"]*)"[^>]*alt="([^"]*)" data-picture="([^"]*)")re");
  std::vector<Figure> figures;
  for (std::sregex_iterator match(html.begin(), html.end(), kFigure), end; match != end; ++match)
    figures.push_back({html_unescaped((*match)[3]), html_unescaped((*match)[4]), html_unescaped((*match)[2]),
                       html_unescaped((*match)[1])});
  static const std::regex kDiz(R"re(<a class="diz" href="([^"]*)"><img class="diz" src="([^"]*)" alt="([^"]*)")re");
  for (std::sregex_iterator match(html.begin(), html.end(), kDiz), end; match != end; ++match)
    figures.push_back({html_unescaped((*match)[3]), html_unescaped((*match)[2]), "", html_unescaped((*match)[1])});
  return figures;
}

std::set<std::string> members_of(const std::vector<Figure>& figures) {
  std::set<std::string> members;
  for (const Figure& figure : figures) members.insert(figure.member);
  return members;
}

// The art of a pack as unpacked beside it: every file but the pack inside.
std::map<std::string, fs::path> unpacked_art(const std::string& pack_name) {
  std::map<std::string, fs::path> art;
  const fs::path folder = kPacks / "unpacked" / pack_name;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file() || entry.path().extension() == ".ZIP") continue;
    art.emplace(fs::relative(entry.path(), folder).generic_string(), entry.path());
  }
  return art;
}

// What a PNG shows: its size and kind, palette, pixel shape and every
// pixel. Pictures are compared by what they show, not byte for byte: the
// deflated stream of a tall picture of text, whose bands several threads
// deflate, differs in a byte now and then from run to run of the same file
// under load (about one run in 400; the pixels never do).
struct Seen {
  bool read = false;
  png_uint_32 width = 0, height = 0;
  int bit_depth = 0, colour_type = -1;
  std::vector<dask_test::PngColour> palette;
  std::vector<uint8_t> indexes, rgb;
  bool has_physical = false;
  png_uint_32 per_unit_across = 0, per_unit_down = 0;
  bool operator==(const Seen&) const = default;
};

Seen seen(const fs::path& path) {
  Seen picture;
  dask_test::Png png;
  dask_test::RgbPng rgb;
  if (!dask_test::read_png(path.string(), png) || !dask_test::read_png_rgb(path.string(), rgb)) return picture;
  picture = {true, png.width, png.height, png.bit_depth, png.colour_type, png.palette, png.pixels, rgb.pixels,
             png.has_physical, png.per_unit_across, png.per_unit_down};
  return picture;
}

// The picture daskview-shot draws of `input`: the XGA view's, or with
// --text the text's. Not read when it draws none.
Seen picture_of(const std::string& input, bool text) {
  std::vector<std::string> args;
  if (text) args.emplace_back("--text");
  args.insert(args.end(), {"--", input, "one-picture.png"});
  const ShotRun run = run_shot(args);
  const Seen picture = run.status == 0 ? seen("one-picture.png") : Seen{};
  fs::remove("one-picture.png");
  return picture;
}

// Every file below `folder`: a page by its bytes, a picture by what it shows.
struct FolderFile {
  std::string bytes;
  Seen picture;
  bool operator==(const FolderFile&) const = default;
};
std::map<std::string, FolderFile> files_in(const fs::path& folder) {
  std::map<std::string, FolderFile> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    FolderFile& file = files[fs::relative(entry.path(), folder).string()];
    if (entry.path().extension() == ".png") {
      file.picture = seen(entry.path());
    } else {
      file.bytes = dask_test::read_file(entry.path());
    }
  }
  return files;
}

// The names, sizes and times of the files below `folder`: what a program
// that writes nothing there leaves as it was.
std::map<std::string, std::string> stamps_in(const fs::path& folder) {
  std::map<std::string, std::string> stamps;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    struct stat info {};
    ::lstat(entry.path().c_str(), &info);
    stamps[fs::relative(entry.path(), folder).string()] =
        std::to_string(info.st_size) + " " + std::to_string(info.st_mtim.tv_sec) + "." +
        std::to_string(info.st_mtim.tv_nsec);
  }
  return stamps;
}

// ---- One member, PACK:MEMBER -----------------------------------------------------

struct MemberCase {
  const char* address;   // PACK:MEMBER below the test packs
  const char* unpacked;  // the same file, below unpacked/
};

const MemberCase kMemberCases[] = {
    {"ART.ZIP:NIGHT.ANS", "ART.ZIP/NIGHT.ANS"},
    {"ART.ZIP:real/animal_muppet.nfo", "ART.ZIP/real/animal_muppet.nfo"},
    {"ART.ZIP:CAF\xc3\x89.ANS", "ART.ZIP/CAF\xc3\x89.ANS"},  // a CP437 name, é as 0x90 in the pack
    {"ART.7Z:real/cl!-al05.ans", "ART.7Z/real/cl!-al05.ans"},
    {"ART.LZH:FACE.ASC", "ART.LZH/FACE.ASC"},
    // PKZIP 1's Shrink, through unzip, and the pack's last member, read
    // first on a fresh pack.
    {"SHRUNK.ZIP:NIGHT.ANS", "SHRUNK.ZIP/NIGHT.ANS"},
    {"SHRUNK.ZIP:LONG.ANS", "SHRUNK.ZIP/LONG.ANS"},
};

TEST(PackMember, IsDrawnInBothViewsAsTheSameFileUnpacked) {
  TempFolder folder;
  for (const MemberCase& c : kMemberCases) {
    SCOPED_TRACE(c.address);
    for (const bool text : {true, false}) {
      const Seen expected = picture_of((kPacks / "unpacked" / c.unpacked).string(), text);
      ASSERT_TRUE(expected.read);
      EXPECT_TRUE(picture_of(pack(c.address), text) == expected) << (text ? "--text" : "XGA view");
    }
  }
}

TEST(PackMember, ThatCannotBeReadIsSaidWithItsProblemAndNothingIsWritten) {
  const struct {
    const char* address;
    const char* problem;
  } cases[] = {
      {"bad/ENCRYPTED.ZIP:SECRET.ANS", "it is encrypted"},
      {"bad/BIG_MEMBER.ZIP:HUGE.ANS", "more than 64 MB"},
      {"bad/RATIO.ZIP:BOMB.ANS", "more than 500 times its size"},
      {"ART.ZIP:NO SUCH.ANS", "no such member"},
  };
  TempFolder folder;
  for (const auto& c : cases) {
    for (const bool text : {true, false}) {
      SCOPED_TRACE(std::string(c.address) + (text ? " --text" : " XGA"));
      std::vector<std::string> args;
      if (text) args.emplace_back("--text");
      args.insert(args.end(), {pack(c.address), "out.png"});
      const ShotRun run = run_shot(args);
      EXPECT_EQ(run.status, 1);
      EXPECT_NE(run.err.find("cannot read " + pack(c.address) + ": "), std::string::npos) << run.err;
      EXPECT_NE(run.err.find(c.problem), std::string::npos) << run.err;
      EXPECT_TRUE(names_in(folder.path()).empty());
    }
  }
}

// A pack may hold two members of one name; the second is named NAME;2,
// and its name's extension still tells its format: a BIN (no identifier,
// nothing in its bytes says BIN) drawn as text would be another picture.
TEST(PackMember, TheSecondOfTwoMembersOfOneNameIsToldByTheName) {
  TempFolder folder;
  std::string bin;
  for (int cell = 0; cell < 80 * 3; ++cell) bin += {static_cast<char>('A' + cell % 26), static_cast<char>(cell % 128)};
  folder.write("X.BIN", bin);
  const int made = std::system(
      "python3 -W ignore -c 'import zipfile; z = zipfile.ZipFile(\"TWO.ZIP\", \"w\"); "
      "z.write(\"X.BIN\"); z.write(\"X.BIN\"); z.close()'");
  ASSERT_EQ(made, 0);
  const Seen expected = picture_of("X.BIN", true);
  ASSERT_TRUE(expected.read);
  EXPECT_TRUE(picture_of("TWO.ZIP:X.BIN", true) == expected);
  EXPECT_TRUE(picture_of("TWO.ZIP:X.BIN;2", true) == expected);
}

// ---- A whole pack ---------------------------------------------------------------

// A thumbnail is the top of its full picture scaled to 320 pixels across:
// as high as the picture's top is at that scale (200 at most), and of the
// same colours, band by band (each band of 8 thumbnail lines the mean of
// the picture's lines it stands for, within 3 of 255).
void expect_top_of(const fs::path& picture, const fs::path& thumbnail) {
  dask_test::RgbPng full, top;
  ASSERT_TRUE(dask_test::read_png_rgb(picture.string(), full));
  ASSERT_TRUE(dask_test::read_png_rgb(thumbnail.string(), top));
  ASSERT_EQ(top.width, 320);
  const double scale = 320.0 / full.width;
  EXPECT_NEAR(top.height, std::min(200.0, full.height * scale), 1.0);
  for (int band = 0; band + 8 <= top.height; band += 8) {
    double want[3] = {0, 0, 0}, got[3] = {0, 0, 0};
    const int from = static_cast<int>(band / scale), to = static_cast<int>((band + 8) / scale);
    for (int y = from; y < to; ++y)
      for (int x = 0; x < full.width; ++x)
        for (int c = 0; c < 3; ++c) want[c] += full.pixels[static_cast<size_t>((y * full.width + x) * 3 + c)];
    for (int y = band; y < band + 8; ++y)
      for (int x = 0; x < 320; ++x)
        for (int c = 0; c < 3; ++c) got[c] += top.pixels[static_cast<size_t>((y * 320 + x) * 3 + c)];
    for (int c = 0; c < 3; ++c)
      EXPECT_NEAR(got[c] / (8 * 320), want[c] / ((to - from) * full.width), 3.0) << "band at " << band;
  }
}

class PackPictures : public ::testing::TestWithParam<const char*> {};

TEST_P(PackPictures, EveryArtMemberIsDrawnAsItsUnpackedFile) {
  TempFolder folder;
  const ShotRun run = run_shot({"--text", pack(GetParam()), "out"});
  ASSERT_EQ(run.status, 0) << run.err;
  // The pack inside the pack is left out, and said to be.
  const bool holds_a_pack = std::string(GetParam()) != "SHRUNK.ZIP";
  EXPECT_EQ(run.err, holds_a_pack ? "daskview-shot: " + pack(GetParam()) + ":INNER.ZIP: left out: it is a pack\n" : "");
  const std::vector<Figure> figures = figures_of("out/index.html");
  const std::map<std::string, fs::path> art = unpacked_art(GetParam());
  std::set<std::string> art_names;
  for (const auto& [name, path] : art) art_names.insert(name);
  EXPECT_EQ(members_of(figures), art_names);
  for (const Figure& figure : figures) {
    SCOPED_TRACE(figure.member);
    const auto file = art.find(figure.member);
    if (file == art.end()) continue;
    // As booleans: a picture's pixels printed would fill the screen.
    const Seen text = seen(fs::path("out") / figure.picture);
    EXPECT_TRUE(text.read && text == picture_of(file->second.string(), true)) << "--text";
    EXPECT_EQ(dask_test::read_file(fs::path("out") / "files" / figure.picture.substr(0, figure.picture.size() - 4)),
              dask_test::read_file(file->second));
    if (!figure.thumbnail.empty()) expect_top_of(fs::path("out") / figure.picture, fs::path("out") / figure.thumbnail);
  }
}

INSTANTIATE_TEST_SUITE_P(Packs, PackPictures, ::testing::Values("ART.ZIP", "ART.7Z", "ART.LZH", "SHRUNK.ZIP"),
                         [](const auto& test) {
                           std::string name = test.param;
                           std::replace(name.begin(), name.end(), '.', '_');
                           return name;
                         });

// The XGA view's miniature stays to be had as the thumbnails.
TEST(PackPicturesAtOnce, WithThumbsXgaTheThumbnailsAreTheXgaViewsPictures) {
  TempFolder folder;
  const ShotRun run = run_shot({"--text", "--thumbs", "xga", pack("ART.7Z"), "out"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::map<std::string, fs::path> art = unpacked_art("ART.7Z");
  int checked = 0;
  for (const Figure& figure : figures_of("out/index.html")) {
    if (figure.thumbnail.empty()) continue;  // the DIZ has none
    SCOPED_TRACE(figure.member);
    const Seen xga = seen(fs::path("out") / figure.thumbnail);
    EXPECT_TRUE(xga.read && xga == picture_of(art.at(figure.member).string(), false));
    ++checked;
  }
  EXPECT_GT(checked, 10);
  const ShotRun wrong = run_shot({"--text", "--thumbs", "big", pack("ART.7Z"), "out"});
  EXPECT_EQ(wrong.status, 2);
  EXPECT_NE(wrong.err.find("bad thumbnail kind \"big\" (top or xga)"), std::string::npos) << wrong.err;
  const ShotRun missing = run_shot({"--text", pack("ART.7Z"), "out", "--thumbs"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.err.rfind("daskview-shot: --thumbs needs top or xga\n", 0), 0u) << missing.err;
}

TEST(PackPicturesAtOnce, OneJobAndFourJobsWriteTheSameFiles) {
  TempFolder folder;
  ASSERT_EQ(run_shot({"--text", "-j", "1", pack("ART.ZIP"), "one"}).status, 0);
  ASSERT_EQ(run_shot({"--text", "-j4", pack("ART.ZIP"), "four/"}).status, 0);
  const auto one = files_in("one");
  EXPECT_GT(one.size(), 20u);
  EXPECT_TRUE(one == files_in("four"));
}

// The pictures and the copies of the members; the pages, which name the
// pack and its facts, are left out.
std::map<std::string, FolderFile> pictures_in(const fs::path& folder) {
  std::map<std::string, FolderFile> files = files_in(folder);
  std::erase_if(files, [](const auto& file) { return file.first.ends_with(".html") || file.first == ".daskview-shot"; });
  return files;
}

// The folder holds the pack inside the pack, INNER.ZIP: an archive, whose
// loose files are the gallery of the pack it was unpacked from.
TEST(PackPicturesAtOnce, AFolderIsDrawnAsThePackItWasUnpackedFrom) {
  TempFolder folder;
  ASSERT_EQ(run_shot({"--text", pack("ART.ZIP"), "from-pack"}).status, 0);
  const std::string unpacked = (kPacks / "unpacked" / "ART.ZIP").string();
  const ShotRun run = run_shot({"--text", unpacked, "from-folder"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto from_pack = pictures_in("from-pack");
  EXPECT_GT(from_pack.size(), 40u);
  EXPECT_TRUE(from_pack == pictures_in("from-folder/loose-files"));
  EXPECT_EQ(members_of(figures_of("from-pack/index.html")), members_of(figures_of("from-folder/loose-files/index.html")));
  EXPECT_TRUE(fs::is_regular_file("from-folder/INNER.ZIP/index.html"));
}

TEST(PackPicturesAtOnce, HostileNamesStayInsideTheOutputFolderAndApart) {
  TempFolder folder;
  fs::create_directory("work");
  fs::current_path("work");
  const ShotRun run = run_shot({"--text", pack("bad/NAMES.ZIP"), "out"});
  fs::current_path(folder.path());
  ASSERT_EQ(run.status, 0) << run.err;
  // Nothing beside the output folder, nor above the folder it is in.
  EXPECT_EQ(names_in("work").count("out"), 1u);
  for (const std::string& name : names_in("work")) EXPECT_TRUE(name.starts_with("out")) << name;
  EXPECT_EQ(names_in(folder.path()).count("evil.ans.png"), 0u);
  EXPECT_FALSE(fs::exists("/etc/absolute.ans.png"));

  const std::vector<Figure> figures = figures_of("work/out/index.html");
  EXPECT_EQ(figures.size(), 7u);  // every member, the three of one name too
  std::set<std::string> pictures;
  for (const Figure& figure : figures) {
    SCOPED_TRACE(figure.picture);
    EXPECT_EQ(figure.picture.find('/'), std::string::npos);
    EXPECT_NE(figure.picture.front(), '.');
    EXPECT_TRUE(std::none_of(figure.picture.begin(), figure.picture.end(),
                             [](char ch) { return static_cast<unsigned char>(ch) < 32; }));
    pictures.insert(dask_test::read_file(fs::path("work/out") / figure.picture));
  }
  EXPECT_EQ(pictures.size(), 7u);  // each member's art is its own

  // The names' escape sequences and line breaks are written out.
  const std::string page = dask_test::read_file("work/out/index.html");
  EXPECT_TRUE(std::none_of(page.begin(), page.end(), [](char ch) { return ch != '\n' && static_cast<unsigned char>(ch) < 32; }));
  EXPECT_NE(page.find("title\\x1b]0;pwned\\x07\\x1b[2J.ans"), std::string::npos);
  EXPECT_NE(page.find("two\\x0d\\x0alines.ans"), std::string::npos);
}

struct BadPackCase {
  const char* pack;
  int status;
  std::vector<std::string> said;   // on standard error, each
  std::set<std::string> drawn;     // the members on the page
  bool some_drawn = false;         // a cut pack: its first members, NIGHT.ANS among them
};

const BadPackCase kBadPacks[] = {
    {"bad/ENCRYPTED.ZIP", 1, {"ENCRYPTED.ZIP:SECRET.ANS: it is encrypted"}, {"PLAIN.ASC"}},
    {"bad/BIG_MEMBER.ZIP", 1, {"BIG_MEMBER.ZIP:HUGE.ANS: it unpacks to more than 64 MB"}, {"SMALL.ASC"}},
    {"bad/RATIO.ZIP", 1, {"RATIO.ZIP:BOMB.ANS: it unpacks to more than 500 times"}, {"SMALL.ASC"}},
    {"bad/BIG_PACK.ZIP", 1, {"BIG_PACK.ZIP: it unpacks to more than 1 GB"}, {}},
    {"bad/TRUNCATED.ZIP", 1, {"TRUNCATED.ZIP: Truncated", "the members before it are drawn"}, {}, true},
    {"bad/NOTZIP.ZIP", 1, {"NOTZIP.ZIP: neither a pack nor a folder"}, {}},
    {"bad/NO SUCH.ZIP", 1, {"NO SUCH.ZIP: cannot read it: No such file"}, {}},
    {"REDUCED.ZIP", 1, {"REDUCED.ZIP:mucha-job.art.nfo: "}, {"FACE.ASC"}},
    {"EMPTY.ZIP", 0, {}, {}},
    {"DEEP.ZIP", 0, {"DEEP.ZIP:LEVEL2.ZIP: left out: it is a pack"}, {"NIGHT.ANS"}},  // its pack inside is no art
    {"BINS.ZIP", 0, {}, {"ZEROHEAD.BIN", "CPIOHEAD.BIN"}},  // BIN art, though libarchive bids on its head
};

TEST(PackPicturesAtOnce, BadPacksSayWhatWentWrongDrawTheRestAndWriteNothingElse) {
  for (const BadPackCase& c : kBadPacks) {
    SCOPED_TRACE(c.pack);
    const auto packs_before = stamps_in(kPacks / "bad");
    TempFolder folder;
    const ShotRun run = run_shot({"--text", pack(c.pack), "out/"});
    EXPECT_EQ(run.status, c.status) << run.err;
    for (const std::string& said : c.said) EXPECT_NE(run.err.find(said), std::string::npos) << run.err;
    if (c.said.empty()) {
      EXPECT_EQ(run.err, "");
    }
    const std::set<std::string> drawn =
        fs::exists("out/index.html") ? members_of(figures_of("out/index.html")) : std::set<std::string>{};
    if (c.some_drawn) {
      EXPECT_EQ(drawn.count("NIGHT.ANS"), 1u);
    } else {
      EXPECT_EQ(drawn, c.drawn);
    }
    for (const std::string& name : names_in(folder.path())) EXPECT_TRUE(name.starts_with("out")) << name;
    EXPECT_TRUE(stamps_in(kPacks / "bad") == packs_before);
  }
}

// libarchive takes a file of zeros (a black BIN) for a tar that holds
// nothing; an ordinary file stays one picture, whatever its output's name.
TEST(PackPicturesAtOnce, AnOrdinaryFileIsOnePictureWhateverItsOutputIsCalled) {
  TempFolder folder;
  folder.write("BLACK.BIN", std::string(160 * 25, '\0'));
  folder.write("NIGHT.ANS", dask_test::read_file(kPacks / "unpacked/ART.ZIP/NIGHT.ANS"));
  for (const char* input : {"BLACK.BIN", "NIGHT.ANS"}) {
    SCOPED_TRACE(input);
    const ShotRun run = run_shot({"--text", input, "picture"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::is_regular_file("picture"));
    const Seen picture = seen("picture");
    EXPECT_TRUE(picture.read && picture == picture_of(input, true));
    fs::remove_all("picture");
  }
}

TEST(PackPicturesAtOnce, AWrongJobCountIsAUsageError) {
  TempFolder folder;
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--text", "-j", "0", pack("ART.ZIP"), "out"},
           {"--text", "-j", "many", pack("ART.ZIP"), "out"},
           {"--text", pack("ART.ZIP"), "out", "-j"},
           {"-j", "2", pack("ART.ZIP"), "out"}}) {
    const ShotRun run = run_shot(args);
    EXPECT_EQ(run.status, 2) << args[2];
    EXPECT_NE(run.err.find("Usage:"), std::string::npos);
    EXPECT_TRUE(names_in(folder.path()).empty());
  }
}

}  // namespace
