// Mode 13h as a sixel terminal shows it: terminal_check's four quadrants in
// a real xterm that speaks sixel (xterm -ti vt340), on a virtual X screen
// whose pixels are read back from the file Xvfb keeps of it. Only an image
// made from the VGA's own colour registers puts pure red, green, blue and
// yellow on this xterm: its eight text colours are none of them.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/temp_folder.h"
#include "tests/support/tmux_session.h"

namespace {

using dask_test::shell_output;
using dask_test::shell_quote;

const std::string kCheck = std::string(DASK_BIN_DIR) + "/terminal_check";

bool on_path(const char* program) {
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
      if (reaped_ || ::waitpid(pid_, nullptr, WNOHANG) == pid_) return reaped_ = true;
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  Background(const Background&) = delete;
  Background& operator=(const Background&) = delete;
  int pid() const { return pid_; }

 private:
  int pid_ = -1;
  bool reaped_ = false;
};

// The screen as Xvfb keeps it: an XWD file of 32-bit true-colour pixels.
struct Screen {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0xRRGGBB

  static uint32_t field(const std::string& bytes, int index) {  // big-endian header words
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data()) + 4 * index;
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
  }

  static Screen read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    Screen screen;
    if (bytes.size() < 100 || field(bytes, 11) != 32) return screen;  // 32 bits a pixel
    const uint32_t header = field(bytes, 0), colours = field(bytes, 19), line = field(bytes, 12);
    screen.width = static_cast<int>(field(bytes, 4));
    screen.height = static_cast<int>(field(bytes, 5));
    const std::size_t start = header + 12u * colours;
    if (bytes.size() < start + line * static_cast<std::size_t>(screen.height)) return Screen{};
    for (int y = 0; y < screen.height; ++y)
      for (int x = 0; x < screen.width; ++x) {
        const auto* p = reinterpret_cast<const uint8_t*>(bytes.data()) + start + y * line + 4 * x;
        screen.pixels.push_back(uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0]);  // least significant first
      }
    return screen;
  }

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

bool wait_for(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

TEST(XtermPicture, SixelShowsTheQuadrantsInTheVgaColoursAndTheTextComesBack) {
  for (const char* program : {"Xvfb", "xterm", "xdotool"})
    if (!on_path(program)) GTEST_SKIP() << program << " is not installed (scripts/setup.sh installs it)";
  dask_test::TempFolder folder;
  const std::string display = ":" + std::to_string(50 + ::getpid() % 200);
  Background server("Xvfb " + display + " -screen 0 800x600x24 -fbdir " + shell_quote(folder.path().string()) +
                    " -nolisten tcp");
  const auto screen_file = folder.path() / "Xvfb_screen0";
  ASSERT_TRUE(wait_for([&] { return std::filesystem::exists(screen_file); })) << "no X screen";
  ::setenv("DISPLAY", display.c_str(), 1);
  Background terminal("xterm -ti vt340 -xrm 'XTerm*allowSendEvents: true' -geometry 80x25+0+0 -e " +
                      shell_quote(kCheck));
  std::string window;
  ASSERT_TRUE(wait_for([&] {
    window = shell_output("timeout 10 xdotool search --pid " + std::to_string(terminal.pid()) + " 2>/dev/null | head -1");
    return !window.empty();
  })) << "no xterm window";
  window = dask_test::lines_of(window).at(0);
  // The text screen is up once its white (the glyph table) shows.
  ASSERT_TRUE(wait_for([&] { return Screen::read(screen_file).patch(0xFFFFFF).count > 100; }));

  const auto send = [&](const char* key) { shell_output("timeout 10 xdotool key --window " + window + " " + key); };
  send("V");
  const uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kYellow = 0xFFFF00;
  Screen picture;
  // xterm draws a sixel image band by band: the picture is whole once its
  // four quarters are as large as one another.
  ASSERT_TRUE(wait_for([&] {
    picture = Screen::read(screen_file);
    const int quarter = picture.patch(kRed).count;
    if (quarter < 10000) return false;
    for (uint32_t colour : {kGreen, kBlue, kYellow})
      if (picture.patch(colour).count != quarter) return false;
    return true;
  })) << "no whole sixel picture in the VGA's colours";
  const auto red = picture.patch(kRed), green = picture.patch(kGreen), blue = picture.patch(kBlue),
             yellow = picture.patch(kYellow);
  // Red at the top left, green to its right, blue below it, yellow below
  // green; four equal quarters of one solid picture.
  EXPECT_EQ(green.left, red.right + 1);
  EXPECT_EQ(blue.top, red.bottom + 1);
  EXPECT_EQ(yellow.left, blue.right + 1);
  EXPECT_EQ(yellow.top, green.bottom + 1);
  EXPECT_EQ(red.count, (red.right - red.left + 1) * (red.bottom - red.top + 1)) << "the quarter is not solid";
  // The 4:3 shape of the VGA screen, to a pixel or two.
  const int width = yellow.right - red.left + 1, height = yellow.bottom - red.top + 1;
  EXPECT_NEAR(width * 3, height * 4, 8) << width << " x " << height;

  send("x");
  // Pure blue is the picture's alone (the text screen's blues are this
  // xterm's 0, 0, 238 and 92, 92, 255).
  ASSERT_TRUE(wait_for([&] { return Screen::read(screen_file).patch(kBlue).count == 0; }))
      << "the picture stays over the text";
  EXPECT_GT(Screen::read(screen_file).patch(0xFFFFFF).count, 100) << "no text screen";
  send("Q");
  EXPECT_TRUE(terminal.ended_within(std::chrono::seconds(10))) << "Q does not end the program and its xterm";
}

}  // namespace
