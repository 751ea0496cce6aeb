// daskview-shot --text PACK OUTDIR run after run, the real program on the
// disk: a second run leaves exactly the files of the current one (a member
// gone from the pack leaves none behind, the user's own files stay), an
// unchanged pack is skipped and said to be, --redo draws it again; the
// colour files are never members; GNU parallel over three packs, then
// --index, gives the site of one run over their folder; the progress on a
// terminal updates and ends with the totals, and stays off a file.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fcntl.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/shot/shot_process.h"
#include "tests/support/png_reader.h"
#include "tests/support/temp_folder.h"
#include "tests/support/tmux_session.h"

namespace {

namespace fs = std::filesystem;
using dask_test::names_in;
using dask_test::run_shot;
using dask_test::ShotRun;
using dask_test::TempFolder;

const fs::path kPacks = DASK_TEST_PACKS;

// A ZIP of the named files of the current folder, in that order.
void zip(const std::string& pack, const std::vector<std::string>& files) {
  std::string names;
  for (const std::string& file : files) names += "\"" + file + "\",";
  const std::string command = "python3 -W ignore -c 'import zipfile; z = zipfile.ZipFile(\"" + pack +
                              "\", \"w\", zipfile.ZIP_DEFLATED); [z.write(n) for n in (" + names + ")]; z.close()'";
  ASSERT_EQ(std::system(command.c_str()), 0);
}

const std::string kArt = "\x1b[1;33;44m" + std::string(50, '\xb2') + "\x1b[0m\r\nart\r\n";

// The time of a file, to the nanosecond.
std::string time_of(const fs::path& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  return std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec);
}

// A file's time set `seconds` into the past (or the future).
void age(const fs::path& path, int seconds) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  const struct timespec times[2] = {info.st_atim, {info.st_mtim.tv_sec + seconds, info.st_mtim.tv_nsec}};
  ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

TEST(GalleryAgain, AMemberGoneFromThePackLeavesNoFileAndTheUsersFilesStay) {
  TempFolder folder;
  for (const char* name : {"ONE.ANS", "TWO.ANS", "GONE.ANS"}) folder.write(name, kArt + name);
  zip("PACK.ZIP", {"ONE.ANS", "TWO.ANS", "GONE.ANS"});
  ASSERT_EQ(run_shot({"--text", "PACK.ZIP", "out/"}).status, 0);
  ASSERT_TRUE(fs::exists("out/GONE.ANS.png"));
  // What the user put in the gallery's folder, some of it under names
  // the gallery's own could have.
  folder.write("out/notes.txt", "mine");
  folder.write("out/thumbs/mine.png", "mine too");
  folder.write("out/OLD.ANS.png", "not the gallery's");

  fs::remove("PACK.ZIP");
  zip("PACK.ZIP", {"ONE.ANS", "TWO.ANS"});
  const ShotRun again = run_shot({"--text", "PACK.ZIP", "out/"});
  ASSERT_EQ(again.status, 0) << again.err;
  ASSERT_EQ(run_shot({"--text", "PACK.ZIP", "fresh/"}).status, 0);
  std::set<std::string> expected = names_in("fresh");
  for (const char* mine : {"notes.txt", "thumbs/mine.png", "OLD.ANS.png"}) expected.insert(mine);
  EXPECT_EQ(names_in("out"), expected);
  for (const std::string& name : names_in("out")) EXPECT_EQ(name.find("GONE"), std::string::npos) << name;
  EXPECT_EQ(dask_test::read_file("out/notes.txt"), "mine");
  EXPECT_EQ(dask_test::read_file("out/OLD.ANS.png"), "not the gallery's");
}

