// The PNG of text's deflate: igzip's level 1 with its small buffer for the
// level, as pictures/text_png.cpp sets it, against zlib's level 1, on the
// 4-bit lines of a picture of 25 rows of 80 cells in 8-dot cells, handed
// over a text row at a time and finished. The time, and the compressed
// bytes of each.

#include <benchmark/benchmark.h>
#include <isa-l/igzip_lib.h>
#include <zlib.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bench/typical_art.h"
#include "render/text_picture.h"

namespace {

constexpr int kCols = 80, kRows = 25, kRowLines = 16;

// Block, shade, line and letter cells, a colour change every few cells.
std::vector<uint8_t> cells() {
  static const char kGlyphs[] = "\xdb\xdb\xdc\xdf\xb0\xb1\xb2\xdd\xde  .,:;oO#@ABCdefg\xc4\xb3\xda\xbf";
  dask_bench::Dice dice;
  std::vector<uint8_t> out;
  uint8_t attribute = 0x07;
  for (int cell = 0; cell < kCols * kRows; ++cell) {
    if (dice.roll(6) == 0) attribute = static_cast<uint8_t>(dice.roll(128));
    out.push_back(static_cast<uint8_t>(kGlyphs[dice.roll(sizeof kGlyphs - 1)]));
    out.push_back(attribute);
  }
  return out;
}

// Each line as the PNG stores it: no filter, two pixels a byte.
std::vector<uint8_t> stored_lines() {
  platform::TextLook look;
  look.cell_width = platform::CellWidth::Eight;
  platform::TextPicture picture;
  platform::draw_text(cells(), kCols, kRows, look, picture);
  std::vector<uint8_t> lines;
  for (int y = 0; y < picture.height; ++y) {
    lines.push_back(0);
    for (int x = 0; x < picture.width; x += 2)
      lines.push_back(static_cast<uint8_t>(picture.at(x, y) << 4 | picture.at(x + 1, y)));
  }
  return lines;
}

void BM_Igzip1Picture25Rows(benchmark::State& state) {
  const std::vector<uint8_t> lines = stored_lines();
  const size_t row_bytes = lines.size() / kRows;
  std::vector<uint8_t> out(lines.size() + 4096);
  const auto level_buffer = std::make_unique<uint8_t[]>(ISAL_DEF_LVL1_SMALL);
  size_t bytes = 0;
  for (auto _ : state) {
    isal_zstream stream;
    isal_deflate_init(&stream);
    stream.level = 1;
    stream.level_buf = level_buffer.get();
    stream.level_buf_size = ISAL_DEF_LVL1_SMALL;
    stream.gzip_flag = IGZIP_DEFLATE;
    stream.next_out = out.data();
    stream.avail_out = static_cast<uint32_t>(out.size());
    for (int row = 0; row < kRows; ++row) {
      stream.next_in = const_cast<uint8_t*>(lines.data() + static_cast<size_t>(row) * row_bytes);
      stream.avail_in = static_cast<uint32_t>(row_bytes);
      stream.end_of_stream = row == kRows - 1;
      if (isal_deflate(&stream) != COMP_OK) state.SkipWithError("isal_deflate");
    }
    bytes = out.size() - stream.avail_out;
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_Zlib1Picture25Rows(benchmark::State& state) {
  const std::vector<uint8_t> lines = stored_lines();
  const size_t row_bytes = lines.size() / kRows;
  std::vector<uint8_t> out(lines.size() + 4096);
  size_t bytes = 0;
  for (auto _ : state) {
    z_stream stream{};
    deflateInit2(&stream, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);  // raw deflate
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    for (int row = 0; row < kRows; ++row) {
      stream.next_in = const_cast<uint8_t*>(lines.data() + static_cast<size_t>(row) * row_bytes);
      stream.avail_in = static_cast<uInt>(row_bytes);
      if (deflate(&stream, row == kRows - 1 ? Z_FINISH : Z_NO_FLUSH) == Z_STREAM_ERROR)
        state.SkipWithError("deflate");
    }
    bytes = stream.total_out;
    deflateEnd(&stream);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

BENCHMARK(BM_Igzip1Picture25Rows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Zlib1Picture25Rows)->Unit(benchmark::kMillisecond);

}  // namespace
