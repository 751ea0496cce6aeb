// SB's music: the tunes of an ANSI file played as SHOW lays its bytes out,
// on a sound card of the test's own whose queue empties as SB pauses, and
// the keys that mute it or hurry the file along.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pc/speaker.h"
#include "sb/text_ansi.h"
#include "tests/sb/viewing.h"

namespace {

using dask_test::ScreenAtEachKey;
using dask_test::TempFolder;
using platform::character_key;

// Plays nothing, but keeps what it was given, and its queue runs down with
// the time SB pauses.
class RecordingCard : public platform::SoundCard {
 public:
  void play(std::span<const platform::Tone> tones) override {
    for (const platform::Tone& tone : tones) {
      played.push_back(tone);
      queued_ms_ += tone.sound_ms + tone.silence_ms;
    }
  }
  void drop_queued() override {
    queued_ms_ = 0;
    ++drops;
  }
  int queued_ms() const override { return queued_ms_; }
  void close() override { queued_ms_ = 0; }
  void elapse(int ms) { queued_ms_ = std::max(0, queued_ms_ - ms); }

  std::vector<platform::Tone> played;
  int drops = 0;

 private:
  int queued_ms_ = 0;
};

// The card's clock is the time SB pauses. While the file arrives SB only
// looks at the keyboard, and finds nothing but the key typed at its
// `look`-th look, if any; the keys for the reading after come at once.
class ClockedPresenter : public ScreenAtEachKey {
 public:
  explicit ClockedPresenter(RecordingCard& card) : card_(card) {}
  void type_at_look(int look, platform::Key key) {
    typed_at_ = look;
    typed_ = key;
  }
  // The card's drops when the first key after SHOW was asked for, -1 before.
  int drops_when_reading() const { return drops_when_reading_; }
  void pause_ms(int ms) override {
    ScreenAtEachKey::pause_ms(ms);
    card_.elapse(ms);
  }
  std::optional<platform::Key> next_key(int timeout_ms) override {
    if (timeout_ms != 0) {
      if (drops_when_reading_ < 0) drops_when_reading_ = card_.drops;
      return ScreenAtEachKey::next_key(timeout_ms);
    }
    if (++looks_ < typed_at_ || typed_at_ < 0) return std::nullopt;
    typed_at_ = -1;  // taken
    return typed_;
  }

 private:
  RecordingCard& card_;
  int looks_ = 0, typed_at_ = -1, drops_when_reading_ = -1;
  platform::Key typed_{};
};

class ViewerMusic : public ::testing::Test {
 protected:
  RecordingCard card;
  platform::InstalledSoundCard installed{card};
  TempFolder folder;
};

// A4 as the tune language counts it: the second octave's A.
constexpr int kA4Hz = 440;

TEST_F(ViewerMusic, ShowPlaysTheTunesAsTheyArriveAndReadPlaysNone) {
  const std::string art = "ab\x1b[MB T120 L4 O2 A\x0e" "cd\x1b[NO3A\x0e" "ef";
  {
    ClockedPresenter presenter(card);
    dask_test::view_file(presenter, folder, art, {}, sb::Mode::Show, 99);
    ASSERT_EQ(card.played.size(), 2u);
    EXPECT_EQ(card.played[0].frequency_hz, kA4Hz);
    EXPECT_EQ(card.played[0].sound_ms + card.played[0].silence_ms, 500) << "a quarter note at 120";
    EXPECT_EQ(card.played[1].frequency_hz, 2 * kA4Hz) << "an octave up, the tempo and length kept";
  }
  card.played.clear();
  ClockedPresenter presenter(card);
  dask_test::view_file(presenter, folder, art, {}, sb::Mode::Read);
  EXPECT_TRUE(card.played.empty());
  EXPECT_EQ(sb::page_row(0)[0], 'a');
  EXPECT_EQ(sb::page_row(0)[5 * 2], 'f') << "the tunes take no cells";
}

TEST_F(ViewerMusic, AForegroundTuneHoldsTheLineUntilItHasPlayedABackgroundOneDoesNot) {
  // 960 bytes at 9,600 bit/s take a second; the tune half of one.
  struct Case {
    const char* mode;
    long paused_ms;
  } cases[] = {{"MF", 1000 + 500}, {"MB", 1000}};
  for (const Case& c : cases) {
    const std::string tune = std::string("\x1b[M") + (c.mode + 1) + "T120L4O2A\x0e";
    const std::string art = "a" + tune + std::string(960 - 1 - tune.size(), 'x');
    ClockedPresenter presenter(card);
    dask_test::view_file(presenter, folder, art, {}, sb::Mode::Show, 40);
    // The line's ticks are 20 ms: the tune and the line share one.
    EXPECT_GE(presenter.paused_ms(), c.paused_ms - 20) << c.mode;
    EXPECT_LE(presenter.paused_ms(), c.paused_ms + 20) << c.mode;
  }
}

TEST_F(ViewerMusic, MMutesAndTheFileGoesOnAnyOtherKeyHurriesItWithoutItsTunes) {
  // A tune at the start and one at the end of 960 bytes that take a second.
  const std::string first = "\x1b[MBT120L4O2A\x0e", last = "\x1b[MBO2B\x0e";
  const std::string art = first + std::string(960 - first.size() - last.size(), 'x') + last;
  struct Case {
    char key;
    bool muted;
    long least_ms, most_ms;  // paused: the rest at the line's speed, or at once
  } cases[] = {{'m', true, 1000, 1020}, {'M', true, 1000, 1020}, {' ', false, 0, 200}};
  for (const Case& c : cases) {
    card.played.clear();
    card.drops = 0;
    platform::speaker::mute(false);
    ClockedPresenter presenter(card);
    presenter.type_at_look(5, character_key(c.key));
    dask_test::view_file(presenter, folder, art, {}, sb::Mode::Show, 40);
    EXPECT_EQ(platform::speaker::muted(), c.muted) << c.key;
    EXPECT_EQ(presenter.drops_when_reading(), c.muted ? 1 : 0) << c.key << ": only muting drops the tune SHOW queued";
    EXPECT_EQ(card.queued_ms(), 0) << c.key << ": the tune ends with its view";
    ASSERT_EQ(card.played.size(), 1u) << c.key << ": the first tune only";
    EXPECT_EQ(card.played[0].frequency_hz, kA4Hz) << c.key;
    EXPECT_GE(presenter.paused_ms(), c.least_ms) << c.key;
    EXPECT_LE(presenter.paused_ms(), c.most_ms) << c.key;
    EXPECT_EQ(sb::page_rows(), 12) << c.key << ": the whole file laid out";
  }
  // While reading, M mutes what SHOW queued, and a second M gives it back.
  for (const bool twice : {false, true}) {
    ClockedPresenter presenter(card);
    if (twice) presenter.press(character_key('m'));
    dask_test::view_file(presenter, folder, art, {character_key('m')}, sb::Mode::Read);
    EXPECT_EQ(platform::speaker::muted(), !twice);
  }
}

}  // namespace
