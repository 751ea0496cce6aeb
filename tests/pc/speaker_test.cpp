// The speaker heard through SDL's disk audio driver, which writes what a
// sound card would play to a file in the format the speaker opened (48 kHz,
// mono, signed 16-bit): each tone's pitch from the square wave's periods,
// its length from the run of samples, rests as silence, and muting as the
// end of the sound. Without a sound card, or with a driver that talks,
// the speaker stays quiet on standard error and queues nothing it cannot play.

#include "presenters/sound/sdl_speaker.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/heard_sound.h"
#include "tests/support/in_child.h"
#include "tests/support/temp_folder.h"

namespace {

using dask_test::describe;
using dask_test::read_samples;
using dask_test::runs_of;
using platform::Tone;
namespace speaker = platform::speaker;

using dask_test::kSamplesPerMs;

// SB's sound card, installed as SB installs it.
class Speaker : public ::testing::Test {
 protected:
  platform::SdlSpeaker card;
  platform::InstalledSoundCard installed{card};
  void SetUp() override { speaker::reset(); }
  void TearDown() override {
    speaker::reset();
    ::unsetenv("SDL_AUDIODRIVER");
    ::unsetenv("SDL_DISKAUDIOFILE");
  }

  // The speaker plays into `file` from its next tone on.
  static void play_into(const std::filesystem::path& file) {
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  }

