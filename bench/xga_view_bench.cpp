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

#include "reset/start_fresh.h"
#include "bench/typical_art.h"
#include "platform/dos.h"
#include "presenters/headless/unattended_presenter.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/presenter.h"
#include "xga/vga/colour_tables.h"
#include "xga/vga/show_vga.h"

namespace {

constexpr std::size_t kFileBytes = 10u << 20;

// Art files carry DOS line ends; the view's text reading drops the 13s.
std::string with_dos_line_ends(const std::string& art) {
  std::string out;
  out.reserve(art.size() + art.size() / 40);
  for (char c : art) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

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

void BM_XgaViewTypicalArt(benchmark::State& bench) {
  static const std::string art = with_dos_line_ends(dask_bench::typical_art(kFileBytes));
  view_file(bench, art);
}
BENCHMARK(BM_XgaViewTypicalArt)->Unit(benchmark::kMillisecond);

// Each file's text up to its end mark, one after another and over again
// until there are 10 MB; empty when there are no files.
std::string joined_to_file_size(const std::vector<std::filesystem::path>& files) {
  std::string one_round;
  for (const auto& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    text.resize(std::min(text.size(), text.find('\x1a')));
    one_round += text;
  }
  std::string art;
  if (one_round.empty()) return art;
  while (art.size() < kFileBytes) art += one_round;
  return art;
}

// The project's own sample art: pictures, shading and text as they come
// in an art folder.
std::string sample_art() {
  std::vector<std::filesystem::path> files;
  for (const char* name : {"NIGHT.ANS", "SHADES.ANS", "LONG.ANS", "FACE.ASC", "SPLIT.ANS"})
    files.push_back(std::filesystem::path(DASK_SOURCE_DIR) / "examples" / name);
  return joined_to_file_size(files);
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
  std::vector<std::filesystem::path> files;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(DASK_ART_CORPUS, ignored))
    if (entry.path().extension() == ".ans") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return joined_to_file_size(files);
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
