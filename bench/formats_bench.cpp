// The screen-memory formats' decoders over a megabyte each, from the
// file's bytes in memory to the picture's cells (the goal: under 10 ms a
// megabyte). The cells are blocks, shades and letters in a colour that
// changes every few cells, as drawings have them; the compressed formats
// get runs of one pair, as their editors wrote blank and solid stretches.
// One picture takes file after file, as a viewer's does, so its memory is
// made once.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "bench/sb_layout.h"
#include "bench/typical_art.h"
#include "formats/formats.h"

namespace {

using Bytes = std::vector<uint8_t>;
constexpr std::size_t kMegabyte = 1u << 20;

void append16(Bytes& to, int value) {
  to.push_back(static_cast<uint8_t>(value & 0xFF));
  to.push_back(static_cast<uint8_t>(value >> 8));
}

// Character and attribute pairs of a drawing, `cells` of them.
Bytes drawing_pairs(std::size_t cells) {
  static const uint8_t kGlyphs[] = {0xDB, 0xDC, 0xDF, 0xB0, 0xB1, 0xB2, ' ', 'A', 'e', '.', 0xC4, 0xB3};
  dask_bench::Dice dice(19960114u);
  Bytes pairs;
  pairs.reserve(2 * cells);
  uint8_t attribute = 0x07;
  for (std::size_t i = 0; i < cells; ++i) {
    if (dice.roll(6) == 0) attribute = static_cast<uint8_t>(dice.roll(256));
    pairs.push_back(kGlyphs[dice.roll(sizeof kGlyphs)]);
    pairs.push_back(attribute);
  }
  return pairs;
}

Bytes bin_file() { return drawing_pairs(kMegabyte / 2); }

Bytes xbin_raw_file() {
  const int width = 160;
  const int height = static_cast<int>(kMegabyte / 2 / width);
  Bytes file = {'X', 'B', 'I', 'N', 26};
  append16(file, width);
  append16(file, height);
  file.push_back(16);
  file.push_back(0x01 | 0x02);  // palette and font
  file.resize(file.size() + 48 + 4096, 0x15);
  const Bytes pairs = drawing_pairs(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  file.insert(file.end(), pairs.begin(), pairs.end());
  return file;
}

// Rows of 160: stretches of one pair as runs, the rest as pairs that
// stand as they are, about a megabyte in all.
Bytes xbin_compressed_file() {
  const int width = 160;
  dask_bench::Dice dice(19960115u);
  Bytes cells;
  int rows = 0;
  while (cells.size() < kMegabyte - 64) {
    for (int col = 0; col < width;) {
      const int length = std::min(1 + static_cast<int>(dice.roll(64)), width - col);
      if (dice.roll(3) == 0) {
        cells.push_back(static_cast<uint8_t>(0xC0 | (length - 1)));
        cells.push_back(0xDB);
        cells.push_back(static_cast<uint8_t>(dice.roll(256)));
      } else {
        cells.push_back(static_cast<uint8_t>(length - 1));
        const Bytes pairs = drawing_pairs(static_cast<std::size_t>(length));
        cells.insert(cells.end(), pairs.begin(), pairs.end());
      }
      col += length;
    }
    ++rows;
  }
  Bytes file = {'X', 'B', 'I', 'N', 26};
  append16(file, width);
  append16(file, rows);
  file.push_back(16);
  file.push_back(0x04);
  file.insert(file.end(), cells.begin(), cells.end());
  return file;
}

Bytes artworx_file() {
  Bytes file(1 + 192 + 4096, 0x11);
  const Bytes pairs = drawing_pairs((kMegabyte - file.size()) / 2);
  file.insert(file.end(), pairs.begin(), pairs.end());
  return file;
}

Bytes icedraw_file() {
  Bytes file = {4, '1', '.', '4'};
  append16(file, 0);
  append16(file, 0);
  append16(file, 79);
  append16(file, 0);
  dask_bench::Dice dice(19960116u);
  while (file.size() < kMegabyte - 4096 - 48) {
    if (dice.roll(8) == 0) {
      const Bytes run = {1, 0, static_cast<uint8_t>(4 + dice.roll(40)), 0, 0xB0, 0x08};
      file.insert(file.end(), run.begin(), run.end());
    } else {
      const Bytes pairs = drawing_pairs(8);
      file.insert(file.end(), pairs.begin(), pairs.end());
    }
  }
  file.resize(file.size() + 4096 + 48, 0x2A);
  return file;
}

void decode_over(benchmark::State& bench, formats::Format format, const Bytes& file) {
  formats::ArtPicture picture;
  for (auto _ : bench) {
    if (!formats::decode(format, file, sauce::Record{}, picture)) bench.SkipWithError("not decoded");
    benchmark::DoNotOptimize(picture.cells.data());
  }
  bench.SetBytesProcessed(static_cast<int64_t>(bench.iterations()) * static_cast<int64_t>(file.size()));
  bench.counters["rows"] = picture.rows;
}

void BM_DecodeAMegabyteOfBin(benchmark::State& bench) {
  static const Bytes file = bin_file();
  decode_over(bench, formats::Format::Bin, file);
}
BENCHMARK(BM_DecodeAMegabyteOfBin)->Unit(benchmark::kMillisecond);

// The same, each time into a new picture, as for a viewer that keeps none.
void BM_DecodeAMegabyteOfBinIntoANewPicture(benchmark::State& bench) {
  static const Bytes file = bin_file();
  for (auto _ : bench) {
    formats::ArtPicture picture;
    if (!formats::decode(formats::Format::Bin, file, sauce::Record{}, picture)) bench.SkipWithError("not decoded");
    benchmark::DoNotOptimize(picture.cells.data());
  }
  bench.SetBytesProcessed(static_cast<int64_t>(bench.iterations()) * static_cast<int64_t>(file.size()));
}
BENCHMARK(BM_DecodeAMegabyteOfBinIntoANewPicture)->Unit(benchmark::kMillisecond);

void BM_DecodeAMegabyteOfRawXBin(benchmark::State& bench) {
  static const Bytes file = xbin_raw_file();
  decode_over(bench, formats::Format::XBin, file);
}
BENCHMARK(BM_DecodeAMegabyteOfRawXBin)->Unit(benchmark::kMillisecond);

void BM_DecodeAMegabyteOfCompressedXBin(benchmark::State& bench) {
  static const Bytes file = xbin_compressed_file();
  decode_over(bench, formats::Format::XBin, file);
}
BENCHMARK(BM_DecodeAMegabyteOfCompressedXBin)->Unit(benchmark::kMillisecond);

void BM_DecodeAMegabyteOfArtWorx(benchmark::State& bench) {
  static const Bytes file = artworx_file();
  decode_over(bench, formats::Format::ArtWorx, file);
}
BENCHMARK(BM_DecodeAMegabyteOfArtWorx)->Unit(benchmark::kMillisecond);

void BM_DecodeAMegabyteOfIceDraw(benchmark::State& bench) {
  static const Bytes file = icedraw_file();
  decode_over(bench, formats::Format::IceDraw, file);
}
BENCHMARK(BM_DecodeAMegabyteOfIceDraw)->Unit(benchmark::kMillisecond);

}  // namespace

// SB's whole layout of each of these files: read from disk, told, decoded
// and put on the page (bench/sb_layout.h).
namespace {

void BM_SbLaysOutAMegabyteOfBin(benchmark::State& bench) { dask_bench::lay_out_in_sb(bench, "ART.BIN", bin_file()); }
void BM_SbLaysOutAMegabyteOfRawXBin(benchmark::State& bench) {
  dask_bench::lay_out_in_sb(bench, "ART.XB", xbin_raw_file());
}
void BM_SbLaysOutAMegabyteOfCompressedXBin(benchmark::State& bench) {
  dask_bench::lay_out_in_sb(bench, "ART.XB", xbin_compressed_file());
}
void BM_SbLaysOutAMegabyteOfArtWorx(benchmark::State& bench) {
  dask_bench::lay_out_in_sb(bench, "ART.ADF", artworx_file());
}
void BM_SbLaysOutAMegabyteOfIceDraw(benchmark::State& bench) {
  dask_bench::lay_out_in_sb(bench, "ART.IDF", icedraw_file());
}
BENCHMARK(BM_SbLaysOutAMegabyteOfBin)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SbLaysOutAMegabyteOfRawXBin)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SbLaysOutAMegabyteOfCompressedXBin)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SbLaysOutAMegabyteOfArtWorx)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SbLaysOutAMegabyteOfIceDraw)->Unit(benchmark::kMillisecond);

}  // namespace