  // Waits until the queue has played (the disk driver plays in real time),
  // then closes the card, which writes out the last buffer.
  static void finish_playing() {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (speaker::queued_ms() > 0 && std::chrono::steady_clock::now() < give_up)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(speaker::queued_ms(), 0);
    speaker::reset();
  }
};

TEST_F(Speaker, TonesComeOutAsSquareWavesOfTheirPitchAndLength) {
  const dask_test::TempFolder folder;
  play_into(folder.path() / "heard.raw");
  // A4 with a gap, A5 legato, a rest, A4: as a tune played normal leaves them.
  const std::vector<Tone> tune = {{440, 200, 50}, {880, 250, 0}, {0, 200, 100}, {440, 150, 0}};
  speaker::play(tune);
  EXPECT_GT(speaker::queued_ms(), 0);
  EXPECT_LE(speaker::queued_ms(), 950);
  finish_playing();

  const auto runs = runs_of(read_samples(folder.path() / "heard.raw"));
  struct Want {
    bool sounding;
    double frequency_hz, ms;
  } wanted[] = {{true, 440, 200}, {false, 0, 50}, {true, 880, 250}, {false, 0, 300}, {true, 440, 150}};
  ASSERT_EQ(runs.size(), std::size(wanted)) << describe(runs);
  for (size_t i = 0; i < runs.size(); ++i) {
    EXPECT_EQ(runs[i].sounding, wanted[i].sounding) << i << ": " << describe(runs);
    EXPECT_NEAR(runs[i].ms, wanted[i].ms, 1.0) << i << ": " << describe(runs);
    if (!wanted[i].sounding) continue;
    EXPECT_NEAR(runs[i].frequency_hz, wanted[i].frequency_hz, wanted[i].frequency_hz * 0.01) << i;
    // Loud enough to hear, well short of full scale.
    EXPECT_GT(runs[i].peak, 1000) << i;
    EXPECT_LT(runs[i].peak, 16384) << i;
  }
}

TEST_F(Speaker, TunesQueuedOneAfterAnotherPlayInTurn) {
  const dask_test::TempFolder folder;
  play_into(folder.path() / "heard.raw");
  const std::vector<Tone> first = {{523, 100, 0}};
  const std::vector<Tone> second = {{0, 100, 0}, {1047, 100, 0}};
  speaker::play(first);
  speaker::play(second);
  finish_playing();
  const auto runs = runs_of(read_samples(folder.path() / "heard.raw"));
  ASSERT_EQ(runs.size(), 3u) << describe(runs);
  EXPECT_NEAR(runs[0].frequency_hz, 523, 523 * 0.01);
  EXPECT_NEAR(runs[1].ms, 100, 1.0);
  EXPECT_NEAR(runs[2].frequency_hz, 1047, 1047 * 0.01);
  EXPECT_NEAR(runs[2].ms, 100, 1.0);
}

TEST_F(Speaker, MutingDropsWhatIsQueuedAndWhatComesUntilUnmuted) {
  const dask_test::TempFolder folder;
  play_into(folder.path() / "heard.raw");
  const std::vector<Tone> long_tone = {{440, 5000, 0}};
  speaker::play(long_tone);
  // Muted once the tone is heard, well before its end.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (speaker::queued_ms() > 4800 && std::chrono::steady_clock::now() < give_up)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  speaker::mute(true);
  EXPECT_TRUE(speaker::muted());
  EXPECT_EQ(speaker::queued_ms(), 0);
  const std::vector<Tone> unheard = {{660, 300, 0}};
  speaker::play(unheard);
  EXPECT_EQ(speaker::queued_ms(), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  speaker::mute(false);
  EXPECT_FALSE(speaker::muted());
  const std::vector<Tone> heard = {{880, 200, 0}};
  speaker::play(heard);
  finish_playing();

  // The long tone broken off, silence, then only the tone after unmuting.
  const auto runs = runs_of(read_samples(folder.path() / "heard.raw"));
  ASSERT_EQ(runs.size(), 3u) << describe(runs);
  EXPECT_NEAR(runs[0].frequency_hz, 440, 440 * 0.01);
  EXPECT_LT(runs[0].ms, 4000) << describe(runs);
  EXPECT_FALSE(runs[1].sounding);
  EXPECT_NEAR(runs[2].frequency_hz, 880, 880 * 0.01);
  EXPECT_NEAR(runs[2].ms, 200, 1.0);
}

TEST_F(Speaker, WithoutASoundCardNothingIsQueuedAndNothingFails) {
  ::setenv("SDL_AUDIODRIVER", "nonexistent", 1);
  const std::vector<Tone> tune = {{440, 500, 0}, {0, 500, 0}};
  for (int i = 0; i < 3; ++i) {
    speaker::play(tune);
    EXPECT_EQ(speaker::queued_ms(), 0);
  }
  speaker::mute(true);
  EXPECT_EQ(speaker::queued_ms(), 0);
  speaker::mute(false);
  speaker::play(tune);
  EXPECT_EQ(speaker::queued_ms(), 0);
}

// Standard error is the terminal's while SB draws there. Each driver is
// asked for in a child of its own, whose standard error goes to a file;
// only a rest is played, so that a machine with a sound card stays quiet.
// Unset is what SB meets; ALSA with no card and SDL's disk driver talk.
TEST_F(Speaker, NoDriverWritesOnStandardError) {
  const dask_test::TempFolder folder;
  const char* drivers[] = {nullptr, "alsa", "disk", "dummy", "nonexistent"};
  for (const char* driver : drivers) {
    const std::string name = driver == nullptr ? "unset" : driver;
    const std::filesystem::path errors = folder.path() / (name + ".stderr");
    const auto child = dask_test::run_in_child([&](std::string& output) {
      const int fd = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd < 0 || ::dup2(fd, 2) < 0) return 2;
      if (driver == nullptr)
        ::unsetenv("SDL_AUDIODRIVER");
      else
        ::setenv("SDL_AUDIODRIVER", driver, 1);
      ::setenv("SDL_DISKAUDIOFILE", (folder.path() / "disk.raw").c_str(), 1);
      const std::vector<Tone> rest = {{0, 200, 0}};
      speaker::play(rest);
      output = std::to_string(speaker::queued_ms());
      speaker::reset();
      return 0;
    });
    ASSERT_EQ(child.status, 0) << name;
    const int queued = std::stoi(child.output);
    EXPECT_GE(queued, 0) << name;
    EXPECT_LE(queued, 200) << name;
    EXPECT_EQ(folder.read(name + ".stderr"), "") << name;
  }
}

}  // namespace
