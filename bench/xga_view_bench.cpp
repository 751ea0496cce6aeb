// The whole XGA view over a 10 MB art file on disk, headless: the text
// reading, the interpreter, the plotting, the shade look-up and the key test
// before every byte, as the browser runs them. Bytes per second of the file.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/real_art.h"
#include "bench/typical_art.h"
#include "reset/start_fresh.h"
#include "pc/dos.h"
#include "presenters/headless/unattended_presenter.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "pc/presenter.h"
#include "xga/vga/colour_tables.h"
#include "xga/vga/show_vga.h"

namespace {

constexpr std::size_t kFileBytes = 10u << 20;

void view_file(benchmark::State& bench, const std::string& art) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("dask-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "ART.ANS", std::ios::binary) << art;
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(folder);

  // Frames come at the terminal's pace; the drawing is never interrupted.
  platform::UnattendedPresenter presenter;
  const platform::InstalledPresenter installed(presenter);
  app::start_fresh();
  vga::mark_partition_unblended();
  for (auto _ : bench) {
    vga::show_vga("ART.ANS");
    benchmark::DoNotOptimize(platform::machine().vga.data());
  }
  bench.SetBytesProcessed(static_cast<int64_t>(bench.iterations()) * static_cast<int64_t>(art.size()));

  std::filesystem::current_path(previous);
  std::filesystem::remove_all(folder);
}

// Art files carry DOS line ends; the view's text reading drops the 13s.
void BM_XgaViewTypicalArt(benchmark::State& bench) {
  static const std::string art = dask_bench::with_dos_line_ends(dask_bench::typical_art(kFileBytes));
  view_file(bench, art);
}
BENCHMARK(BM_XgaViewTypicalArt)->Unit(benchmark::kMillisecond);

// The project's own sample art: pictures, shading and text as they come
// in an art folder.
std::string sample_art() {
  std::vector<std::filesystem::path> files;
  for (const char* name : {"NIGHT.ANS", "SHADES.ANS", "LONG.ANS", "FACE.ASC", "SPLIT.ANS"})
    files.push_back(std::filesystem::path(DASK_SOURCE_DIR) / "examples" / name);
  return dask_bench::joined_to_size(files, kFileBytes);
}

void BM_XgaViewSampleArt(benchmark::State& bench) {
  static const std::string art = sample_art();
  if (art.empty()) {
    bench.SkipWithError("the sample art is missing");
    return;
  }
  view_file(bench, art);
}
BENCHMARK(BM_XgaViewSampleArt)->Unit(benchmark::kMillisecond);

// Real art nobody here made: the .ans files of the corpus the tests fetch
// (scripts/fetch_art_corpus.sh; make bench fetches it), each up to its end
// mark, joined until there are 10 MB: clears, cursor moves, colour changes
// and CR LF as BBS screens use them.
std::string corpus_art() {
  return dask_bench::joined_to_size(dask_bench::corpus_files(DASK_ART_CORPUS), kFileBytes);
}

void BM_XgaViewRealArt(benchmark::State& bench) {
  static const std::string art = corpus_art();
  if (art.empty()) {
    bench.SkipWithError("the art corpus is missing: scripts/fetch_art_corpus.sh build/art-corpus");
    return;
  }
  view_file(bench, art);
}
BENCHMARK(BM_XgaViewRealArt)->Unit(benchmark::kMillisecond);

// Nothing but letters, and nothing but cells of every kind in one colour:
// the drawing of glyph runs alone.
void BM_XgaViewPlainLetters(benchmark::State& bench) {
  static const std::string art(kFileBytes, 'A');
  view_file(bench, art);
}
BENCHMARK(BM_XgaViewPlainLetters)->Unit(benchmark::kMillisecond);

void BM_XgaViewRandomCells(benchmark::State& bench) {
  static const std::string art = [] {
    static const char kCells[] = "\xdb\xdb\xdb\xdc\xdf\xb0\xb1\xb2\xdd\xde  .,:;oO#@ABCdefg\xc4\xb3\xda\xbf";
    dask_bench::Dice dice;
    std::string cells;
    while (cells.size() < kFileBytes) cells += kCells[dice.roll(sizeof kCells - 1)];
    return cells;
  }();
  view_file(bench, art);
}
BENCHMARK(BM_XgaViewRandomCells)->Unit(benchmark::kMillisecond);

}  // namespace
