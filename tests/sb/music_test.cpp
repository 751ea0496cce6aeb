// ANSI music read into tones: pitches against the equal-tempered scale of
// A = 440 Hz, lengths against the tempo, the state one tune leaves to the
// next, and text that is no music.

#include "sb/music.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using platform::Tone;
using sb::music::Articulation;
using sb::music::parse_tune;
using sb::music::TuneState;

// A key of the piano by its distance in semitones from the A of 440 Hz.
double key_hz(int semitones_from_a440) { return 440.0 * std::exp2(semitones_from_a440 / 12.0); }

// What a tone should be: its pitch (0 a rest), how long it sounds and how
// long it takes with its silence.
struct Expected {
  double frequency_hz;
  double sound_ms;
  double total_ms;
};

void expect_tones(const std::vector<Tone>& tones, const std::vector<Expected>& expected, const std::string& text) {
  ASSERT_EQ(tones.size(), expected.size()) << text;
  for (size_t i = 0; i < tones.size(); ++i) {
    const Tone& tone = tones[i];
    const Expected& want = expected[i];
    if (want.frequency_hz == 0)
      EXPECT_EQ(tone.frequency_hz, 0) << text << ", tone " << i;
    else
      EXPECT_NEAR(tone.frequency_hz, want.frequency_hz, want.frequency_hz * 0.01) << text << ", tone " << i;
    // A tone's lengths are whole milliseconds.
    EXPECT_NEAR(tone.sound_ms, want.sound_ms, 0.5) << text << ", tone " << i;
    EXPECT_NEAR(tone.sound_ms + tone.silence_ms, want.total_ms, 0.5) << text << ", tone " << i;
  }
}

// At the start: T120 (a quarter note 500 ms), L4, octave 4, MN (7/8 sounds).
TEST(Music, NotesRestsAndTheirLengthsFromAFreshStart) {
  const double a4 = 440, a5 = 880;
  struct Case {
    const char* text;
    std::vector<Expected> tones;
  } cases[] = {
      // Octave 2 begins at middle C: its A is the 440 Hz one, N 34 too.
      {"O2A", {{a4, 437.5, 500}}},
      {"N34", {{a4, 437.5, 500}}},
      {"O2C", {{key_hz(-9), 437.5, 500}}},
      {"O2 A > A", {{a4, 437.5, 500}, {a5, 437.5, 500}}},
      {"O3A", {{a5, 437.5, 500}}},
      {"A", {{key_hz(24), 437.5, 500}}},
      {"O4 < A < A", {{a5, 437.5, 500}, {a4, 437.5, 500}}},
      // Sharps and flats, on either side of an octave's end.
      {"O2 C# C+ D-", {{key_hz(-8), 437.5, 500}, {key_hz(-8), 437.5, 500}, {key_hz(-8), 437.5, 500}}},
      {"O2 A# B-", {{key_hz(1), 437.5, 500}, {key_hz(1), 437.5, 500}}},
      {"O2 B+ C-", {{key_hz(3), 437.5, 500}, {key_hz(-10), 437.5, 500}}},
      // The ends of the keyboard: N 1 is O0 C, N 84 is O6 B; < and >
      // stop there, and a flat or sharp past them plays the end key.
      {"N1 N84", {{key_hz(-33), 437.5, 500}, {key_hz(50), 437.5, 500}}},
      {"O0 < C O6 > B", {{key_hz(-33), 437.5, 500}, {key_hz(50), 437.5, 500}}},
      {"O0 C- O6 B#", {{key_hz(-33), 437.5, 500}, {key_hz(50), 437.5, 500}}},
      // Lengths: the default, a note's own, dots adding half of the last addition.
      {"L8 O2A", {{a4, 218.75, 250}}},
      {"O2A16", {{a4, 109.375, 125}}},
      {"O2A1", {{a4, 1750, 2000}}},
      {"O2 A. A.. A...", {{a4, 656.25, 750}, {a4, 765.625, 875}, {a4, 820.3125, 937.5}}},
      {"O2 A8.", {{a4, 328.125, 375}}},
      {"L2 O2 A4 A", {{a4, 437.5, 500}, {a4, 875, 1000}}},
      // Tempo: quarter notes a minute.
      {"T60 O2A", {{a4, 875, 1000}}},
      {"T240 O2A", {{a4, 218.75, 250}}},
      {"T255 L64 O2A", {{a4, 240000.0 / 255 / 64 * 7 / 8, 240000.0 / 255 / 64}}},
      // Legato sounds the whole length, staccato 3/4, normal 7/8 again.
      {"ML O2A MS A MN A", {{a4, 500, 500}, {a4, 375, 500}, {a4, 437.5, 500}}},
      // Rests: P of its own length (the current one when none), with dots;
      // N 0; a rest is silence whatever the articulation.
      {"P4 P8 P2.", {{0, 500, 500}, {0, 250, 250}, {0, 1500, 1500}}},
      {"L8 P", {{0, 250, 250}}},
      {"MS N0", {{0, 500, 500}}},
      {"N0..", {{0, 875, 875}}},
      // Case and blanks do not matter, also between a note and its length.
      {"o2 a ml a", {{a4, 437.5, 500}, {a4, 500, 500}}},
      {"L 8 O 2 A 16 t 60 a", {{a4, 109.375, 125}, {a4, 437.5, 500}}},
      // Out of range: the command does nothing, a note's own length is the current one.
      {"T31 O2A T256 A", {{a4, 437.5, 500}, {a4, 437.5, 500}}},
      {"L0 O2A L65 A", {{a4, 437.5, 500}, {a4, 437.5, 500}}},
      {"O7 A", {{key_hz(24), 437.5, 500}}},
      {"O2 A0 A65", {{a4, 437.5, 500}, {a4, 437.5, 500}}},
      {"P0 P65 N85", {}},
      {"T L O N", {}},
      // Bytes that are no command are passed over.
      {"O2 x A ! ? Z \x01\xff A", {{a4, 437.5, 500}, {a4, 437.5, 500}}},
      // An M with no mode letter after it does nothing; what follows is read.
      {"MO2A", {{a4, 437.5, 500}}},
      {"MQ O2A M", {{a4, 437.5, 500}}},
      {"MM ML O2A", {{a4, 500, 500}}},
      {"", {}},
  };
  for (const Case& c : cases) {
    TuneState state;
    expect_tones(parse_tune(c.text, state), c.tones, c.text);
  }
}

