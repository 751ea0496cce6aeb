// Packs against Info-ZIP's unzip, on the test packs' BIG.ZIP of 200 real
// art files: the browser's listing of the pack with every member's SAUCE
// title (the pack read, each member unpacked and its record read, the
// progress drawn on the emulated screen) against `unzip -l`, which reads
// the pack's directory alone, and `unzip -p` of the whole pack, which
// unpacks every member as the listing must; and one member opened as SB opens it, from
// a pack not read before, against `unzip -p` of that member. unzip runs as
// a whole process, as a user would run it; its output goes to /dev/null.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "reset/start_fresh.h"
#include "pc/dos.h"
#include "presenters/headless/headless_presenter.h"
#include "pc/pack_folder.h"
#include "pc/run_program.h"
#include "sb/pack_list.h"
#include "shell/catalogue.h"

extern char** environ;

namespace {

namespace dos = platform::dos;
namespace packs = platform::packs;

const std::filesystem::path kPack = std::filesystem::path(DASK_TEST_PACKS) / "BIG.ZIP";
constexpr std::string_view kColourFiles[] = {"DASK.PAL", "DASK.CP"};

// Runs unzip with `arguments`, its output thrown away; false when it fails.
bool run_unzip(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "unzip");
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, "/usr/bin/unzip", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  return spawned == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The address of the pack's middle member.
std::string middle_member() {
  std::string reason;
  const auto pack = packs::Pack::open_file(kPack, reason);
  return pack ? pack->listing().members[pack->listing().members.size() / 2].address : "";
}

void BM_ListThePackWithItsTitles(benchmark::State& bench) {
  platform::HeadlessPresenter presenter;
  const platform::InstalledPresenter installed(presenter);
  for (auto _ : bench) {
    app::start_fresh();
    std::string reason;
    if (!packs::browse(kPack, kColourFiles, reason)) bench.SkipWithError(("no pack: " + reason).c_str());
    shell::load_ansis();
    if (shell::catalogue.ansisindir != 200) bench.SkipWithError("the listing missed members");
  }
  app::start_fresh();
}
BENCHMARK(BM_ListThePackWithItsTitles)->Unit(benchmark::kMillisecond);

// SB's list of the pack with a burst of letters typed (a paste of
// `range(0)` letters that no member holds past its first few) and then Esc:
// the time per letter stays the same however many come.
void BM_SearchTheListForPastedLetters(benchmark::State& bench) {
  const auto letters = static_cast<size_t>(bench.range(0));
  sb::Arguments request;
  request.action = sb::Arguments::Action::View;
  request.file = kPack.string();
  for (auto _ : bench) {
    platform::HeadlessPresenter presenter;
    for (size_t i = 0; i < letters; ++i) presenter.press(platform::character_key(static_cast<uint8_t>('a' + i % 26)));
    presenter.press(platform::character_key(27));
    platform::run_program(presenter, app::start_fresh, [&request] { sb::view_pack(request); });
  }
  bench.SetItemsProcessed(static_cast<int64_t>(bench.iterations() * letters));
}
BENCHMARK(BM_SearchTheListForPastedLetters)->Arg(10'000)->Arg(50'000)->Arg(200'000)->Unit(benchmark::kMillisecond);

void BM_UnzipListsThePack(benchmark::State& bench) {
  for (auto _ : bench)
    if (!run_unzip({"-l", kPack})) bench.SkipWithError("unzip -l failed");
}
BENCHMARK(BM_UnzipListsThePack)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the listing has to do to reach the titles at the members' ends:
// every member unpacked, as `unzip -p` of the whole pack does.
void BM_UnzipUnpacksThePack(benchmark::State& bench) {
  for (auto _ : bench)
    if (!run_unzip({"-p", kPack})) bench.SkipWithError("unzip -p failed");
}
BENCHMARK(BM_UnzipUnpacksThePack)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenOneMember(benchmark::State& bench) {
  const std::string name = kPack.string() + ":" + middle_member();
  for (auto _ : bench) {
    app::start_fresh();  // as a new SB: the pack not read before
    dos::Stream* stream = dos::open(name.c_str(), "rb");
    if (stream == nullptr) bench.SkipWithError("the member does not open");
    benchmark::DoNotOptimize(dos::file_length(stream));
    dos::close(stream);
  }
  app::start_fresh();
}
BENCHMARK(BM_OpenOneMember)->Unit(benchmark::kMillisecond);

void BM_UnzipUnpacksOneMember(benchmark::State& bench) {
  const std::string member = middle_member();
  for (auto _ : bench)
    if (!run_unzip({"-p", kPack, member})) bench.SkipWithError("unzip -p failed");
}
BENCHMARK(BM_UnzipUnpacksOneMember)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
