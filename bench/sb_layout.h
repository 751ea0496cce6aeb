#pragma once
// SB's layout of one art file, headless: the file written to a folder on
// disk under `name` (whose extension tells its format), then read, told,
// decoded and put on SB's page, as `SB NAME READ` does before it shows the
// first screen. The goal is under 10 ms a megabyte, whatever the format.

#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "reset/start_fresh.h"
#include "presenters/headless/headless_presenter.h"
#include "pc/run_program.h"
#include "sb/file_layout.h"
#include "sb/text_ansi.h"

namespace dask_bench {

inline void lay_out_in_sb(benchmark::State& bench, const std::string& name, const std::vector<uint8_t>& file) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("dask-sb-layout-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  std::ofstream(folder / name, std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(folder);

  platform::HeadlessPresenter presenter;
  const int status = platform::run_program(presenter, app::start_fresh, [&] {
    for (auto _ : bench) {
      sb::lay_out_file(name.c_str());
      benchmark::DoNotOptimize(sb::page_row(0));
    }
    bench.counters["cols"] = sb::page_cols();
    bench.counters["rows"] = sb::page_rows();
    if (!sb::file_decoded()) bench.SkipWithError("SB laid the file out as ANSI");
  });
  if (status != 0) bench.SkipWithError("SB ended with an error");
  bench.SetBytesProcessed(static_cast<int64_t>(bench.iterations()) * static_cast<int64_t>(file.size()));

  std::filesystem::current_path(previous);
  std::filesystem::remove_all(folder);
}

}  // namespace dask_bench
