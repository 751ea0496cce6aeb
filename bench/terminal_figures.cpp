// The figures only the real programs in a real terminal can give: the
// bytes the browser sends for one key press in the menu, the CPU it uses
// while the menu waits for a key, and the peak memory while a 100 MB file is
// viewed in each resolution. Each run is daskview on a pseudo terminal of
// 80 x 25, started in a folder of its own.
//
//   terminal_figures BIN_DIR

#include <dirent.h>
#include <pty.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>

namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using std::chrono::steady_clock;

constexpr std::string_view kDown = "\x1b[B";
constexpr std::string_view kF2 = "\x1bOQ";
constexpr std::string_view kF3 = "\x1bOR";
constexpr std::string_view kEnter = "\r";
constexpr std::string_view kEsc = "\x1b";

// A folder of its own under /tmp, removed at the end.
class Folder {
 public:
  explicit Folder(const std::string& name)
      : path_(fs::temp_directory_path() / ("dask-figures-" + name + "-" + std::to_string(::getpid()))) {
    fs::create_directories(path_);
  }
  ~Folder() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// daskview on the slave side of a pseudo terminal, read through the master.
class Browser {
 public:
  Browser(const std::string& bin_dir, const fs::path& folder) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ < 0) {
      std::perror("forkpty");
      std::exit(1);
    }
    if (pid_ == 0) {
      if (::chdir(folder.c_str()) != 0) ::_exit(127);
      ::setenv("TERM", "xterm-256color", 1);
      ::setenv("PATH", (bin_dir + ":/usr/bin:/bin").c_str(), 1);
      const std::string program = bin_dir + "/daskview";
      ::execl(program.c_str(), "daskview", static_cast<char*>(nullptr));
      ::_exit(127);
    }
  }
  ~Browser() {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    ::close(master_);
  }

  pid_t pid() const { return pid_; }

  void type(std::string_view keys) const {
    if (::write(master_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) std::perror("write");
  }

  // Reads what the program writes until it has been quiet for `quiet`
  // (or `at_most` has passed); the bytes read.
  std::size_t read_until_quiet(milliseconds quiet, milliseconds at_most = milliseconds(60000)) const {
    std::size_t bytes = 0;
    const auto end = steady_clock::now() + at_most;
    while (steady_clock::now() < end) {
      pollfd in = {master_, POLLIN, 0};
      if (::poll(&in, 1, static_cast<int>(quiet.count())) <= 0) break;
      char buffer[65536];
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      bytes += static_cast<std::size_t>(n);
    }
    return bytes;
  }

  // Waits until the menu stands: the title, the banner's and the scan's
  // pauses of a second each, then quiet.
  void wait_for_menu() const { read_until_quiet(milliseconds(1500)); }

 private:
  pid_t pid_ = -1;
  int master_ = -1;
};

// User and system CPU time of `pid` so far, in clock ticks.
long cpu_ticks(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), {});
  // The command name in parentheses may hold spaces: count from its end.
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::stol(field);
    if (i == 15) stime = std::stol(field);
  }
  return utime + stime;
}

// The peak resident memory of `pid` in kB (VmHWM), 0 when it is gone.
long peak_kb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);)
    if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
  return 0;
}

// The first child process of `pid` (SB, while the browser runs it).
pid_t first_child(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
  pid_t child = 0;
  in >> child;
  return child;
}

void write_small_art(const fs::path& folder) {
  for (int i = 0; i < 20; ++i) {
    std::ofstream out(folder / ("ART" + std::to_string(10 + i) + ".ANS"), std::ios::binary);
    for (int row = 0; row < 30; ++row) out << "\x1b[1;3" << row % 8 << "m" << std::string(78, '\xdb') << "\r\n";
  }
}

// 100 MB of bytes from a fixed generator: every value but 26, DOS's end of
// a text file, which would end both views within the first few hundred
// bytes.
void write_big_file(const fs::path& file) {
  std::ofstream out(file, std::ios::binary);
  std::string chunk(1u << 20, '\0');
  uint32_t state = 19960114u;
  for (int mb = 0; mb < 100; ++mb) {
    for (char& c : chunk) {
      state = state * 1664525u + 1013904223u;
      c = static_cast<char>(state >> 24);
      if (c == '\x1a') c = 'x';
    }
    out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
  }
}

// Where the menu lists `name`: the scan goes in the folder's own order over
// its plain files, the colour files that start-up wrote among them.
int place_in_list(const fs::path& folder, const std::string& name) {
  int place = 0;
  DIR* listing = ::opendir(folder.c_str());
  if (listing == nullptr) return 0;
  while (const dirent* entry = ::readdir(listing)) {
    if (entry->d_name[0] == '.' || !fs::is_regular_file(folder / entry->d_name)) continue;
    if (entry->d_name == name) break;
    ++place;
  }
  ::closedir(listing);
  return place;
}

// Moves the menu's selection down onto `name`.
void select(const Browser& browser, const fs::path& folder, const std::string& name) {
  for (int i = place_in_list(folder, name); i > 0; --i) {
    browser.type(kDown);
    browser.read_until_quiet(milliseconds(100));
  }
}

double mb(long kb) { return static_cast<double>(kb) / 1024.0; }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: terminal_figures BIN_DIR\n");
    return 2;
  }
  const std::string bin_dir = fs::absolute(argv[1]).string();
  const long ticks_per_second = ::sysconf(_SC_CLK_TCK);

  {
    const Folder folder("menu");
    write_small_art(folder.path());
    const Browser browser(bin_dir, folder.path());
    browser.wait_for_menu();
    browser.type(kDown);
    const std::size_t key_bytes = browser.read_until_quiet(milliseconds(500));
    std::printf("menu, one key press (Down): %zu bytes sent to the terminal (goal: at most 400)\n", key_bytes);

    const long before = cpu_ticks(browser.pid());
    browser.read_until_quiet(milliseconds(10000), milliseconds(10000));
    const long used = cpu_ticks(browser.pid()) - before;
    std::printf("menu, waiting 10 s for a key: %.2f s of CPU (goal: 0.00)\n",
                static_cast<double>(used) / static_cast<double>(ticks_per_second));
  }

  const Folder big("big");
  write_big_file(big.path() / "BIG.ANS");
  {
    const Browser browser(bin_dir, big.path());
    browser.wait_for_menu();
    select(browser, big.path(), "BIG.ANS");
    browser.type(kF2);  // XGA
    browser.read_until_quiet(milliseconds(300));
    browser.type(kEnter);
    browser.read_until_quiet(milliseconds(3000), milliseconds(120000));  // drawn, waiting for a key
    std::printf("peak memory, XGA view of a 100 MB file: daskview %.1f MB (goal: under 64 MB)\n",
                mb(peak_kb(browser.pid())));
    browser.type(kEsc);
  }
  {
    const Browser browser(bin_dir, big.path());
    browser.wait_for_menu();
    select(browser, big.path(), "BIG.ANS");
    browser.type(kF3);  // READ: the whole file laid out at once
    browser.read_until_quiet(milliseconds(300));
    browser.type(kEnter);
    browser.read_until_quiet(milliseconds(3000), milliseconds(120000));
    const pid_t sb = first_child(browser.pid());
    std::printf("peak memory, ANSi view (SB, READ) of a 100 MB file: daskview %.1f MB, SB %.1f MB "
                "(goal: under 64 MB)\n",
                mb(peak_kb(browser.pid())), sb > 0 ? mb(peak_kb(sb)) : 0.0);
    browser.type(kEsc);
  }
  return 0;
}
