#pragma once
// A virtual X screen for tests of what shows in a window: Xvfb keeping its
// screen in a file that the test reads pixel by pixel, and the programs run
// on it, ended with the test.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/tmux_session.h"  // shell_quote

namespace dask_test {

inline bool on_path(const char* program) {
  return std::system(("command -v " + std::string(program) + " >/dev/null 2>&1").c_str()) == 0;
}

// A program in the background, ended with the test.
class Background {
 public:
  explicit Background(const std::string& command) {
    pid_ = ::fork();
    if (pid_ == 0) {
      ::setsid();
      ::execl("/bin/sh", "sh", "-c", ("exec " + command).c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
  }
  // A program that has not ended a few seconds after SIGTERM (xterm can
  // hang in its own exit when the signal meets it there) is killed, so the
  // test never waits on it for ever.
  ~Background() {
    if (ended_within(std::chrono::milliseconds(0))) return;
    ::kill(-pid_, SIGTERM);
    ::kill(pid_, SIGTERM);
    if (ended_within(std::chrono::seconds(5))) return;
    ::kill(-pid_, SIGKILL);
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  // Whether the program has ended (and been reaped) by the time given.
  bool ended_within(std::chrono::milliseconds time) {
    const auto deadline = std::chrono::steady_clock::now() + time;
    for (;;) {
      if (reaped_ || ::waitpid(pid_, &wait_status_, WNOHANG) == pid_) return reaped_ = true;
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  Background(const Background&) = delete;
  Background& operator=(const Background&) = delete;
  int pid() const { return pid_; }
  // Once it has ended: its exit status, or -1 when a signal ended it.
  int exit_status() const { return reaped_ && WIFEXITED(wait_status_) ? WEXITSTATUS(wait_status_) : -1; }

 private:
  int pid_ = -1;
  bool reaped_ = false;
  int wait_status_ = 0;
};

// The screen as Xvfb keeps it: an XWD file of 32-bit true-colour pixels.
struct XScreen {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0xRRGGBB

  static uint32_t field(const std::string& bytes, int index) {  // big-endian header words
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data()) + 4 * index;
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
  }

  static XScreen read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    XScreen screen;
    if (bytes.size() < 100 || field(bytes, 11) != 32) return screen;  // 32 bits a pixel
    const uint32_t header = field(bytes, 0), colours = field(bytes, 19), line = field(bytes, 12);
    screen.width = static_cast<int>(field(bytes, 4));
    screen.height = static_cast<int>(field(bytes, 5));
    const std::size_t start = header + 12u * colours;
    if (bytes.size() < start + line * static_cast<std::size_t>(screen.height)) return XScreen{};
    for (int y = 0; y < screen.height; ++y)
      for (int x = 0; x < screen.width; ++x) {
        const auto* p = reinterpret_cast<const uint8_t*>(bytes.data()) + start + y * line + 4 * x;
        screen.pixels.push_back(uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0]);  // least significant first
      }
    return screen;
  }

  uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }

  // The box of pixels of exactly `colour`, and how many there are.
  struct Patch {
    int count = 0, left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  };
  Patch patch(uint32_t colour) const {
    Patch p;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (pixels[static_cast<std::size_t>(y * width + x)] == colour) {
          ++p.count;
          p.left = std::min(p.left, x), p.right = std::max(p.right, x);
          p.top = std::min(p.top, y), p.bottom = std::max(p.bottom, y);
        }
    return p;
  }
};

// Waits up to 20 seconds for `condition`.
inline bool wait_for(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

// The whole of a file, empty when there is none.
inline std::string file_text(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Xvfb on a display it picks itself among the free ones (so tests run at
// the same time never meet on one), keeping its screen of `size`
// ("1024x768") in a file of `folder`'s; once up, the programs the test
// starts show on it.
struct VirtualScreen {
  VirtualScreen(const std::filesystem::path& folder, const std::string& size)
      : screen_file((std::filesystem::create_directories(folder / "screen"), folder / "screen" / "Xvfb_screen0")),
        display_file(folder / "screen" / "display"),
        server("Xvfb -displayfd 1 -screen 0 " + size + "x24 -fbdir " + shell_quote((folder / "screen").string()) +
               " -nolisten tcp >" + shell_quote(display_file.string())) {}
  bool up() const {
    std::string number;
    if (!wait_for([&] {
          number = file_text(display_file);
          return number.ends_with('\n') && std::filesystem::exists(screen_file);
        }))
      return false;
    number.pop_back();
    ::setenv("DISPLAY", (":" + number).c_str(), 1);
    // Up is when it takes a client: under load a program started at once
    // has been seen to find no display there.
    return wait_for([] { return std::system("timeout 5 xdotool getdisplaygeometry >/dev/null 2>&1") == 0; });
  }
  std::filesystem::path screen_file, display_file;
  Background server;
};

}  // namespace dask_test
