// daskview-shot --text PACK|FOLDER OUTDIR as a site, opened in headless
// Chromium as a visitor would: the pack's page, a member's page and the
// index of an archive of packs, made from the test packs (ART.ZIP's ten
// real pieces among them) and a pack of hostile SAUCE texts. Every tile
// shows the top of its art, lit where the art is; the DIZ heads the pack's
// page; every link and picture resolves; no heading is a path; texts with
// a line feed or markup are shown written out. The screenshots are kept in
// the build folder's test-artefacts/gallery.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/shot/shot_process.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using dask_test::html_unescaped;
using dask_test::run_shot;
using dask_test::ShotRun;
using dask_test::TempFolder;

const fs::path kPacks = DASK_TEST_PACKS;
const fs::path kArtefacts = kPacks.parent_path() / "test-artefacts" / "gallery";
constexpr int kWindowWidth = 1060, kWindowHeight = 1600;

// A SAUCE record of a character file of 80 columns, the EOF byte before it.
std::string sauce(const std::string& title, const std::string& author) {
  std::string record = "\x1aSAUCE00";
  const auto field = [&](const std::string& text, size_t size) { record += (text + std::string(size, ' ')).substr(0, size); };
  field(title, 35);
  field(author, 20);
  field("Group", 20);
  field("19960114", 8);
  record += std::string(4, '\0');
  record += '\x01';  // character
  record += '\x01';  // ANSi
  record += std::string("\x50\x00\x19\x00", 4) + std::string(4, '\0');
  record += '\0';  // no comments
  record += '\0';  // flags
  record += std::string(22, '\0');
  return record;
}

// A pack whose records' texts would be markup or two lines if shown raw.
void write_hostile_pack(const TempFolder& folder, const std::string& name) {
  const std::string art = "\x1b[1;31;44m" + std::string(60, '\xdb') + "\x1b[0m\r\n";
  std::string lots;
  for (int row = 0; row < 30; ++row) lots += art;
  fs::create_directories("hostile-src");
  folder.write("hostile-src/SCRIPT.ANS", lots + sauce("<script>alert(1)</script>", "<b>bold</b>"));
  folder.write("hostile-src/TWO.ANS", lots + sauce("Two\nlines", "A&B"));
  folder.write("hostile-src/FILE_ID.DIZ", "HOSTILE TEXTS\r\nthat stay text\r\n");
  const std::string command = "cd hostile-src && python3 -W ignore -c 'import zipfile; z = zipfile.ZipFile(\"../" + name +
                              "\", \"w\"); [z.write(n) for n in (\"FILE_ID.DIZ\", \"SCRIPT.ANS\", \"TWO.ANS\")]; z.close()'";
  ASSERT_EQ(std::system(command.c_str()), 0);
}

std::string chromium(const TempFolder& folder) {
  return "chromium --headless --no-sandbox --hide-scrollbars --run-all-compositor-stages-before-draw "
         "--virtual-time-budget=5000 --user-data-dir=" +
         (folder.path() / "profile").string() + " --window-size=" + std::to_string(kWindowWidth) + "," +
         std::to_string(kWindowHeight);
}

struct Box {
  std::string src, css_class;
  int x = 0, y = 0, width = 0, height = 0;
};

// Where Chromium lays out every picture of `page`: a copy of it beside it
// with a script that writes the boxes into the page, read back from the
// DOM Chromium dumps. The page itself has no script.
std::vector<Box> picture_boxes(const TempFolder& folder, const fs::path& page) {
  const fs::path probe = page.parent_path() / "probe-layout.html";
  std::string html = dask_test::read_file(page);
  html.insert(html.rfind("</body>"),
              "<script>addEventListener('load',()=>{let t='';for(const i of document.images){const r=i.getBoundingClientRect();"
              "t+=[Math.round(r.left),Math.round(r.top),Math.round(r.width),Math.round(r.height),i.className,"
              "i.getAttribute('src')].join('|')+'\\n';}const p=document.createElement('pre');p.id='boxes';"
              "p.textContent=t;document.body.appendChild(p);});</script>");
  std::ofstream(probe, std::ios::binary) << html;
  const std::string dump = (folder.path() / "dump.html").string();
  const std::string command = chromium(folder) + " --dump-dom file://" + probe.string() + " >" + dump + " 2>/dev/null";
  EXPECT_EQ(std::system(command.c_str()), 0);
  fs::remove(probe);
  std::vector<Box> boxes;
  const std::string dom = dask_test::read_file(dump);
  const size_t from = dom.find("<pre id=\"boxes\">");
  if (from == std::string::npos) return boxes;
  std::istringstream lines(dom.substr(from + 16, dom.find("</pre>", from) - from - 16));
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> parts;
    std::istringstream fields(line);
    for (std::string part; std::getline(fields, part, '|');) parts.push_back(part);
    if (parts.size() != 6) continue;
    boxes.push_back({html_unescaped(parts[5]), parts[4], std::stoi(parts[0]), std::stoi(parts[1]), std::stoi(parts[2]),
                     std::stoi(parts[3])});
  }
  return boxes;
}

