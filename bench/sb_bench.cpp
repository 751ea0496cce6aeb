// Throughput of SB: its interpreter over a megabyte of generated art laid
// out on a fresh page in one call (the goal is a megabyte in under 10 ms);
// the layout of files on the disk as READ and daskview-shot --text lay
// them out, read a chunk at a time: the generated art, the real corpus
// joined to 10 MB, and each file of the corpus on its own (the goal is
// 300 MB/s and more); and the whole viewer in READ mode on a 10 MB file
// from the disk, headless, until Esc, typed ahead, stops it at the first
// screen (the rest is laid out between keys, so it never is).

#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/real_art.h"
#include "bench/typical_art.h"
#include "reset/start_fresh.h"
#include "presenters/headless/headless_presenter.h"
#include "pc/run_program.h"
#include "sb/arguments.h"
#include "sb/file_layout.h"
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
    sb::reset_interpreter();
    sb::text_ansiout(reinterpret_cast<const uint8_t*>(art.data()), art.size());
    benchmark::DoNotOptimize(sb::page_row(0));
  }
  bench.SetBytesProcessed(static_cast<int64_t>(bench.iterations()) * static_cast<int64_t>(art.size()));
}
BENCHMARK(BM_LayOutAMegabyte)->Unit(benchmark::kMillisecond);

// A folder of its own holding the files, the current one while it lasts.
class BenchFolder {
 public:
  BenchFolder() : previous_(std::filesystem::current_path()) {
    std::filesystem::create_directories(path_);
    std::filesystem::current_path(path_);
  }
  ~BenchFolder() {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(path_);
  }
  BenchFolder(const BenchFolder&) = delete;
  BenchFolder& operator=(const BenchFolder&) = delete;
  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path_ / name, std::ios::binary) << bytes;
  }

 private:
  std::filesystem::path path_ =
      std::filesystem::temp_directory_path() / ("dask-sb-bench-" + std::to_string(::getpid()));
  std::filesystem::path previous_;
};

// The files named, laid out in turn as SB lays them out, headless.
void lay_out_files(benchmark::State& bench, const std::vector<std::string>& names, std::size_t bytes) {
  platform::HeadlessPresenter presenter;
  const int status = platform::run_program(presenter, app::start_fresh, [&] {
    for (auto _ : bench)
      for (const std::string& name : names) {
        sb::lay_out_file(name.c_str());
        benchmark::DoNotOptimize(sb::page_row(0));
      }
  });
  if (status != 0) bench.SkipWithError("SB ended with an error");
  bench.SetBytesProcessed(static_cast<int64_t>(bench.iterations()) * static_cast<int64_t>(bytes));
}

void BM_LayOutTypicalArtFile(benchmark::State& bench) {
  const BenchFolder folder;
  const std::string art = dask_bench::with_dos_line_ends(dask_bench::typical_art(10 * kMegabyte));
  folder.write("ART.ANS", art);
  lay_out_files(bench, {"ART.ANS"}, art.size());
}
BENCHMARK(BM_LayOutTypicalArtFile)->Unit(benchmark::kMillisecond);

void BM_LayOutRealArtJoined(benchmark::State& bench) {
  const std::string art = dask_bench::joined_to_size(dask_bench::corpus_files(DASK_ART_CORPUS), 10 * kMegabyte);
  if (art.empty()) {
    bench.SkipWithError("the art corpus is missing: scripts/fetch_art_corpus.sh build/art-corpus");
    return;
  }
  const BenchFolder folder;
  folder.write("ART.ANS", art);
  lay_out_files(bench, {"ART.ANS"}, art.size());
}
BENCHMARK(BM_LayOutRealArtJoined)->Unit(benchmark::kMillisecond);

void BM_LayOutRealArtEachFile(benchmark::State& bench) {
  const std::vector<std::filesystem::path> files = dask_bench::corpus_files(DASK_ART_CORPUS);
  if (files.empty()) {
    bench.SkipWithError("the art corpus is missing: scripts/fetch_art_corpus.sh build/art-corpus");
    return;
  }
  const BenchFolder folder;
  std::vector<std::string> names;
  std::size_t bytes = 0;
  for (const auto& file : files) {
    const std::string art = dask_bench::file_bytes(file);
    folder.write(file.filename().string(), art);
    names.push_back(file.filename().string());
    bytes += art.size();
  }
  lay_out_files(bench, names, bytes);
}
BENCHMARK(BM_LayOutRealArtEachFile)->Unit(benchmark::kMillisecond);

void BM_ReadModeToTheFirstScreenOfTenMegabytes(benchmark::State& bench) {
  const BenchFolder folder;
  folder.write("ART.ANS", viewer_art(10 * kMegabyte));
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
}
BENCHMARK(BM_ReadModeToTheFirstScreenOfTenMegabytes)->Unit(benchmark::kMillisecond);

}  // namespace
