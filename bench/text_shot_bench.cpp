// daskview-shot --text against ansilove, the art scene's converter of text
// art to PNG, on the same generated files: the whole process each time,
// started, drawing and writing its picture, until it has exited. Both run
// in one folder on the same disk, side by side in one run, and the table at
// the end gives the ratio of their times.
//
// Then the real art of the corpus, file by file: the miniature
// (`daskview-shot FILE OUT.png`, the XGA view's picture) and --text against
// `ansilove -S`, the whole processes in turn, over and over, each file's
// figure the median of its runs; and the same for the corpus's text joined
// to 10 MB. Beside them, in the same turns, what starting a process costs
// whatever it does: /bin/true, a main that does nothing on daskview-shot's
// libraries (empty_main.cpp) and `daskview-shot --help`.
//
//   text_shot_bench [--benchmark_filter=...] [--no_corpus]
//
// --no_corpus leaves the real corpus out, for runs of the generated files
// alone (bench/text_shot_two_cores.sh).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bench/real_art.h"
#include "bench/typical_art.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const std::string kShot = std::string(DASK_BIN_DIR) + "/daskview-shot";
const std::string kEmptyMainProgram = std::string(DASK_BIN_DIR) + "/empty_main";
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
    // The glyph in the last column has taken the cursor to the next row
    // already, as on DOS: a CR LF here would leave an empty row between.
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

