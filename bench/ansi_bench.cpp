// Throughput of the escape interpreter over large generated art files, fed
// the way the XGA view feeds it: one call per byte, `show` cleared after each
// drawn byte.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "xga/ansi/ansi.h"
#include "bench/typical_art.h"

namespace {

constexpr std::size_t kFileBytes = 4u << 20;

void interpret(benchmark::State& bench, const std::string& art) {
  ansi::reset();
  for (auto _ : bench) {
    ansi::start_view();
    for (char byte : art) {
      ansi::vga_ansiout(static_cast<int8_t>(byte));
      ansi::clear_show();
    }
    benchmark::DoNotOptimize(ansi::view);
  }
  bench.SetBytesProcessed(static_cast<int64_t>(bench.iterations()) *
                          static_cast<int64_t>(art.size()));
}

void BM_TypicalArt(benchmark::State& bench) {
  static const std::string art = dask_bench::typical_art(kFileBytes);
  interpret(bench, art);
}
BENCHMARK(BM_TypicalArt)->Unit(benchmark::kMillisecond);

void BM_EscapeDenseArt(benchmark::State& bench) {
  static const std::string art = dask_bench::escape_dense_art(kFileBytes);
  interpret(bench, art);
}
BENCHMARK(BM_EscapeDenseArt)->Unit(benchmark::kMillisecond);

}  // namespace
