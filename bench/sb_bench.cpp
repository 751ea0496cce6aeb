// Throughput of SB's interpreter: a megabyte of generated art laid out on
// a fresh page, one call per byte, as the viewer feeds it. The goal is a
// megabyte in under 10 ms.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "sb/text_ansi.h"

namespace {

// A small linear congruential generator, so every run measures the same file.
class Dice {
 public:
  uint32_t roll(uint32_t sides) {
    state_ = state_ * 1664525u + 1013904223u;
    return (state_ >> 8) % sides;
  }

 private:
  uint32_t state_ = 19960114u;
};

constexpr std::size_t kFileBytes = 1u << 20;

// Rows of block, shade and letter cells with a colour change every few
// cells, forward moves over blank stretches and CR LF, as drawing programs
// wrote them.
std::string typical_art() {
  static const char kCells[] = "\xdb\xdb\xdb\xdc\xdf\xb0\xb1\xb2\xdd\xde  .,:;oO#@ABCdefg\xc4\xb3\xda\xbf";
  Dice dice;
  std::string art = "\x1b[0m\x1b[2J\x1b[H";
  while (art.size() < kFileBytes) {
    for (int col = 0; col < 79;) {
      switch (dice.roll(12)) {
        case 0:
          art += "\x1b[" + std::to_string(dice.roll(2)) + ";3" + std::to_string(dice.roll(8)) + ";4" +
                 std::to_string(dice.roll(8)) + "m";
          break;
        case 1: {
          const uint32_t skip = 1 + dice.roll(8);
          art += "\x1b[" + std::to_string(skip) + "C";
          col += static_cast<int>(skip);
          break;
        }
        default:
          art += kCells[dice.roll(sizeof kCells - 1)];
          ++col;
      }
    }
    art += "\r\n";
  }
  return art;
}

void BM_LayOutAMegabyte(benchmark::State& bench) {
  static const std::string art = typical_art();
  for (auto _ : bench) {
    sb::reset();
    for (char byte : art) sb::text_ansiout(static_cast<uint8_t>(byte));
    benchmark::DoNotOptimize(sb::page_row(0));
  }
  bench.SetBytesProcessed(static_cast<int64_t>(bench.iterations()) * static_cast<int64_t>(art.size()));
}
BENCHMARK(BM_LayOutAMegabyte)->Unit(benchmark::kMillisecond);

}  // namespace