TEST(GalleryAgain, AnUnchangedPackIsSkippedAndSaidAndRedoOrAChangeDrawsItAgain) {
  TempFolder folder;
  folder.write("ONE.ANS", kArt);
  zip("PACK.ZIP", {"ONE.ANS"});
  age("PACK.ZIP", -10);
  ASSERT_EQ(run_shot({"--text", "PACK.ZIP", "out/"}).status, 0);
  const std::string drawn = time_of("out/ONE.ANS.png");

  const ShotRun skipped = run_shot({"--text", "PACK.ZIP", "out/"});
  EXPECT_EQ(skipped.status, 0);
  EXPECT_EQ(skipped.err, "daskview-shot: PACK.ZIP: unchanged since its gallery was drawn, skipped (--redo draws it again)\n");
  EXPECT_EQ(time_of("out/ONE.ANS.png"), drawn);

  const ShotRun redone = run_shot({"--text", "--redo", "PACK.ZIP", "out/"});
  EXPECT_EQ(redone.status, 0);
  EXPECT_EQ(redone.err, "");
  const std::string redrawn = time_of("out/ONE.ANS.png");
  EXPECT_NE(redrawn, drawn);

  // The pack changed since: drawn again. Other options: drawn again.
  age("PACK.ZIP", 20);
  EXPECT_EQ(run_shot({"--text", "PACK.ZIP", "out/"}).err, "");
  EXPECT_NE(time_of("out/ONE.ANS.png"), redrawn);
  age("PACK.ZIP", -40);
  const std::string before_nine = time_of("out/ONE.ANS.png");
  EXPECT_EQ(run_shot({"--text", "--nine", "PACK.ZIP", "out/"}).err, "");
  EXPECT_NE(time_of("out/ONE.ANS.png"), before_nine);
}

// A run that failed is not skipped next time: its members are tried again.
TEST(GalleryAgain, APackWhoseGalleryFailedIsDrawnAgain) {
  TempFolder folder;
  fs::copy_file(kPacks / "bad/ENCRYPTED.ZIP", "ENC.ZIP");
  age("ENC.ZIP", -10);
  EXPECT_EQ(run_shot({"--text", "ENC.ZIP", "out/"}).status, 1);
  const ShotRun again = run_shot({"--text", "ENC.ZIP", "out/"});
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.err.find("it is encrypted"), std::string::npos) << again.err;
}

