// The catalogue's scan of a folder of 200 art files on disk, each with a
// SAUCE record, headless: the directory search, every file opened and its
// record read, the progress drawn on the emulated screen. Then the scan of
// a folder of 20,000 files, named in 8.3 or by long names that take
// aliases: the long names must cost no more than a tenth more.

#include <unistd.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/start_fresh.h"
#include "platform/headless/headless_presenter.h"
#include "shell/catalogue.h"
#include "tests/support/sauce.h"

namespace {

constexpr int kFiles = 200;

void BM_ScanAFolderOf200Files(benchmark::State& bench) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("dask-scan-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  for (int i = 0; i < kFiles; ++i) {
    const std::string number = std::to_string(1000 + i);
    std::ofstream(folder / ("ART" + number + ".ANS"), std::ios::binary)
        << std::string(4000, 'x') << '\x1a' << dask_test::sauce_record("Title " + number, "Author " + number);
  }
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(folder);

  platform::HeadlessPresenter presenter;
  const platform::InstalledPresenter installed(presenter);
  for (auto _ : bench) {
    app::start_fresh();
    shell::load_ansis();
    if (shell::catalogue.ansisindir != kFiles) bench.SkipWithError("the scan missed files");
  }
  bench.SetItemsProcessed(static_cast<int64_t>(bench.iterations()) * kFiles);

  std::filesystem::current_path(previous);
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ScanAFolderOf200Files)->Unit(benchmark::kMillisecond);

// A folder of 20,000 small files, in 8.3 names or long ones.
void BM_ScanTwentyThousandFiles(benchmark::State& bench, bool long_names) {
  constexpr int kMany = 20000;
  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("dask-scan-bench-" + std::to_string(::getpid()) + (long_names ? "-long" : ""));
  std::filesystem::create_directories(folder);
  for (int i = 0; i < kMany; ++i) {
    const std::string number = std::to_string(10000 + i);
    const std::string name = long_names ? "a long name of art number " + number + ".ans" : "A" + number + ".ANS";
    std::ofstream(folder / name, std::ios::binary) << "x";
  }
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(folder);

  platform::HeadlessPresenter presenter;
  const platform::InstalledPresenter installed(presenter);
  for (auto _ : bench) {
    app::start_fresh();
    shell::load_ansis();
  }
  bench.SetItemsProcessed(static_cast<int64_t>(bench.iterations()) * kMany);

  std::filesystem::current_path(previous);
  std::filesystem::remove_all(folder);
}
BENCHMARK_CAPTURE(BM_ScanTwentyThousandFiles, short_names, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScanTwentyThousandFiles, long_names, true)->Unit(benchmark::kMillisecond);

}  // namespace
