// Every sample cut at every byte, decoded by each of the four stream
// decoders: whatever the bytes, the picture is whole (80 columns, at least
// one row, a cell for each), and in the sanitizer build AddressSanitizer
// proves that no decoder reads past the end of the exactly sized buffer.
// A cut may only ever make the picture say it was cut, never a crash.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/stream_formats.h"
#include "tests/formats/stream_samples.h"

namespace {

using dask_test::StreamDecoder;
using dask_test::StreamSamples;
using formats::ArtPicture;

struct Named {
  const char* name;
  StreamDecoder decode;
};

constexpr Named kDecoders[] = {
    {"tundra", formats::decode_tundra},
    {"pcboard", formats::decode_pcboard},
    {"avatar", formats::decode_avatar},
    {"ascii", formats::decode_ascii},
};

// The row limit's sample, 100 KB of line ends, is left to its own test.
constexpr size_t kLargestSample = 4096;

std::vector<std::string> small_samples() {
  std::vector<std::string> small;
  for (const std::string& name : StreamSamples::get().names(""))
    if (StreamSamples::get().bytes(name).size() <= kLargestSample) small.push_back(name);
  return small;
}

TEST(StreamFormatPrefixes, EveryCutOfEverySampleGivesAWholePicture) {
  for (const std::string& name : small_samples()) {
    const std::vector<uint8_t> file = StreamSamples::get().bytes(name);
    for (size_t length = 0; length <= file.size(); ++length) {
      const std::vector<uint8_t> cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(length));
      for (const Named& decoder : kDecoders) {
        ArtPicture picture;
        if (!decoder.decode(cut, {}, picture)) continue;
        ASSERT_EQ(picture.width, 80) << decoder.name << " on " << name << " cut at " << length;
        ASSERT_GE(picture.rows, 1) << decoder.name << " on " << name << " cut at " << length;
        ASSERT_LE(picture.rows, formats::kMaxRows) << decoder.name << " on " << name << " cut at " << length;
        ASSERT_EQ(picture.cells.size(), static_cast<size_t>(picture.rows) * 80)
            << decoder.name << " on " << name << " cut at " << length;
        ASSERT_EQ(picture.cut_short, !picture.problem.empty())
            << decoder.name << " on " << name << " cut at " << length;
      }
    }
  }
}

// The text formats take every byte string; TundraDraw only its own.
TEST(StreamFormatPrefixes, OnlyTundraDrawRefusesBytes) {
  for (const std::string& name : small_samples()) {
    const std::vector<uint8_t> file = StreamSamples::get().bytes(name);
    ArtPicture picture;
    EXPECT_TRUE(formats::decode_pcboard(file, {}, picture)) << name;
    EXPECT_TRUE(formats::decode_avatar(file, {}, picture)) << name;
    EXPECT_TRUE(formats::decode_ascii(file, {}, picture)) << name;
    const bool tundra = (name.starts_with("tundra_") && name.find("wrong") == std::string::npos &&
                         name.find("no_version") == std::string::npos) ||
                        name == "PICTURE.TND" || name == "TUNDRA.ANS";
    EXPECT_EQ(formats::decode_tundra(file, {}, picture), tundra) << name;
  }
}

}  // namespace
