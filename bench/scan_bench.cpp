// The catalogue's scan of a folder of 200 art files on disk, each with a
// SAUCE record, headless: the directory search, every file opened and its
// record read, the progress drawn on the emulated screen.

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

}  // namespace
