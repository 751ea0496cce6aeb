// Throughput of SB: its interpreter over a megabyte of generated art laid
// out on a fresh page, one call per byte, as the viewer feeds it (the goal
// is a megabyte in under 10 ms); and the whole viewer reading a 10 MB file
// from the disk in READ mode, headless, until the key that ends it.

#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "reset/start_fresh.h"
#include "bench/typical_art.h"
#include "presenters/headless/headless_presenter.h"
#include "platform/run_program.h"
#include "sb/arguments.h"
#include "sb/text_ansi.h"
#include "sb/viewer.h"

namespace {

constexpr std::size_t kMegabyte = 1u << 20;

// Rows of block, shade and letter cells with a colour change every few
// cells, forward moves over blank stretches and CR LF, as drawing programs
// wrote them.
std::string viewer_art(std::size_t bytes) {
  static const char kCells[] = "\xdb\xdb\xdb\xdc\xdf\xb0\xb1\xb2\xdd\xde  .,:;oO#@ABCdefg\xc4\xb3\xda\xbf";
  dask_bench::Dice dice(19960114u);
  std::string art = "\x1b[0m\x1b[2J\x1b[H";
  while (art.size() < bytes) {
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
  static const std::string art = viewer_art(kMegabyte);
  for (auto _ : bench) {
    sb::reset();
    for (char byte : art) sb::text_ansiout(static_cast<uint8_t>(byte));
    benchmark::DoNotOptimize(sb::page_row(0));
  }
  bench.SetBytesProcessed(static_cast<int64_t>(bench.iterations()) * static_cast<int64_t>(art.size()));
}
BENCHMARK(BM_LayOutAMegabyte)->Unit(benchmark::kMillisecond);

void BM_ViewTenMegabytesInReadMode(benchmark::State& bench) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("dask-sb-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string art = viewer_art(10 * kMegabyte);
  std::ofstream(folder / "ART.ANS", std::ios::binary) << art;
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(folder);

  sb::Arguments request;
  request.action = sb::Arguments::Action::View;
  request.file = "ART.ANS";
  request.mode = sb::Mode::Read;
  for (auto _ : bench) {
    platform::HeadlessPresenter presenter;
    presenter.press(platform::character_key(27));
    const int status = platform::run_program(presenter, app::start_fresh, [&request] {
      sb::set_request(request);
      sb::view();
    });
    if (status != 0) bench.SkipWithError("SB ended with an error");
  }
  bench.SetBytesProcessed(static_cast<int64_t>(bench.iterations()) * static_cast<int64_t>(art.size()));

  std::filesystem::current_path(previous);
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ViewTenMegabytesInReadMode)->Unit(benchmark::kMillisecond);

}  // namespace
