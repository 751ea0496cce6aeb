// daskview-shot --text FOLDER OUTDIR, the real program, on folders that
// lead elsewhere: it reads only FOLDER's own plain files (a symbolic link,
// to a file or to a folder, is left out and said), writes only inside
// OUTDIR (a planted OUTDIR/thumbs link is refused, a link at a picture's
// name gives way to the picture), leaves an OUTDIR inside FOLDER out of
// the drawing and refuses an OUTDIR that is FOLDER itself.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/shot/shot_process.h"
#include "tests/support/temp_folder.h"
#include "tests/support/tmux_session.h"  // lines_of

namespace {

namespace fs = std::filesystem;
using dask_test::names_in;
using dask_test::run_shot;
using dask_test::ShotRun;
using dask_test::TempFolder;

const std::string kArt = "\x1b[0;1;33;44m" + std::string(40, '\xb1') + "\x1b[0m\r\nA PICTURE OF TEXT\r\n";
const std::string kKey = "-----BEGIN OPENSSH PRIVATE KEY-----\nb3BlbnNzaC1rZXktdjEAAAAA\n-----END OPENSSH PRIVATE KEY-----\n";

// The members the page shows, by the name under each miniature.
std::set<std::string> members_of_page(const TempFolder& folder, const std::string& page) {
  const std::string html = folder.read(page);
  static const std::regex kFigure(R"re(<figure><a href="[^"]*"><img src="[^"]*"[^>]*alt="([^"]*)")re");
  std::set<std::string> members;
  for (std::sregex_iterator match(html.begin(), html.end(), kFigure), end; match != end; ++match)
    members.insert((*match)[1]);
  return members;
}

// A key of the user's outside the art, and a folder of art from
// elsewhere, which the tests give links that lead to it.
class FolderGallery : public ::testing::Test {
 protected:
  void SetUp() override {
    write("home/.ssh/id_rsa", kKey);
    write("art/ART.ANS", kArt);
    write("art/sub/DEEP.ANS", kArt + "deeper\r\n");
  }
  void write(const std::string& path, const std::string& bytes) const {
    fs::create_directories(fs::path(path).parent_path());
    folder_.write(path, bytes);
  }
  std::string read(const std::string& path) const { return folder_.read(path); }
  std::set<std::string> members_on(const std::string& page) const { return members_of_page(folder_, page); }
  TempFolder folder_;
};

TEST_F(FolderGallery, ALinkToAFileOrAFolderIsLeftOutAndSaid) {
  fs::create_symlink("../home/.ssh/id_rsa", "art/readme.txt");
  fs::create_symlink("../home/.ssh", "art/keys");
  fs::create_symlink("nowhere.ans", "art/dangling.ans");
  fs::create_symlink("../../home/.ssh/id_rsa", "art/sub/notes.nfo");
  fs::create_symlink("../home/.ssh/id_rsa", "art/title\x1b]0;pwned\x07.txt");
  const ShotRun run = run_shot({"--text", "art", "out"});
  EXPECT_EQ(run.status, 0) << run.err;

  // Only the folder's own files are drawn and listed.
  EXPECT_EQ(members_on("out/index.html"), (std::set<std::string>{"ART.ANS", "sub/DEEP.ANS"}));
  EXPECT_EQ(names_in("out"),
            (std::set<std::string>{".daskview-shot", "ART.ANS.png", "ART.ANS.png.html", "files", "files/ART.ANS",
                                   "files/sub_DEEP.ANS", "index.html", "sub_DEEP.ANS.png", "sub_DEEP.ANS.png.html",
                                   "thumbs", "thumbs/ART.ANS.png", "thumbs/sub_DEEP.ANS.png"}));
  EXPECT_EQ(read("out/index.html").find("readme"), std::string::npos);

  // Each link in one line of its own, naming it, its control bytes shown.
  const std::vector<std::string> said = dask_test::lines_of(run.err);
  EXPECT_EQ(said.size(), 5u) << run.err;
  for (const char* link : {"art/readme.txt", "art/keys", "art/dangling.ans", "art/sub/notes.nfo",
                           "art/title\\x1b]0;pwned\\x07.txt"}) {
    int lines = 0;
    for (const std::string& line : said)
      if (line == "daskview-shot: " + std::string(link) + ": a symbolic link, left out (only the folder's own files are drawn)")
        ++lines;
    EXPECT_EQ(lines, 1) << link << "\n" << run.err;
  }
  EXPECT_EQ(run.err.find('\x1b'), std::string::npos);
  EXPECT_EQ(read("home/.ssh/id_rsa"), kKey);
}

// A `thumbs` planted in OUTDIR to lead the miniatures elsewhere is not
// followed: the gallery is refused, said, and nothing is written there.
TEST_F(FolderGallery, AThumbsLinkInOutdirIsRefusedAndNothingGoesWhereItLeads) {
  fs::create_directories("out");
  fs::create_directories("elsewhere");
  fs::create_symlink("../elsewhere", "out/thumbs");
  const ShotRun run = run_shot({"--text", "art", "out"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "daskview-shot: out/thumbs: a symbolic link, not followed: no picture is drawn\n");
  EXPECT_TRUE(fs::is_empty("elsewhere"));
  EXPECT_TRUE(fs::is_symlink("out/thumbs"));
  std::set<std::string> in_out;
  for (const auto& entry : fs::directory_iterator("out")) in_out.insert(entry.path().filename().string());
  EXPECT_EQ(in_out, std::set<std::string>{"thumbs"});
}

// A link that stands at a picture's name or the page's gives way to the
// picture, inside OUTDIR; the file it led to keeps its bytes.
TEST_F(FolderGallery, ALinkAtAPicturesNameGivesWayAndWhatItLedToStays) {
  write("elsewhere/victim.png", "kept");
  write("elsewhere/victim.html", "kept too");
  fs::create_directories("out/thumbs");
  fs::create_symlink("../elsewhere/victim.png", "out/ART.ANS.png");
  fs::create_symlink("../../elsewhere/victim.png", "out/thumbs/ART.ANS.png");
  fs::create_symlink("../elsewhere/victim.html", "out/index.html");
  const ShotRun run = run_shot({"--text", "art", "out"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(read("elsewhere/victim.png"), "kept");
  EXPECT_EQ(read("elsewhere/victim.html"), "kept too");
  for (const char* written : {"out/ART.ANS.png", "out/thumbs/ART.ANS.png", "out/index.html"}) {
    EXPECT_FALSE(fs::is_symlink(written)) << written;
    EXPECT_TRUE(fs::is_regular_file(written)) << written;
  }
  EXPECT_EQ(members_on("out/index.html"), (std::set<std::string>{"ART.ANS", "sub/DEEP.ANS"}));
}

// An OUTDIR inside FOLDER is no part of the art: a run after a run draws
// the art alone, not the last run's page.
TEST_F(FolderGallery, AnOutdirInsideTheFolderIsLeftOutOfTheDrawing) {
  for (int run_number = 1; run_number <= 2; ++run_number) {
    const ShotRun run = run_shot({"--text", "art", "art/gallery"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(members_on("art/gallery/index.html"), (std::set<std::string>{"ART.ANS", "sub/DEEP.ANS"})) << run_number;
  }
  // Named another way, the same folder is still the output.
  const ShotRun again = run_shot({"--text", "./art/", "art/sub/../gallery/"});
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(members_on("art/gallery/index.html"), (std::set<std::string>{"ART.ANS", "sub/DEEP.ANS"}));
}

// OUTDIR that is FOLDER itself, by any name (a link inside it leading back
// to it too), would leave nothing to draw: before, that was an empty page
// and status 0. It is refused, said, and nothing is written.
TEST_F(FolderGallery, AnOutdirThatIsTheFolderItselfIsRefused) {
  fs::create_symlink(".", "art/back");
  const std::set<std::string> before = names_in("art");
  for (const char* output : {"art", "art/.", "art/sub/..", "art/back", "art/back/"}) {
    SCOPED_TRACE(output);
    const ShotRun run = run_shot({"--text", "art", output});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "daskview-shot: " + std::string(output) +
                           ": is the folder being drawn itself: name an OUTDIR outside it, or one inside it\n");
    EXPECT_EQ(names_in("art"), before);
  }
}

// FOLDER inside OUTDIR: its art is drawn into OUTDIR as from anywhere else.
// Before, every file of it counted as the output's own: an empty page.
TEST_F(FolderGallery, AFolderInsideOutdirIsDrawn) {
  const ShotRun run = run_shot({"--text", "art/sub", "art"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(members_on("art/index.html"), std::set<std::string>{"DEEP.ANS"});
  EXPECT_TRUE(fs::is_regular_file("art/thumbs/DEEP.ANS.png"));
}

}  // namespace
