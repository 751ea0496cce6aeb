// Throughput of the stream formats' decoders: a megabyte of generated
// TundraDraw, PCBoard, Avatar/0 and ASCII art each, decoded into a picture
// that keeps its memory from one run to the next, as SB's page does (the
// goal is a megabyte in under 10 ms).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/sb_layout.h"
#include "bench/typical_art.h"
#include "formats/stream_formats.h"

namespace {

constexpr std::size_t kMegabyte = 1u << 20;
const char kCells[] = "\xdb\xdb\xdb\xdc\xdf\xb0\xb1\xb2\xdd\xde  .,:;oO#@ABCdefg\xc4\xb3\xda\xbf";

using Decoder = bool (*)(std::span<const uint8_t>, const sauce::Record&, formats::ArtPicture&);
using Bytes = std::vector<uint8_t>;

void add(Bytes& to, std::initializer_list<uint8_t> bytes) { to.insert(to.end(), bytes); }

uint8_t any_cell(dask_bench::Dice& dice) { return static_cast<uint8_t>(kCells[dice.roll(sizeof kCells - 1)]); }

// Rows of 80 cells, each cell a glyph or, every fourth one, a colour code
// carrying its glyph in one or both 24-bit colours, and now and then a
// position code, as TundraDraw saved its canvas.
Bytes tundra_art(dask_bench::Dice& dice) {
  Bytes art = {24, 'T', 'U', 'N', 'D', 'R', 'A', '2', '4'};
  uint32_t row = 0;
  while (art.size() < kMegabyte) {
    if (dice.roll(20) == 0) add(art, {1, 0, 0, static_cast<uint8_t>(row >> 8), static_cast<uint8_t>(row), 0, 0, 0, 0});
    for (int col = 0; col < 80; ++col) {
      const uint8_t glyph = any_cell(dice);
      switch (dice.roll(8)) {
        case 0: add(art, {2, glyph, 0, 0xAA, static_cast<uint8_t>(dice.roll(256)), 0x55}); break;
        case 1:
          add(art, {6, glyph, 0, static_cast<uint8_t>(dice.roll(256)), 0x10, 0x20, 0, 0x30,
                    static_cast<uint8_t>(dice.roll(256)), 0x40});
          break;
        default: art.push_back(glyph); break;
      }
    }
    ++row;
  }
  return art;
}

// Lines of 60 to 79 cells with an @X colour code every few cells, an
// @POS: now and then, CR LF at the end.
Bytes pcboard_art(dask_bench::Dice& dice) {
  static const char kHex[] = "0123456789ABCDEF";
  Bytes art;
  while (art.size() < kMegabyte) {
    const int cells = 60 + static_cast<int>(dice.roll(20));
    for (int col = 0; col < cells; ++col) {
      if (dice.roll(6) == 0)
        add(art, {'@', 'X', static_cast<uint8_t>(kHex[dice.roll(8)]), static_cast<uint8_t>(kHex[dice.roll(16)])});
      art.push_back(any_cell(dice));
    }
    if (dice.roll(30) == 0) add(art, {'@', 'P', 'O', 'S', ':', '4', '0', '@'});
    add(art, {'\r', '\n'});
  }
  return art;
}

// Lines with a ^V^A colour every few cells and ^Y runs for the blank and
// block stretches, a ^V^C back up a row now and then, CR LF at the end.
Bytes avatar_art(dask_bench::Dice& dice) {
  Bytes art;
  while (art.size() < kMegabyte) {
    for (int col = 0; col < 79;) {
      switch (dice.roll(8)) {
        case 0: add(art, {22, 1, static_cast<uint8_t>(dice.roll(128))}); break;
        case 1: {
          const uint8_t run = static_cast<uint8_t>(1 + dice.roll(6));
          add(art, {25, any_cell(dice), run});
          col += run;
          break;
        }
        default:
          art.push_back(any_cell(dice));
          ++col;
      }
    }
    if (dice.roll(40) == 0) add(art, {22, 3});
    add(art, {'\r', '\n'});
  }
  return art;
}

// Lines of text of 40 to 79 characters, CR LF at the end, as an NFO.
Bytes ascii_art(dask_bench::Dice& dice) {
  Bytes art;
  while (art.size() < kMegabyte) {
    const int length = 40 + static_cast<int>(dice.roll(40));
    for (int col = 0; col < length; ++col) art.push_back(any_cell(dice));
    add(art, {'\r', '\n'});
  }
  return art;
}

void decode_a_megabyte(benchmark::State& bench, Decoder decode, Bytes (*make)(dask_bench::Dice&)) {
  dask_bench::Dice dice(19960114u);
  const Bytes art = make(dice);
  formats::ArtPicture picture;
  for (auto _ : bench) {
    if (!decode(art, {}, picture)) bench.SkipWithError("the art was not taken");
    benchmark::DoNotOptimize(picture.cells.data());
  }
  bench.counters["rows"] = picture.rows;
  bench.SetBytesProcessed(static_cast<int64_t>(bench.iterations()) * static_cast<int64_t>(art.size()));
}

void BM_DecodeAMegabyteOfTundraDraw(benchmark::State& bench) {
  decode_a_megabyte(bench, formats::decode_tundra, tundra_art);
}
void BM_DecodeAMegabyteOfPcBoard(benchmark::State& bench) {
  decode_a_megabyte(bench, formats::decode_pcboard, pcboard_art);
}
void BM_DecodeAMegabyteOfAvatar(benchmark::State& bench) {
  decode_a_megabyte(bench, formats::decode_avatar, avatar_art);
}
void BM_DecodeAMegabyteOfAscii(benchmark::State& bench) {
  decode_a_megabyte(bench, formats::decode_ascii, ascii_art);
}
BENCHMARK(BM_DecodeAMegabyteOfTundraDraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeAMegabyteOfPcBoard)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeAMegabyteOfAvatar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeAMegabyteOfAscii)->Unit(benchmark::kMillisecond);

}  // namespace

// SB's whole layout of each of these files: read from disk, told, decoded
// and put on the page (bench/sb_layout.h).
namespace {

void lay_out_a_megabyte(benchmark::State& bench, const char* name, Bytes (*make)(dask_bench::Dice&)) {
  dask_bench::Dice dice(19960114u);
  dask_bench::lay_out_in_sb(bench, name, make(dice));
}
void BM_SbLaysOutAMegabyteOfTundraDraw(benchmark::State& bench) { lay_out_a_megabyte(bench, "ART.TND", tundra_art); }
void BM_SbLaysOutAMegabyteOfPcBoard(benchmark::State& bench) { lay_out_a_megabyte(bench, "ART.PCB", pcboard_art); }
void BM_SbLaysOutAMegabyteOfAvatar(benchmark::State& bench) { lay_out_a_megabyte(bench, "ART.AVT", avatar_art); }
void BM_SbLaysOutAMegabyteOfAscii(benchmark::State& bench) { lay_out_a_megabyte(bench, "ART.ASC", ascii_art); }
BENCHMARK(BM_SbLaysOutAMegabyteOfTundraDraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SbLaysOutAMegabyteOfPcBoard)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SbLaysOutAMegabyteOfAvatar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SbLaysOutAMegabyteOfAscii)->Unit(benchmark::kMillisecond);

}  // namespace
