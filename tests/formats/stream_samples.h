#pragma once
// The stream formats' sample files and what the tests say about a picture.
//
// tools/make_stream_samples.py writes the files into a fresh folder, once
// per test program, and a test reads one back into a buffer of exactly the
// file's size, so AddressSanitizer (make test-sanitize) stops a decoder
// that reads one byte past the end. The script makes them rather than the
// tests so that the files the tests prove are the very ones that can be
// handed to other viewers to compare; each test names its file and says
// what every cell of its picture must be.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "formats/sauce.h"
#include "formats/art_picture.h"
#include "tests/support/temp_folder.h"

namespace formats {

inline void PrintTo(const Colour& colour, std::ostream* out) {
  *out << "rgb(" << int{colour.red} << "," << int{colour.green} << "," << int{colour.blue} << ")";
}

inline void PrintTo(const Cell& cell, std::ostream* out) {
  *out << "glyph " << cell.glyph;
  if (cell.true_colour) {
    *out << " in ";
    PrintTo(cell.foreground, out);
    *out << " on ";
    PrintTo(cell.background, out);
  } else {
    *out << " attribute 0x" << std::hex << int{cell.attribute} << std::dec;
  }
}

}  // namespace formats

namespace dask_test {

using formats::ArtPicture;
using formats::Cell;
using formats::Colour;

class StreamSamples {
 public:
  static const StreamSamples& get() {
    static const StreamSamples samples;
    return samples;
  }

  std::vector<uint8_t> bytes(const std::string& name) const {
    std::ifstream in(folder_.path() / name, std::ios::binary);
    EXPECT_TRUE(in.good()) << name << " is not among the samples";
    std::vector<uint8_t> read((std::istreambuf_iterator<char>(in)), {});
    return std::vector<uint8_t>(read.begin(), read.end());  // exactly the file's size
  }

  std::filesystem::path path(const std::string& name) const { return folder_.path() / name; }

  using Decoder = bool (*)(std::span<const uint8_t>, const sauce::Record&, formats::ArtPicture&);
  // The sample `name` through `decode`, which must take it as its format.
  formats::ArtPicture decoded(Decoder decode, const std::string& name, const sauce::Record& record = {}) const {
    formats::ArtPicture picture;
    EXPECT_TRUE(decode(bytes(name), record, picture)) << name;
    return picture;
  }

  // The files whose names start with `prefix`, in the order of their names.
  std::vector<std::string> names(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.path())) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with(prefix)) found.push_back(name);
    }
    std::sort(found.begin(), found.end());
    return found;
  }

 private:
  StreamSamples() {
    const std::string command =
        "python3 " DASK_SOURCE_DIR "/tools/make_stream_samples.py " + folder_.path().string();
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
  }

  TempFolder folder_;
};

using StreamDecoder = bool (*)(std::span<const uint8_t>, const sauce::Record&, ArtPicture&);

// A record whose flags ask for iCE colours.
inline sauce::Record ice_record() {
  sauce::Record record;
  record.present = true;
  record.data_type = 1;
  record.flags = 0x01;
  return record;
}

inline Cell text_cell(uint16_t glyph, uint8_t attribute = 0x07) { return {glyph, attribute}; }

inline Cell rgb_cell(uint16_t glyph, Colour foreground, Colour background) {
  return {glyph, 0x07, true, foreground, background};
}

struct Placed {
  int col0, row0;
  Cell cell;
};

// Every cell of `picture`, `width` columns wide: the ones listed, `blank`
// everywhere else.
inline void expect_cells(const ArtPicture& picture, int rows, const std::vector<Placed>& placed,
                         const Cell& blank, const std::string& note, int width = 80) {
  const auto cols = static_cast<size_t>(width);
  ASSERT_EQ(picture.width, width) << note;
  ASSERT_EQ(picture.rows, rows) << note;
  ASSERT_EQ(picture.cells.size(), static_cast<size_t>(rows) * cols) << note;
  std::vector<Cell> expected(picture.cells.size(), blank);
  for (const Placed& cell : placed)
    expected.at(static_cast<size_t>(cell.row0) * cols + static_cast<size_t>(cell.col0)) = cell.cell;
  int wrong = 0;
  for (int row0 = 0; row0 < rows && wrong < 8; ++row0)
    for (int col0 = 0; col0 < width && wrong < 8; ++col0) {
      const Cell& want = expected[static_cast<size_t>(row0) * cols + static_cast<size_t>(col0)];
      if (picture.at(col0, row0) == want) continue;
      ADD_FAILURE() << note << ": cell " << col0 << "," << row0 << " is "
                    << ::testing::PrintToString(picture.at(col0, row0)) << ", not "
                    << ::testing::PrintToString(want);
      ++wrong;
    }
}

// The text of `glyphs` from column `col0` of row `row0`, one colour.
inline std::vector<Placed> text_run(int col0, int row0, const std::string& glyphs, uint8_t attribute = 0x07) {
  std::vector<Placed> run;
  for (const char c : glyphs) run.push_back({col0++, row0, text_cell(static_cast<uint8_t>(c), attribute)});
  return run;
}

inline std::vector<Placed> joined(std::initializer_list<std::vector<Placed>> parts) {
  std::vector<Placed> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

}  // namespace dask_test
