// daskview-shot --text against ansilove, the art scene's converter of text
// art to PNG, on the same generated files: the whole process each time,
// started, drawing and writing its picture, until it has exited. Both run
// in one folder on the same disk, side by side in one run, and the table at
// the end gives the ratio of their times.
//
//   text_shot_bench [--benchmark_filter=...]

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/typical_art.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const std::string kShot = std::string(DASK_BIN_DIR) + "/daskview-shot";
const std::string kAnsilove = "/usr/bin/ansilove";

// Two kinds of generated art: typical_art of so many bytes, whose cursor
// now and then goes back to a row of the first hundred, so its pictures
// stay about 150 to 260 rows high however long the file; and art of so many
// rows of 80 cells, each row a new one, a colour change every few cells.
enum Kind { kTypicalBytes = 0, kRows = 1 };
constexpr int kTypicalSizes[] = {10'000, 160'000};
constexpr int kRowCounts[] = {25, 383, 2'000};

class Folder {
 public:
  Folder() : path_(fs::temp_directory_path() / ("dask-text-shot-bench-" + std::to_string(::getpid()))) {
    fs::create_directories(path_);
  }
  ~Folder() { fs::remove_all(path_); }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  fs::path path_;
};

const Folder& folder() {
  static const Folder the_folder;
  return the_folder;
}

std::string rows_of_art(int rows) {
  static const char kCells[] = "\xdb\xdb\xdc\xdf\xb0\xb1\xb2\xdd\xde  .,:;oO#@ABCdefg\xc4\xb3\xda\xbf";
  dask_bench::Dice dice;
  std::string art = "\033[0m";
  for (int row = 0; row < rows; ++row) {
    for (int col = 0; col < 80; ++col) {
      if (dice.roll(6) == 0) art += dask_bench::colour_change(dice);
      art += kCells[dice.roll(sizeof kCells - 1)];
    }
    art += "\r\n";
  }
  return art;
}

std::string art_file(int kind, int amount) {
  const std::string path = folder().file("art-" + std::to_string(kind) + "-" + std::to_string(amount) + ".ans");
  if (!fs::exists(path))
    std::ofstream(path, std::ios::binary)
        << (kind == kTypicalBytes ? dask_bench::typical_art(static_cast<size_t>(amount)) : rows_of_art(amount));
  return path;
}

// The program's exit status; its output goes nowhere.
int run(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void time_program(benchmark::State& state, const std::vector<std::string>& args) {
  for (auto _ : state) {
    if (run(args) != 0) {
      state.SkipWithError((args[0] + " failed").c_str());
      return;
    }
  }
}

// Text rows of the picture, from the height in its header.
int picture_rows(const std::string& png) {
  std::ifstream in(png, std::ios::binary);
  uint8_t header[24] = {};
  in.read(reinterpret_cast<char*>(header), sizeof header);
  const uint32_t height = uint32_t{header[20]} << 24 | uint32_t{header[21]} << 16 | uint32_t{header[22]} << 8 | header[23];
  return static_cast<int>(height / 16);
}

void BM_DaskviewShotText(benchmark::State& state) {
  const std::string art = art_file(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  time_program(state, {kShot, "--text", art, folder().file("shot.png")});
  state.counters["rows"] = picture_rows(folder().file("shot.png"));
}

void BM_Ansilove(benchmark::State& state) {
  const std::string art = art_file(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  time_program(state, {kAnsilove, "-q", "-o", folder().file("ansilove.png"), art});
}

void sizes(benchmark::internal::Benchmark* b) {
  for (const int bytes : kTypicalSizes) b->Args({kTypicalBytes, bytes});
  for (const int rows : kRowCounts) b->Args({kRows, rows});
  b->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
}

BENCHMARK(BM_DaskviewShotText)->Apply(sizes);
BENCHMARK(BM_Ansilove)->Apply(sizes);

// The console's report, and each run's wall time kept for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || run.iterations == 0) continue;
      // "BM_Program/KIND/AMOUNT/min_time:.../real_time"
      const std::string name = run.benchmark_name();
      const auto first = name.find('/'), second = name.find('/', first + 1);
      const File file{std::stoi(name.substr(first + 1)), std::stoi(name.substr(second + 1))};
      times_[file][name.substr(0, first)] = run.GetAdjustedRealTime();  // in the benchmark's unit, ms
      if (const auto rows = run.counters.find("rows"); rows != run.counters.end())
        rows_[file] = static_cast<int>(rows->second.value);
    }
  }

  void print_ratios() const {
    std::printf("\n%-28s %6s %16s %14s %8s\n", "file", "rows", "daskview-shot", "ansilove", "ratio");
    for (const auto& [file, by_program] : times_) {
      const auto shot = by_program.find("BM_DaskviewShotText"), ansilove = by_program.find("BM_Ansilove");
      if (shot == by_program.end() || ansilove == by_program.end()) continue;
      const std::string what = file.kind == kTypicalBytes ? "typical_art, " + std::to_string(file.amount) + " bytes"
                                                          : std::to_string(file.amount) + " rows of 80 cells";
      std::printf("%-28s %6d %13.2f ms %11.2f ms %7.1f%%\n", what.c_str(), rows_.count(file) ? rows_.at(file) : 0,
                  shot->second, ansilove->second, 100.0 * shot->second / ansilove->second);
    }
    std::printf("(the goal: daskview-shot in a tenth of ansilove's time or less, 10%%)\n");
  }

 private:
  struct File {
    int kind, amount;
    auto operator<=>(const File&) const = default;
  };
  std::map<File, std::map<std::string, double>> times_;  // file -> program -> ms
  std::map<File, int> rows_;                             // file -> the picture's text rows
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.print_ratios();
  benchmark::Shutdown();
  return 0;
}