// How many of the tiles in `boxes` the screenshot does not show as their
// thumbnails are.
int tiles_not_shown(const fs::path& out, const std::vector<Box>& boxes, const dask_test::RgbPng& shot) {
  int wrong_tiles = 0;
  for (const Box& box : boxes) {
    if (!box.src.starts_with("thumbs/") || box.y + box.height > shot.height) continue;
    dask_test::RgbPng thumbnail;
    if (!dask_test::read_png_rgb((out / box.src).string(), thumbnail)) return -1;
    bool same = thumbnail.width == box.width && thumbnail.height == box.height;
    for (int y = 0; same && y < thumbnail.height; ++y)
      for (int x = 0; same && x < thumbnail.width; ++x)
        for (int c = 0; c < 3; ++c)
          same = same && std::abs(thumbnail.pixels[static_cast<size_t>((y * thumbnail.width + x) * 3 + c)] -
                                  shot.pixels[static_cast<size_t>(((box.y + y) * shot.width + box.x + x) * 3 + c)]) <= 2;
    wrong_tiles += same ? 0 : 1;
  }
  return wrong_tiles;
}

dask_test::RgbPng screenshot(const TempFolder& folder, const fs::path& page, const std::string& name);

// The page with every tile drawn: on a machine under load, headless
// Chromium now and then takes its picture before the last images are
// painted, and then it is taken again (three times at most).
dask_test::RgbPng screenshot_of_tiles(const TempFolder& folder, const fs::path& page, const std::string& name,
                                      const std::vector<Box>& boxes) {
  dask_test::RgbPng shot;
  for (int attempt = 0; attempt < 3; ++attempt) {
    shot = screenshot(folder, page, name);
    if (tiles_not_shown(page.parent_path(), boxes, shot) == 0) break;
  }
  return shot;
}

// The page as Chromium draws it, kept as an artefact under `name`.
dask_test::RgbPng screenshot(const TempFolder& folder, const fs::path& page, const std::string& name) {
  const fs::path shot = folder.path() / (name + ".png");
  const std::string command =
      chromium(folder) + " --screenshot=" + shot.string() + " file://" + page.string() + " >/dev/null 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0);
  fs::create_directories(kArtefacts);
  fs::copy_file(shot, kArtefacts / (name + ".png"), fs::copy_options::overwrite_existing);
  dask_test::RgbPng png;
  EXPECT_TRUE(dask_test::read_png_rgb(shot.string(), png));
  return png;
}

bool lit(const uint8_t* rgb) { return rgb[0] + rgb[1] + rgb[2] > 60; }

// The share of lit pixels in [x0, x1) x [y0, y1) of `png`.
double lit_share(const dask_test::RgbPng& png, int x0, int y0, int x1, int y1) {
  x1 = std::min(x1, png.width);
  y1 = std::min(y1, png.height);
  int count = 0, lit_count = 0;
  for (int y = std::max(y0, 0); y < y1; ++y)
    for (int x = std::max(x0, 0); x < x1; ++x, ++count)
      lit_count += lit(&png.pixels[static_cast<size_t>((y * png.width + x) * 3)]) ? 1 : 0;
  return count == 0 ? 0 : static_cast<double>(lit_count) / count;
}

