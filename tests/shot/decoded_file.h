#pragma once
// An art file in the current folder decoded as daskview-shot --text reads
// it: its SAUCE record, its format, its decoder; the oracle that its
// pictures are held against.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pc/dos.h"
#include "formats/sauce.h"
#include "formats/sauce_file.h"
#include "formats/formats.h"

namespace dask_test {

inline std::vector<uint8_t> file_bytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
}

inline formats::ArtPicture decoded(const std::string& name) {
  const std::vector<uint8_t> bytes = file_bytes(name);
  platform::dos::Stream* stream = platform::dos::open(name.c_str(), "rb");
  EXPECT_NE(stream, nullptr) << name;
  sauce::Record record;
  if (stream != nullptr) {
    record = sauce::read_record(stream);
    platform::dos::close(stream);
  }
  formats::ArtPicture picture;
  const formats::Format format = formats::detect_format(bytes, record, name);
  EXPECT_TRUE(formats::decode(format, formats::art_data(bytes, record), record, picture)) << name;
  return picture;
}

}  // namespace dask_test
