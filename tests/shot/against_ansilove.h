#pragma once
// ansilove, whose pictures are what the art archives publish, run on a
// file, and the colours each cell of a picture of text shows, for holding
// its pictures and ours against each other: the fonts differ (ansilove
// has its own VGA font), so a cell is compared by the colours it shows,
// not by its dots.

#include <cstdlib>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "tests/support/png_reader.h"

namespace dask_test {

using Colours = std::vector<std::tuple<int, int, int>>;

// The colours cell (col0, row0) shows, as a sorted list.
inline Colours colours_in(const RgbPng& png, int col0, int row0, int cell_width, int cell_height) {
  std::set<std::tuple<int, int, int>> seen;
  for (int y = row0 * cell_height; y < (row0 + 1) * cell_height; ++y)
    for (int x = col0 * cell_width; x < (col0 + 1) * cell_width; ++x) {
      const PngColour c = png.at(x, y);
      seen.insert({c.red, c.green, c.blue});
    }
  return {seen.begin(), seen.end()};
}

inline std::string describe(const Colours& colours) {
  std::string text;
  for (const auto& [r, g, b] : colours)
    text += (text.empty() ? "" : " ") + std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b);
  return text;
}

// ansilove with `options` on `input`, the picture to `output`.
inline bool run_ansilove(const std::vector<std::string>& options, const std::string& input,
                         const std::string& output) {
  std::string command = "ansilove -q";
  for (const std::string& option : options) command += " " + option;
  command += " -o '" + output + "' '" + input + "' >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

}  // namespace dask_test