// Every href and src of every page below `out` names a file there; every
// picture decodes.
void expect_every_link_resolves(const fs::path& out) {
  static const std::regex kLink(R"re((?:src|href)="([^"]*)")re");
  int links = 0;
  for (const auto& entry : fs::recursive_directory_iterator(out)) {
    if (entry.path().extension() != ".html") continue;
    const std::string page = dask_test::read_file(entry.path());
    for (std::sregex_iterator match(page.begin(), page.end(), kLink), end; match != end; ++match, ++links) {
      const fs::path target = entry.path().parent_path() / html_unescaped((*match)[1]);
      EXPECT_TRUE(fs::is_regular_file(target)) << entry.path() << " links to " << target;
      if (target.extension() == ".png") {
        dask_test::RgbPng png;
        EXPECT_TRUE(dask_test::read_png_rgb(target.string(), png)) << target;
      }
    }
  }
  EXPECT_GT(links, 10);
}

std::string heading_of(const fs::path& page) {
  static const std::regex kHeading("<h1>([^<]*)</h1>");
  const std::string html = dask_test::read_file(page);
  std::smatch match;
  return std::regex_search(html, match, kHeading) ? html_unescaped(match[1]) : "(no heading)";
}

// Each tile of the grid on the screen is the thumbnail the page names,
// and that thumbnail is lit in its upper part about as much as the top of
// the member's full picture is: a miniature that fills a strip of its
// tile, black beside it, is a third or less of that.
void expect_tiles_show_their_art(const fs::path& out, const std::vector<Box>& boxes, const dask_test::RgbPng& shot,
                                 size_t fewest) {
  size_t checked = 0;
  for (const Box& box : boxes) {
    if (!box.src.starts_with("thumbs/") || box.y + box.height > shot.height) continue;
    SCOPED_TRACE(box.src);
    dask_test::RgbPng thumbnail, full;
    ASSERT_TRUE(dask_test::read_png_rgb((out / box.src).string(), thumbnail));
    ASSERT_TRUE(dask_test::read_png_rgb((out / box.src.substr(7)).string(), full));
    EXPECT_EQ(box.width, thumbnail.width);
    EXPECT_EQ(box.height, thumbnail.height);
    int wrong = 0;
    for (int y = 0; y < thumbnail.height; ++y)
      for (int x = 0; x < thumbnail.width; ++x)
        for (int c = 0; c < 3; ++c)
          wrong += std::abs(thumbnail.pixels[static_cast<size_t>((y * thumbnail.width + x) * 3 + c)] -
                            shot.pixels[static_cast<size_t>(((box.y + y) * shot.width + box.x + x) * 3 + c)]) > 2;
    EXPECT_EQ(wrong, 0) << "the tile on the screen is not its thumbnail";
    const int upper = std::min(thumbnail.height, 100);
    const double art = lit_share(full, 0, 0, full.width, upper * full.width / 320);
    const double tile = lit_share(shot, box.x, box.y, box.x + box.width, box.y + upper);
    if (art > 0.02) {
      EXPECT_GT(tile, 0.6 * art) << "lit " << tile << " where the art's top is lit " << art;
    }
    ++checked;
  }
  EXPECT_GE(checked, fewest);
}

TEST(GallerySite, ThePacksPageShowsTheDizItsFactsAndTilesOfTheTopsOfTheArt) {
  TempFolder folder;
  const ShotRun run = run_shot({"--text", (kPacks / "ART.ZIP").string(), "out/"});
  ASSERT_EQ(run.status, 0) << run.err;
  expect_every_link_resolves("out");
  EXPECT_EQ(heading_of("out/index.html"), "ART.ZIP");
  const std::string page = dask_test::read_file("out/index.html");
  EXPECT_EQ(page.find(kPacks.string()), std::string::npos) << "the page names a path of this machine";
  // SPLIT.ANS's title holds a line feed: written out, on one line.
  EXPECT_NE(page.find("Split\\x0atitle"), std::string::npos);
  EXPECT_NE(page.find("<div class=\"date\">1996-01-14</div>"), std::string::npos);
  for (const char* fact : {"<dt>Members</dt><dd>18 pictures of 19 files</dd>", "<dt>Size</dt>"})
    EXPECT_NE(page.find(fact), std::string::npos) << fact;

  const fs::path index = folder.path() / "out/index.html";
  const std::vector<Box> boxes = picture_boxes(folder, index);
  const dask_test::RgbPng shot = screenshot_of_tiles(folder, index, "pack-page", boxes);
  ASSERT_EQ(shot.width, kWindowWidth);
  // The DIZ heads the page: drawn above every tile, its art lit.
  const auto diz = std::find_if(boxes.begin(), boxes.end(), [](const Box& box) { return box.css_class == "diz"; });
  ASSERT_NE(diz, boxes.end());
  EXPECT_EQ(diz->src, "FILE_ID.DIZ.png");
  for (const Box& box : boxes)
    if (&box != &*diz) {
      EXPECT_GE(box.y, diz->y + diz->height) << box.src;
    }
  EXPECT_GT(lit_share(shot, diz->x, diz->y, diz->x + diz->width, diz->y + diz->height), 0.05);
  expect_tiles_show_their_art("out", boxes, shot, 9);
}

TEST(GallerySite, AMembersPageShowsItsPictureRecordAndNeighbours) {
  TempFolder folder;
  ASSERT_EQ(run_shot({"--text", (kPacks / "ART.ZIP").string(), "out/"}).status, 0);
  const std::string page = dask_test::read_file("out/NIGHT.ANS.png.html");
  for (const char* shown : {"<dt>Title</dt><dd>Night over the harbour</dd>", "<dt>Date</dt><dd>1996-01-14</dd>",
                            "<dt>Flags</dt><dd>blink</dd>",
                            "<dt>Width</dt><dd>80 columns", "<dt>iCE colours</dt>", "<dt>File size</dt>",
                            "rel=\"prev\"", "rel=\"next\"", "href=\"files/NIGHT.ANS\""})
    EXPECT_NE(page.find(shown), std::string::npos) << shown;
  EXPECT_EQ(dask_test::read_file("out/files/NIGHT.ANS"), dask_test::read_file(kPacks / "unpacked/ART.ZIP/NIGHT.ANS"));

  const fs::path member = folder.path() / "out/NIGHT.ANS.png.html";
  const std::vector<Box> boxes = picture_boxes(folder, member);
  const dask_test::RgbPng shot = screenshot(folder, member, "member-page");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].src, "NIGHT.ANS.png");
  dask_test::RgbPng full;
  ASSERT_TRUE(dask_test::read_png_rgb("out/NIGHT.ANS.png", full));
  EXPECT_EQ(boxes[0].width, full.width);
  EXPECT_GT(lit_share(shot, boxes[0].x, boxes[0].y, boxes[0].x + boxes[0].width, boxes[0].y + 200), 0.2);
}

