// Two browsers in one art folder, each in a tmux pane of its own, each
// viewing a different file in XGA (so each has blends the other lacks),
// leaving at the same moment: the DASK.PAL and DASK.CP they leave are one
// run's pair. Every blended cell of DASK.CP names a palette entry that
// holds its colour, and daskview-shot of SHADES.ANS, run afterwards in that
// folder, draws each blend in the colour the pair gives it. DASK_PAIR_ROUNDS
// sets the number of rounds (make soak runs 50).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/listed_order.h"
#include "tests/support/png_reader.h"
#include "tests/support/program_in_tmux.h"
#include "tests/support/temp_folder.h"
#include "tests/xga/vga/colour_files.h"

namespace {

using dask_test::kBin;
using dask_test::kBrowser;
using dask_test::kShot;
using dask_test::shell_quote;
using dask_test::TmuxSession;

struct Rgb {
  int red, green, blue;
  bool operator==(const Rgb&) const = default;
};

// The saved pair as numbers, or an empty palette when a file is not whole.
struct Pair {
  std::vector<int> palette;  // 768 values
  int tc = 0;
  std::vector<int> cells;  // 1536 bytes
};

Pair read_pair(const dask_test::TempFolder& folder) {
  const auto numbers = [](const std::string& bytes) {
    std::vector<int> values;
    for (const std::string& text : dask_test::number_texts_of(bytes)) values.push_back(std::atoi(text.c_str()));
    return values;
  };
  Pair pair;
  const std::vector<int> palette = numbers(folder.read("DASK.PAL"));
  const std::vector<int> partition = numbers(folder.read("DASK.CP"));
  if (palette.size() != 768 || partition.size() != 1537) return pair;
  pair.palette = palette;
  pair.tc = partition[0];
  pair.cells.assign(partition.begin() + 1, partition.end());
  return pair;
}

Rgb entry(const Pair& pair, int index) {
  return {pair.palette[3 * index], pair.palette[3 * index + 1], pair.palette[3 * index + 2]};
}

// The palette indexes the pair gives its blends, with their colours.
std::vector<std::pair<int, Rgb>> blends_of(const Pair& pair) {
  std::vector<std::pair<int, Rgb>> blends;
  for (size_t c = 0; c + 3 < pair.cells.size(); c += 4)
    if (pair.cells[c] != 69)
      blends.push_back({pair.cells[c + 3] & 0xff, {pair.cells[c], pair.cells[c + 1], pair.cells[c + 2]}});
  return blends;
}

// Another file of shades in colours SHADES.ANS does not use, so the two
// runs make different blends into the same palette entries.
std::string other_shades() {
  std::string art;
  for (const char* colours : {"\x1b[0;32;45m", "\x1b[0;1;36;41m", "\x1b[0;1;33;44m"})
    art += colours + std::string(20, '\xb0') + std::string(20, '\xb1') + std::string(20, '\xb2') + "\r\n";
  return art;
}

// Starts the browser in its pane and views `file` in XGA, then comes back
// to the menu, ready to leave.
void view_in_xga(TmuxSession& session, const std::filesystem::path& folder, const std::string& file) {
  ASSERT_TRUE(session.wait_for("SHOW"));
  // Listed once the colour files are there, as the browser lists them.
  const std::vector<std::string> order = dask_test::listed_order(folder);
  const auto index = std::find(order.begin(), order.end(), file) - order.begin();
  for (long i = 0; i < index; ++i) session.send_keys("Down");
  ASSERT_TRUE(session.wait_for_at(60, 23, std::string(13 - file.size(), ' ') + file));
  session.send_keys("F2");
  ASSERT_TRUE(session.wait_for_at(14, 24, "XGA "));
  session.send_keys("Enter");
  ASSERT_TRUE(session.wait_until([&] { return dask_test::cells_text(session.cells().at(23), 14, 4) != "XGA "; }));
  session.send_keys("x");
  ASSERT_TRUE(session.wait_for_at(14, 24, "XGA "));
}

TEST(TwoBrowsersLeavingTogether, LeaveOneRunsPairOfColourFiles) {
  const char* rounds_text = std::getenv("DASK_PAIR_ROUNDS");
  const int rounds = rounds_text != nullptr ? std::atoi(rounds_text) : 5;
  const std::string shades = dask_test::shell_output("cat " + shell_quote(std::string(DASK_SOURCE_DIR) + "/examples/SHADES.ANS"));
  for (int round = 1; round <= rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    dask_test::TempFolder folder;
    folder.write("SHADES.ANS", shades);
    folder.write("OTHER.ANS", other_shades());
    {
      const std::string browser = "PATH=" + shell_quote(kBin) + ":$PATH " + shell_quote(kBrowser);
      TmuxSession first(dask_test::recorded(browser), folder.path().string());
      TmuxSession second(dask_test::recorded(browser), folder.path().string());
      view_in_xga(first, folder.path(), "SHADES.ANS");
      ASSERT_FALSE(HasFailure());
      view_in_xga(second, folder.path(), "OTHER.ANS");
      ASSERT_FALSE(HasFailure());
      first.send_keys("Escape");
      second.send_keys("Escape");
      ASSERT_TRUE(first.wait_for("after status"));
      ASSERT_TRUE(second.wait_for("after status"));
    }
    const Pair pair = read_pair(folder);
    ASSERT_FALSE(pair.palette.empty()) << "a colour file is not whole";
    const auto blends = blends_of(pair);
    EXPECT_FALSE(blends.empty());
    for (const auto& [index, colour] : blends) {
      EXPECT_LT(index, pair.tc);
      EXPECT_TRUE(entry(pair, index) == colour) << "entry " << index << " does not hold its cell's colour";
    }

    // A fresh picture of SHADES.ANS in that folder: each pixel a blend of
    // the pair must show that blend's colour, and every other one of the
    // entries below tc the palette's.
    const std::string picture = (folder.path() / "shot.png").string();
    ASSERT_EQ(std::system(("cd " + shell_quote(folder.path().string()) + " && " + shell_quote(kShot) +
                           " SHADES.ANS " + shell_quote(picture))
                              .c_str()),
              0);
    dask_test::Png png;
    ASSERT_TRUE(dask_test::read_png(picture, png));
    ASSERT_EQ(png.palette.size(), 256u);
    int wrong = 0;
    for (const uint8_t index : png.pixels) {
      if (index >= pair.tc) continue;  // a blend this pair lacks, made for the picture
      const Rgb want = entry(pair, index);
      const dask_test::PngColour got = png.palette[index];
      const auto eight = [](int v) { return (v * 255 + 31) / 63; };
      if (got.red != eight(want.red) || got.green != eight(want.green) || got.blue != eight(want.blue)) ++wrong;
    }
    EXPECT_EQ(wrong, 0) << "pixels not in the colour the pair gives them";
    std::filesystem::remove(picture);
  }
}

}  // namespace
