// Real art that nobody here made (scripts/fetch_art_corpus.sh: the BBS
// screens of an npm package and ansilove's own examples), drawn by the real
// daskview-shot --text and by `ansilove -S`, which takes the width, the iCE
// flag and the cell width from the SAUCE record as we do. Both pictures
// must have the same size, and every cell must show the same colours.
// Where DOS and ansilove part ways (README.md's list of decided points),
// ansilove is given the file written so that it lays it out as DOS did:
// - a cursor position past the last column: DOS's console stopped the
//   cursor in the last column, where the text then wraps; ansilove puts it
//   off the picture and draws nothing there, and is given the last column;
// - a TAB goes to DOS's next stop of 8, where ansilove moves 8 columns on:
//   no file here holds one.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"
#include "tests/shot/against_ansilove.h"
#include "tests/shot/shot_process.h"

namespace {

namespace fs = std::filesystem;

std::string contents_of(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The columns a file's record gives (TInfo1 of a character file), else 80.
int columns_of(const std::string& file) {
  if (file.size() < 128 || file.compare(file.size() - 128, 5, "SAUCE") != 0) return 80;
  const std::string record = file.substr(file.size() - 128);
  const int width = static_cast<uint8_t>(record[96]) | static_cast<uint8_t>(record[97]) << 8;
  return record[94] == 1 && static_cast<uint8_t>(record[95]) <= 2 && width > 0 ? width : 80;
}

bool holds_tab(const std::string& file) {
  const std::string text = file.substr(0, file.find('\x1a'));
  return text.find('\t') != std::string::npos;
}

// `file` with every ESC [ row ; column H (or f) whose column lies past
// `cols` moved to column `cols`, as DOS's console took it.
std::string with_dos_positions(std::string file, int cols) {
  const std::string::size_type text_end = file.find('\x1a');
  for (std::string::size_type at = file.find("\x1b["); at < text_end; at = file.find("\x1b[", at + 1)) {
    std::string::size_type end = at + 2;
    while (end < file.size() && (std::isdigit(static_cast<unsigned char>(file[end])) || file[end] == ';')) ++end;
    if (end == file.size() || (file[end] != 'H' && file[end] != 'f')) continue;
    const std::string parameters = file.substr(at + 2, end - at - 2);
    const std::string::size_type semicolon = parameters.find(';');
    if (semicolon == std::string::npos || semicolon + 1 == parameters.size()) continue;
    if (std::stoi(parameters.substr(semicolon + 1)) <= cols) continue;
    const std::string dos = parameters.substr(0, semicolon + 1) + std::to_string(cols);
    file.replace(at + 2, parameters.size(), dos);
  }
  return file;
}

TEST(RealArt, EveryAnsFileIsAnsilovesPictureCellForCell) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(DASK_ART_CORPUS))
    if (entry.path().extension() == ".ans") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  ASSERT_FALSE(files.empty()) << "no art in " << DASK_ART_CORPUS;

  dask_test::TempFolder folder;
  for (const fs::path& art : files) {
    const std::string name = art.filename().string();
    SCOPED_TRACE(name);
    const std::string bytes = contents_of(art);
    ASSERT_FALSE(holds_tab(bytes)) << "a TAB, which the comparison cannot yet take";
    const dask_test::ShotRun run = dask_test::run_shot({"--text", art.string(), "ours.png"});
    ASSERT_EQ(run.status, 0) << run.err;
    const int cols = columns_of(bytes);
    folder.write(name, with_dos_positions(bytes, cols));
    ASSERT_TRUE(dask_test::run_ansilove({"-S"}, name, "theirs.png"));
    dask_test::RgbPng ours, theirs;
    ASSERT_TRUE(dask_test::read_png_rgb("ours.png", ours));
    ASSERT_TRUE(dask_test::read_png_rgb("theirs.png", theirs));
    ASSERT_EQ(ours.width, theirs.width);
    ASSERT_EQ(ours.height, theirs.height);

    const int cell_width = ours.width / cols, cell_height = 16;
    ASSERT_TRUE(cell_width == 8 || cell_width == 9) << ours.width << " dots for " << cols << " columns";
    int differ = 0;
    for (int row0 = 0; row0 < ours.height / cell_height; ++row0)
      for (int col0 = 0; col0 < cols; ++col0) {
        const dask_test::Colours mine = dask_test::colours_in(ours, col0, row0, cell_width, cell_height);
        const dask_test::Colours other = dask_test::colours_in(theirs, col0, row0, cell_width, cell_height);
        if (mine == other) continue;
        if (++differ <= 5)
          ADD_FAILURE() << "cell (" << col0 + 1 << ", " << row0 + 1 << "): ours " << dask_test::describe(mine)
                        << ", ansilove's " << dask_test::describe(other);
      }
    EXPECT_EQ(differ, 0) << "cells that differ";
  }
}

}  // namespace
