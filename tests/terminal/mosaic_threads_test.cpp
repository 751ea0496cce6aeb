// The threads that share out the mosaic's pictures stay between pictures;
// none of them may take a signal sent to the program (a request to end, a
// resize, a suspend), whose handlers belong to the thread that shows the
// picture. The threads' masks are read from /proc, as the kernel sees them.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "render/vga_frame.h"
#include "presenters/terminal/mosaic_picture.h"
#include "presenters/terminal/picture_layout.h"

namespace {

using platform::VgaFrame;
using platform::terminal::MosaicColours;
using platform::terminal::MosaicPicture;

bool held_back(uint64_t mask, int signal_number) { return (mask >> (signal_number - 1)) & 1u; }

// The blocked signals of every thread of this process but the calling one.
std::vector<uint64_t> other_threads_masks() {
  std::vector<uint64_t> masks;
  const std::string own = std::to_string(::gettid());
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    if (task.path().filename() == own) continue;
    std::ifstream status(task.path() / "status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind("SigBlk:", 0) == 0) masks.push_back(std::stoull(line.substr(7), nullptr, 16));
  }
  return masks;
}

TEST(MosaicThreads, TheThreadsThatStayTakeNoSignalFromOutside) {
  VgaFrame frame;
  for (int i = 0; i < 256; ++i)
    frame.palette[static_cast<size_t>(i)] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 7)};
  for (size_t i = 0; i < frame.indexes.size(); ++i) frame.indexes[i] = static_cast<uint8_t>(i * 13 / 7);
  sigset_t before, after;
  ::pthread_sigmask(SIG_BLOCK, nullptr, &before);

  MosaicPicture mosaic(MosaicColours::direct);
  EXPECT_FALSE(mosaic.render(frame, platform::terminal::fit_picture(80, 25, {})).empty());

  ::pthread_sigmask(SIG_BLOCK, nullptr, &after);
  for (int signal_number = 1; signal_number < 32; ++signal_number)
    EXPECT_EQ(sigismember(&before, signal_number), sigismember(&after, signal_number))
        << "the calling thread's mask changed for signal " << signal_number;
  const std::vector<uint64_t> masks = other_threads_masks();
  if (std::thread::hardware_concurrency() > 1) {
    EXPECT_FALSE(masks.empty()) << "no thread stayed for the next picture";
  }
  for (const uint64_t mask : masks) {
    for (const int outside : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGWINCH, SIGTSTP, SIGCONT, SIGCHLD, SIGPIPE})
      EXPECT_TRUE(held_back(mask, outside)) << "a thread of the pool takes signal " << outside;
    for (const int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
      EXPECT_FALSE(held_back(mask, fault)) << "a thread of the pool holds back the fault signal " << fault;
  }
}

}  // namespace