// The program's exit status; its output goes nowhere. `pages`, when given,
// gets the pages of memory it took afresh (its minor page faults).
int run(const std::vector<std::string>& args, long* pages = nullptr) {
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
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  if (pages != nullptr) *pages = usage.ru_minflt;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The runs, and beside their time the pages each took afresh and the size
// of the picture it wrote to `png`.
void time_program(benchmark::State& state, const std::vector<std::string>& args, const std::string& png) {
  long all_pages = 0;
  for (auto _ : state) {
    long pages = 0;
    if (run(args, &pages) != 0) {
      state.SkipWithError((args[0] + " failed").c_str());
      return;
    }
    all_pages += pages;
  }
  state.counters["pages"] = benchmark::Counter(static_cast<double>(all_pages), benchmark::Counter::kAvgIterations);
  state.counters["png_bytes"] = static_cast<double>(fs::file_size(png));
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
  time_program(state, {kShot, "--text", art, folder().file("shot.png")}, folder().file("shot.png"));
  state.counters["rows"] = picture_rows(folder().file("shot.png"));
}

void BM_Ansilove(benchmark::State& state) {
  const std::string art = art_file(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  time_program(state, {kAnsilove, "-q", "-o", folder().file("ansilove.png"), art}, folder().file("ansilove.png"));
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

// --- The real corpus ---------------------------------------------------------

// Runs of each program on each corpus file, and on the 10 MB file, whose
// runs are long enough that fewer do.
constexpr int kCorpusRounds = 15;
constexpr int kLongArtRounds = 11;
constexpr size_t kLongArtBytes = size_t{10} << 20;

// The whole process's wall time in ms, from its start until it has been
// reaped; none when it fails.
std::optional<double> run_ms(const std::vector<std::string>& args) {
  timespec start{}, end{};
  ::clock_gettime(CLOCK_MONOTONIC, &start);
  const int status = run(args);
  ::clock_gettime(CLOCK_MONOTONIC, &end);
  if (status != 0) return std::nullopt;
  return static_cast<double>(end.tv_sec - start.tv_sec) * 1e3 + static_cast<double>(end.tv_nsec - start.tv_nsec) / 1e6;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

enum Program { kMiniature, kText, kAnsiloveSauce, kTrue, kEmptyMain, kHelp, kPrograms };
constexpr const char* kProgramNames[kPrograms] = {"the miniature", "--text", "ansilove -S",
                                                  "/bin/true", "empty_main", "--help"};

std::vector<std::string> command(Program program, const std::string& art) {
  switch (program) {
    case kMiniature: return {kShot, art, folder().file("miniature.png")};
    case kText: return {kShot, "--text", art, folder().file("text.png")};
    case kAnsiloveSauce: return {kAnsilove, "-S", "-q", "-o", folder().file("ansilove-sauce.png"), art};
    case kTrue: return {"/bin/true"};
    case kEmptyMain: return {kEmptyMainProgram};
    default: return {kShot, "--help"};
  }
}

struct Medians {
  double ms[kPrograms] = {};
  double ratio(Program program) const { return ms[program] / ms[kAnsiloveSauce]; }
};

// Every program on `art` one after another, `rounds` times; none, with the
// program that failed, when one does not take the file.
std::optional<Medians> in_turn(const std::string& art, int rounds, Program& failed) {
  std::vector<double> times[kPrograms];
  for (int round = 0; round < rounds; ++round)
    for (int program = 0; program < kPrograms; ++program) {
      const std::optional<double> ms = run_ms(command(static_cast<Program>(program), art));
      if (!ms) {
        failed = static_cast<Program>(program);
        return std::nullopt;
      }
      times[program].push_back(*ms);
    }
  Medians medians;
  for (int program = 0; program < kPrograms; ++program) medians.ms[program] = median(times[program]);
  return medians;
}

struct Worst {
  double ratio = 0;
  std::string file;
};

void print_corpus_figures() {
  const std::vector<fs::path> files = dask_bench::corpus_files(DASK_ART_CORPUS);
  if (files.empty()) {
    std::printf("\nno art corpus in %s: scripts/fetch_art_corpus.sh %s\n", DASK_ART_CORPUS, DASK_ART_CORPUS);
    return;
  }
  std::printf("\nThe real art of %s, each file's programs in turn %d times, medians:\n", DASK_ART_CORPUS,
              kCorpusRounds);
  std::printf("%-20s %7s %11s %10s %12s %10s %7s\n", "file", "bytes", "miniature", "--text", "ansilove -S",
              "miniature", "--text");
  std::vector<double> ratios[kPrograms];
  Worst worst[kPrograms];
  std::vector<std::string> left_out;
  for (const fs::path& file : files) {
    Program failed = kMiniature;
    const std::optional<Medians> medians = in_turn(file.string(), kCorpusRounds, failed);
    if (!medians) {
      left_out.push_back(file.filename().string() + " (" + kProgramNames[failed] + " fails on it)");
      continue;
    }
    std::printf("%-20s %7ju %8.2f ms %7.2f ms %9.2f ms %9.1f%% %6.1f%%\n", file.filename().string().c_str(),
                static_cast<uintmax_t>(fs::file_size(file)), medians->ms[kMiniature], medians->ms[kText],
                medians->ms[kAnsiloveSauce], 100 * medians->ratio(kMiniature), 100 * medians->ratio(kText));
    for (const Program program : {kMiniature, kText, kTrue, kEmptyMain, kHelp}) {
      ratios[program].push_back(medians->ratio(program));
      if (medians->ratio(program) > worst[program].ratio) worst[program] = {medians->ratio(program), file.filename()};
    }
  }
  std::printf("over the %zu files that all three take:\n", ratios[kMiniature].size());
  for (const Program program : {kMiniature, kText})
    if (!ratios[program].empty())
      std::printf("  %-13s median %.1f%% of ansilove -S's time, worst %.1f%% (%s)\n", kProgramNames[program],
                  100 * median(ratios[program]), 100 * worst[program].ratio, worst[program].file.c_str());
  for (const std::string& file : left_out) std::printf("  left out: %s\n", file.c_str());
  std::printf("(the goal: the miniature within 12%% of ansilove's time)\n");
  if (!ratios[kTrue].empty())
    std::printf("against the same runs of ansilove -S, what a process costs before any work, medians over the files:\n"
                "  /bin/true %.1f%%, a main that does nothing on daskview-shot's libraries %.1f%%, "
                "daskview-shot --help %.1f%%\n",
                100 * median(ratios[kTrue]), 100 * median(ratios[kEmptyMain]), 100 * median(ratios[kHelp]));

  const std::string long_art = folder().file("real-art-10mb.ans");
  const std::string joined = dask_bench::joined_to_size(files, kLongArtBytes);
  std::ofstream(long_art, std::ios::binary) << joined;
  Program failed = kMiniature;
  const std::optional<Medians> medians = in_turn(long_art, kLongArtRounds, failed);
  std::printf("\nThe corpus's text joined to %zu bytes, the programs in turn %d times, medians:\n",
              joined.size(), kLongArtRounds);
  if (!medians) {
    std::printf("  %s fails on it\n", kProgramNames[failed]);
    return;
  }
  std::printf("  the miniature %.1f ms, --text %.1f ms, ansilove -S %.1f ms: %.1f%% and %.1f%% of its time\n",
              medians->ms[kMiniature], medians->ms[kText], medians->ms[kAnsiloveSauce],
              100 * medians->ratio(kMiniature), 100 * medians->ratio(kText));
  // The miniature is the XGA view's drawing, so this is the view's rate as
  // a whole process, start-up and picture included (the goal: 300 MB/s).
  std::printf("  the miniature, the XGA view as a whole process: %.0f MB/s of the file\n",
              static_cast<double>(joined.size()) / (1 << 20) / (medians->ms[kMiniature] / 1000));
}

}  // namespace

int main(int argc, char** argv) {
  // --no_corpus is taken out before Google Benchmark reads the rest.
  bool corpus = true;
  int kept = 1;
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--no_corpus") == 0) corpus = false;
    else argv[kept++] = argv[i];
  argv[kept] = nullptr;
  argc = kept;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.print_ratios();
  benchmark::Shutdown();
  if (corpus) print_corpus_figures();
  return 0;
}