TEST(Music, ByteZeroInsideATuneIsPassedOverLikeAnyOther) {
  TuneState state;
  const std::string text("O2\0A", 4);
  expect_tones(parse_tune(text, state), {{440, 437.5, 500}}, "O2 NUL A");
}

TEST(Music, ATuneLeavesItsStateToTheNext) {
  TuneState state;
  EXPECT_TRUE(parse_tune("T60 L8 O2 MS MB", state).empty());
  EXPECT_EQ(state.tempo, 60);
  EXPECT_EQ(state.length, 8);
  EXPECT_EQ(state.octave, 2);
  EXPECT_EQ(state.articulation, Articulation::Staccato);
  EXPECT_FALSE(state.foreground);
  // T60 L8: 500 ms, staccato; octave 2's A.
  expect_tones(parse_tune("A >", state), {{440, 375, 500}}, "A after T60 L8 O2 MS");
  expect_tones(parse_tune("A", state), {{880, 375, 500}}, "A after >");
  EXPECT_FALSE(state.foreground);
}

TEST(Music, ForegroundOrBackgroundIsTheModeAtTheTunesEnd) {
  struct Case {
    const char* text;
    bool start, end;
  } cases[] = {
      {"MFT120O2A", false, true},  // ESC [ MF: the M of the introducer is the mode's
      {"MBT120O2A", true, false},
      {"MB A MF", true, true},
      {"MF A MB", true, false},
      {"mb", true, false},
      {"A", false, false},
      {"A", true, true},
      {"MA", false, false},
  };
  for (const Case& c : cases) {
    TuneState state;
    state.foreground = c.start;
    parse_tune(c.text, state);
    EXPECT_EQ(state.foreground, c.end) << c.text;
  }
}

int total_ms(const std::vector<Tone>& tones) {
  int ms = 0;
  for (const Tone& tone : tones) ms += tone.sound_ms + tone.silence_ms;
  return ms;
}

TEST(Music, ATuneSoundsForAMinuteAtMost) {
  // Whole notes at T32: 7.5 s each, so eight fill the minute.
  TuneState state;
  const auto tones = parse_tune("T32 L1 " + std::string(100, 'A'), state);
  EXPECT_EQ(tones.size(), 8u);
  EXPECT_EQ(total_ms(tones), sb::music::kLongestTuneMs);
  // What the notes past the minute set still counts for the next tune.
  parse_tune("T32 L1 " + std::string(100, 'A') + " T240 O2", state);
  expect_tones(parse_tune("A", state), {{440, 875, 1000}}, "A after the full tune, T240 L1");
}

TEST(Music, AHundredThousandBytesOfHostileTextStayWithinTheMinute) {
  const std::string shortest_notes = [] {
    std::string text;
    while (text.size() < 100'000) text += "T255L64C.";
    return text;
  }();
  const std::string endless_number = "T" + std::string(100'000, '9') + "O2A";
  const std::string endless_dots = "O2A" + std::string(100'000, '.');
  std::string every_byte;
  for (int i = 0; i < 100'000; ++i) every_byte += static_cast<char>(i * 131 % 256);
  const std::string* texts[] = {&shortest_notes, &endless_number, &endless_dots, &every_byte};
  for (const std::string* text : texts) {
    TuneState state;
    const auto tones = parse_tune(*text, state);
    EXPECT_LE(total_ms(tones), sb::music::kLongestTuneMs);
    for (const Tone& tone : tones) {
      EXPECT_GE(tone.sound_ms, 0);
      EXPECT_GE(tone.silence_ms, 0);
      EXPECT_TRUE(tone.frequency_hz == 0 || (tone.frequency_hz >= 65 && tone.frequency_hz <= 7903));
    }
  }
  TuneState state;
  // The endless number is out of range: T120 stays.
  expect_tones(parse_tune(endless_number, state), {{440, 437.5, 500}}, "T999...9 O2A");
  // Endless dots come near twice the length.
  const auto dotted = parse_tune(endless_dots, state);
  ASSERT_EQ(dotted.size(), 1u);
  EXPECT_NEAR(dotted[0].sound_ms + dotted[0].silence_ms, 1000, 1);
}

}  // namespace
