// BIN: a copy of the text screen's memory and nothing else, a character
// byte and an attribute byte for every cell, row after row. The file does
// not say how wide its rows are; the SAUCE record of a binary text file
// does, in its file type, which counts the row's bytes halved (so its
// characters: a file type of 80 is a row of 80 cells, 160 bytes). Without
// a record (or with one of another data type, or a file type of 0) the
// rows are 160 characters, the width the scene's BIN editors saved by
// default. The record's iCE flag gives the sixteen background colours.

#include <string>

#include "formats/cell_grid.h"
#include "formats/formats.h"

namespace formats {

namespace {

constexpr uint8_t kBinaryTextDataType = 5;
constexpr int kWidthWithoutRecord = 160;

int bin_width(const sauce::Record& record) {
  if (record.present && record.data_type == kBinaryTextDataType && record.file_type > 0)
    return 2 * record.file_type;
  return kWidthWithoutRecord;
}

}  // namespace

bool decode_bin(std::span<const uint8_t> data, const sauce::Record& record, ArtPicture& picture) {
  clear_picture(picture);
  picture.ice_colours = record.present && record.data_type == kBinaryTextDataType && sauce::ice_colours(record);
  CellGrid grid(picture, bin_width(record), kMaxRows, data.size() / 2);
  size_t at = 0;
  for (; at + 1 < data.size(); at += 2) {
    if (!grid.put(data[at], data[at + 1])) {
      say_cut_short(picture, "more than " + std::to_string(grid.row_limit()) + " rows: the rest is not shown");
      return true;
    }
  }
  if (at < data.size()) say_cut_short(picture, "the file ends between a character and its attribute");
  return true;
}

}  // namespace formats
