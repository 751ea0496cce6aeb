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

// Generated art of about this many bytes; typical_art's rows are about 100
// bytes each, so the pictures are about 100, 400 and 1,600 rows high.
constexpr int kSizes[] = {10'000, 40'000, 160'000};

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

std::string art_file(int bytes) {
  const std::string path = folder().file("art-" + std::to_string(bytes) + ".ans");
  if (!fs::exists(path)) std::ofstream(path, std::ios::binary) << dask_bench::typical_art(static_cast<size_t>(bytes));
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

void BM_DaskviewShotText(benchmark::State& state) {
  const std::string art = art_file(static_cast<int>(state.range(0)));
  time_program(state, {kShot, "--text", art, folder().file("shot.png")});
}

void BM_Ansilove(benchmark::State& state) {
  const std::string art = art_file(static_cast<int>(state.range(0)));
  time_program(state, {kAnsilove, "-q", "-o", folder().file("ansilove.png"), art});
}

void sizes(benchmark::internal::Benchmark* b) {
  for (const int bytes : kSizes) b->Arg(bytes);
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
      const std::string name = run.benchmark_name();
      const auto slash = name.find('/');
      const double ms = run.GetAdjustedRealTime();  // in the benchmark's unit
      times_[std::stoi(name.substr(slash + 1))][name.substr(0, slash)] = ms;
    }
  }

  void print_ratios() const {
    std::printf("\n%-10s %16s %14s %10s\n", "file bytes", "daskview-shot", "ansilove", "ratio");
    for (const auto& [size, by_program] : times_) {
      const auto shot = by_program.find("BM_DaskviewShotText"), ansilove = by_program.find("BM_Ansilove");
      if (shot == by_program.end() || ansilove == by_program.end()) continue;
      std::printf("%-10d %13.2f ms %11.2f ms %9.1f%%\n", size, shot->second, ansilove->second,
                  100.0 * shot->second / ansilove->second);
    }
    std::printf("(the goal: daskview-shot in a tenth of ansilove's time or less, 10%%)\n");
  }

 private:
  std::map<int, std::map<std::string, double>> times_;  // size -> program -> ms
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
