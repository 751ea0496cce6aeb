// The catalogue's scan of a folder of 200 art files on disk, each with a
// SAUCE record, headless: the directory search, every file opened and its
// record read, the progress drawn on the emulated screen. Then the scan of
// a folder of 20,000 files, each opened for its record as well, named in
// 8.3 or by long names that take aliases: the long names must cost no more
// than a tenth more.

#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "reset/start_fresh.h"
#include "presenters/headless/headless_presenter.h"
#include "shell/catalogue.h"
#include "tests/support/sauce.h"

namespace {

constexpr int kFiles = 200;

// The catalogue's scan, again and again, of a folder of its own holding
// `count` files, the `i`th named `name_of(i)` and holding `contents_of(i)`.
template <typename NameOf, typename ContentsOf>
void scan_folder_of(benchmark::State& bench, const std::string& tag, int count, NameOf name_of,
                    ContentsOf contents_of) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("dask-scan-bench-" + std::to_string(::getpid()) + tag);
  std::filesystem::create_directories(folder);
  for (int i = 0; i < count; ++i) std::ofstream(folder / name_of(i), std::ios::binary) << contents_of(i);
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(folder);

  platform::HeadlessPresenter presenter;
  const platform::InstalledPresenter installed(presenter);
  // The scan reads every file; the catalogue lists the first 200.
  const int listed = std::min(count, kFiles);
  for (auto _ : bench) {
    app::start_fresh();
    shell::load_ansis();
    if (shell::files_found() != count || shell::catalogue.ansisindir != listed)
      bench.SkipWithError("the scan missed files");
  }
  bench.SetItemsProcessed(static_cast<int64_t>(bench.iterations()) * count);

  std::filesystem::current_path(previous);
  std::filesystem::remove_all(folder);
}

void BM_ScanAFolderOf200Files(benchmark::State& bench) {
  scan_folder_of(
      bench, "", kFiles, [](int i) { return "ART" + std::to_string(1000 + i) + ".ANS"; },
      [](int i) {
        const std::string number = std::to_string(1000 + i);
        return std::string(4000, 'x') + '\x1a' + dask_test::sauce_record("Title " + number, "Author " + number);
      });
}
BENCHMARK(BM_ScanAFolderOf200Files)->Unit(benchmark::kMillisecond);

// A folder of 20,000 small files, in 8.3 names ("A10000.ANS") or in names
// that take aliases ("a 10000.ans", whose blank no DOS name holds). The two
// are of about the same length, so that the file system's own reading of
// the folder costs the same and the difference is the aliases'.
void BM_ScanTwentyThousandFiles(benchmark::State& bench, bool long_names) {
  scan_folder_of(
      bench, long_names ? "-long" : "-short", 20000,
      [long_names](int i) {
        const std::string number = std::to_string(10000 + i);
        return long_names ? "a " + number + ".ans" : "A" + number + ".ANS";
      },
      [](int) { return std::string("x"); });
}
BENCHMARK_CAPTURE(BM_ScanTwentyThousandFiles, short_names, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScanTwentyThousandFiles, long_names, true)->Unit(benchmark::kMillisecond);

}  // namespace