TEST(GallerySite, SauceTextsOfMarkupAndLineFeedsAreShownWrittenOut) {
  TempFolder folder;
  write_hostile_pack(folder, "HOSTILE.ZIP");
  const ShotRun run = run_shot({"--text", "HOSTILE.ZIP", "out/"});
  ASSERT_EQ(run.status, 0) << run.err;
  expect_every_link_resolves("out");
  for (const char* page : {"out/index.html", "out/SCRIPT.ANS.png.html", "out/TWO.ANS.png.html"}) {
    SCOPED_TRACE(page);
    const std::string html = dask_test::read_file(page);
    EXPECT_EQ(html.find("<script"), std::string::npos);
    EXPECT_EQ(html.find("<b>"), std::string::npos);
  }
  // What the browser shows: the texts as they were written, one line each.
  const std::string dump = (folder.path() / "dom.html").string();
  ASSERT_EQ(std::system((chromium(folder) + " --dump-dom file://" + (folder.path() / "out/index.html").string() +
                         " >" + dump + " 2>/dev/null")
                            .c_str()),
            0);
  const std::string dom = dask_test::read_file(dump);
  EXPECT_NE(dom.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
  EXPECT_NE(dom.find("Two\\x0alines"), std::string::npos);
  EXPECT_NE(dom.find("&lt;b&gt;bold&lt;/b&gt;"), std::string::npos);
  EXPECT_EQ(dom.find("<script"), std::string::npos);
  const fs::path index = folder.path() / "out/index.html";
  const std::vector<Box> boxes = picture_boxes(folder, index);
  expect_tiles_show_their_art("out", boxes, screenshot_of_tiles(folder, index, "hostile-pack-page", boxes), 2);
}

TEST(GallerySite, AnArchivesIndexListsEachPackWithItsDizAndThumbnails) {
  TempFolder folder;
  fs::create_directories("archive");
  for (const char* pack : {"ART.ZIP", "ART.7Z"}) fs::copy_file(kPacks / pack, fs::path("archive") / pack);
  write_hostile_pack(folder, "archive/HOSTILE.ZIP");
  const ShotRun run = run_shot({"--text", "archive", "out/"});
  ASSERT_EQ(run.status, 0) << run.err;
  expect_every_link_resolves("out");
  for (const char* page : {"out/index.html", "out/by-date.html"}) EXPECT_EQ(heading_of(page).find('/'), std::string::npos);
  for (const char* pack : {"ART.ZIP", "ART.7Z", "HOSTILE.ZIP"})
    EXPECT_EQ(heading_of(fs::path("out") / pack / "index.html"), pack);
  const std::string index = dask_test::read_file("out/index.html");
  EXPECT_NE(index.find("DASK VIEW ART PACK"), std::string::npos);  // the DIZ's first lines
  EXPECT_NE(index.find("HOSTILE TEXTS"), std::string::npos);
  EXPECT_LT(index.find("ART.7Z/index.html"), index.find("HOSTILE.ZIP/index.html"));

  const fs::path page = folder.path() / "out/index.html";
  const std::vector<Box> boxes = picture_boxes(folder, page);
  const dask_test::RgbPng shot = screenshot(folder, page, "archive-index");
  int lit_thumbnails = 0;
  for (const Box& box : boxes) {
    EXPECT_NE(box.src.find("/thumbs/"), std::string::npos) << box.src;
    lit_thumbnails += lit_share(shot, box.x, box.y, box.x + box.width, box.y + box.height / 2) > 0.05 ? 1 : 0;
  }
  EXPECT_GE(boxes.size(), 9u);  // four of each pack of art, two of the hostile one
  EXPECT_GE(lit_thumbnails, static_cast<int>(boxes.size()) - 2);
}

}  // namespace