TEST(GalleryColourFiles, AreNeverMembersOfAFoldersOrAPacksGallery) {
  TempFolder folder;
  fs::create_directories("art/sub");
  // Colour files as the browser writes them: a number a line, each line
  // ended by a line feed and a carriage return (text, which a gallery would
  // otherwise draw).
  std::string palette, partition = "16\n\r";
  for (int i = 0; i < 768; ++i) palette += std::to_string(i % 64) + "\n\r";
  for (int i = 0; i < 1536; ++i) partition += "-1\n\r";
  folder.write("art/DASK.PAL", palette);
  folder.write("art/dask.cp", partition);
  folder.write("art/sub/Dask.Pal", palette);
  folder.write("art/ART.ANS", kArt);
  const ShotRun run = run_shot({"--text", "art", "out/"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  for (const std::string& name : names_in("out")) {
    if (name == ".daskview-shot") continue;  // the gallery's own list
    std::string upper = name;
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(upper.find("DASK"), std::string::npos) << name;
  }
  EXPECT_TRUE(fs::exists("out/ART.ANS.png"));
  EXPECT_NE(dask_test::read_file("out/index.html").find("1 picture of 1 file"), std::string::npos);
}

// The packs' pages, the archive's and every picture's pixels (the deflated
// bytes of a tall picture may differ from run to run; what it shows
// never does).
std::map<std::string, std::string> site_of(const fs::path& out) {
  std::map<std::string, std::string> site;
  for (const auto& entry : fs::recursive_directory_iterator(out)) {
    if (!entry.is_regular_file()) continue;
    const std::string name = fs::relative(entry.path(), out).string();
    if (entry.path().extension() == ".png") {
      dask_test::RgbPng png;
      site[name] = dask_test::read_png_rgb(entry.path().string(), png)
                       ? std::to_string(png.width) + "x" + std::to_string(png.height) +
                             std::string(png.pixels.begin(), png.pixels.end())
                       : "(unreadable)";
    } else {
      site[name] = dask_test::read_file(entry.path());
    }
  }
  return site;
}

TEST(GalleryArchive, GnuParallelOverThePacksThenIndexIsTheSiteOfOneRunOverTheirFolder) {
  TempFolder folder;
  fs::create_directories("archive");
  for (const char* pack : {"ART.ZIP", "ART.7Z", "SHRUNK.ZIP"}) fs::copy_file(kPacks / pack, fs::path("archive") / pack);
  const ShotRun one = run_shot({"--text", "archive", "one/"});
  ASSERT_EQ(one.status, 0) << one.err;
  // The recipe of the README, each pack a job of its own.
  const std::string recipe = "parallel -j 3 " + dask_test::kShot + " --text {} apart/{/}/ ::: archive/*.* 2>parallel.err";
  ASSERT_EQ(std::system(recipe.c_str()), 0) << dask_test::read_file("parallel.err");
  const ShotRun index = run_shot({"--index", "apart/"});
  ASSERT_EQ(index.status, 0) << index.err;
  const auto from_one = site_of("one"), from_apart = site_of("apart");
  EXPECT_GT(from_one.size(), 100u);
  EXPECT_EQ(from_one.size(), from_apart.size());
  for (const auto& [name, contents] : from_one) {
    const auto other = from_apart.find(name);
    ASSERT_NE(other, from_apart.end()) << name;
    EXPECT_TRUE(other->second == contents) << name;
  }
}

// The archive again without one of its packs: that pack's folder goes,
// with its gallery's files only.
TEST(GalleryArchive, APackGoneFromTheArchiveTakesItsGalleryAlong) {
  TempFolder folder;
  fs::create_directories("archive");
  for (const char* pack : {"ART.ZIP", "SHRUNK.ZIP"}) fs::copy_file(kPacks / pack, fs::path("archive") / pack);
  ASSERT_EQ(run_shot({"--text", "archive", "out/"}).status, 0);
  ASSERT_TRUE(fs::exists("out/SHRUNK.ZIP/index.html"));
  folder.write("out/SHRUNK.ZIP/mine.txt", "mine");
  fs::remove("archive/SHRUNK.ZIP");
  ASSERT_EQ(run_shot({"--text", "archive", "out/"}).status, 0);
  EXPECT_EQ(names_in("out/SHRUNK.ZIP"), std::set<std::string>{"mine.txt"});
  EXPECT_EQ(dask_test::read_file("out/index.html").find("SHRUNK.ZIP"), std::string::npos);
}

// One OUTDIR for a pack's gallery, then an archive's, then the pack's
// again: each run leaves the files of its own site alone, the user's
// stay; --index of a pack's gallery is refused.
TEST(GalleryArchive, APacksGalleryAndAnArchivesTakeEachOthersPlaceWhole) {
  TempFolder folder;
  fs::create_directories("archive");
  fs::copy_file(kPacks / "SHRUNK.ZIP", "archive/SHRUNK.ZIP");
  ASSERT_EQ(run_shot({"--text", (kPacks / "ART.ZIP").string(), "out/"}).status, 0);
  folder.write("out/mine.txt", "mine");
  const ShotRun refused = run_shot({"--index", "out/"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "daskview-shot: out/: cannot index it: it holds a pack's gallery itself (index the folder it is in)\n");

  ASSERT_EQ(run_shot({"--text", "archive", "out/"}).status, 0);
  ASSERT_EQ(run_shot({"--text", "archive", "alone/"}).status, 0);
  std::set<std::string> archive = names_in("alone");
  archive.insert("mine.txt");
  EXPECT_EQ(names_in("out"), archive);

  ASSERT_EQ(run_shot({"--text", (kPacks / "ART.ZIP").string(), "out/"}).status, 0);
  ASSERT_EQ(run_shot({"--text", (kPacks / "ART.ZIP").string(), "pack-alone/"}).status, 0);
  std::set<std::string> pack = names_in("pack-alone");
  pack.insert("mine.txt");
  EXPECT_EQ(names_in("out"), pack);
}

// A pack of 2,000 members, BIG.ZIP's 200 ten times over.
void write_big_pack(const std::string& path, int members = 2000) {
  const std::string command =
      "python3 -c 'import zipfile; b = zipfile.ZipFile(\"" + (kPacks / "BIG.ZIP").string() +
      "\"); n = b.namelist(); z = zipfile.ZipFile(\"" + path +
      "\", \"w\"); [z.writestr(\"%02d-%s\" % (i // 200, n[i % 200]), b.read(n[i % 200])) for i in range(" + std::to_string(members) + ")]; z.close()'";
  ASSERT_EQ(std::system(command.c_str()), 0);
}

// A worker killed half-way loses the member it was drawing, said, and
// nothing more: the others take the members it would have drawn.
TEST(GalleryWorkers, AWorkerKilledHalfWayLosesOnlyTheMemberItWasDrawing) {
  TempFolder folder;
  write_big_pack("BIG2000.ZIP");
  int err[2];
  ASSERT_EQ(::pipe(err), 0);
  const pid_t shot = ::fork();
  if (shot == 0) {
    ::dup2(err[1], 2);
    ::execl(dask_test::kShot.c_str(), dask_test::kShot.c_str(), "--text", "-j", "3", "BIG2000.ZIP", "out/",
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(err[1]);
  // A worker, once some pictures are drawn.
  pid_t worker = -1;
  for (int tries = 0; tries < 2000 && worker < 0; ++tries) {
    ::usleep(2000);
    std::error_code ignored;
    if (!fs::exists("out/thumbs", ignored) || std::distance(fs::directory_iterator("out/thumbs", ignored), {}) < 100)
      continue;
    std::istringstream children(dask_test::read_file("/proc/" + std::to_string(shot) + "/task/" + std::to_string(shot) + "/children"));
    children >> worker;
    if (!children) worker = -1;
  }
  ASSERT_GT(worker, 0);
  ASSERT_EQ(::kill(worker, SIGKILL), 0);
  const std::string said = dask_test::read_all(err[0]);
  int status = 0;
  ::waitpid(shot, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  // Killed between two members (a moment in a thousand), it loses none.
  const std::vector<std::string> lines = dask_test::lines_of(said);
  ASSERT_LE(lines.size(), 1u) << said;
  EXPECT_EQ(WEXITSTATUS(status), lines.size());
  for (const std::string& line : lines) EXPECT_TRUE(line.ends_with(": its drawing ended by signal 9")) << said;
  const std::string page = dask_test::read_file("out/index.html");
  size_t tiles = 0;
  for (size_t at = 0; (at = page.find("<figure>", at)) != std::string::npos; ++at) ++tiles;
  EXPECT_EQ(tiles, 2000u - lines.size());
}

TEST(GalleryProgress, OnATerminalTheLineUpdatesAndEndsWithTheTotals) {
  TempFolder folder;
  // 800 members: long enough to see the line change, short enough under
  // the sanitizers.
  write_big_pack("BIG800.ZIP", 800);
  dask_test::TmuxSession tmux(dask_test::kShot + " --text -j 2 BIG800.ZIP out/; echo finished; sleep 30",
                              folder.path().string(), 120, 10);
  std::set<std::string> lines_seen;
  ASSERT_TRUE(tmux.wait_until([&] {
    for (const std::string& line : tmux.screen())
      if (line.find(" of 800 members, ") != std::string::npos) lines_seen.insert(line);
    for (const std::string& line : tmux.screen())
      if (line == "finished") return true;
    return false;
  }));
  EXPECT_GE(lines_seen.size(), 2u) << "the progress line never changed";
  const std::vector<std::string> screen = tmux.screen();
  std::vector<std::string> said;
  for (const std::string& line : screen)
    if (line.starts_with("daskview-shot:")) said.push_back(line);
  // The progress line gave way to the totals: one line, nothing of it left.
  ASSERT_EQ(said.size(), 1u) << ::testing::PrintToString(screen);
  EXPECT_TRUE(said[0].starts_with("daskview-shot: done: 800 members, 800 pictures in ")) << said[0];
  EXPECT_NE(said[0].find(" a second)"), std::string::npos) << said[0];
}

TEST(GalleryProgress, StandardErrorInAFileHoldsNoProgress) {
  TempFolder folder;
  const std::string command =
      dask_test::kShot + " --text " + (kPacks / "ART.ZIP").string() + " out/ 2>err.txt";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(dask_test::read_file("err.txt"),
            "daskview-shot: " + (kPacks / "ART.ZIP").string() + ":INNER.ZIP: left out: it is a pack\n");
}

}  // namespace
