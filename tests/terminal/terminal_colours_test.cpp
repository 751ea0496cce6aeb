// The colours the text screen sends: the 256-colour palette's entries for
// the PC's 16, the way a terminal of so many colours and pairs gets, and
// what tells that a terminal shows 24-bit colour when asked.

#include <gtest/gtest.h>

#include "presenters/terminal/key_decoder.h"
#include "render/palette_256.h"
#include "presenters/terminal/terminal_answers.h"
#include "presenters/terminal/text_screen.h"
#include "tests/support/pane_colours.h"

namespace {

using platform::Rgb8;
using platform::kTextColoursIn256;
using platform::nearest_of_256;
using platform::terminal::read_terminal_answers;
using platform::terminal::TextScreen;

// xterm's table of entries 16 to 255, written out here from its definition.
Rgb8 xterm_colour(int index) {
  constexpr int levels[6] = {0, 95, 135, 175, 215, 255};
  if (index >= 232) {
    const auto grey = static_cast<uint8_t>(8 + 10 * (index - 232));
    return {grey, grey, grey};
  }
  const int cube = index - 16;
  return {static_cast<uint8_t>(levels[cube / 36]), static_cast<uint8_t>(levels[cube / 6 % 6]),
          static_cast<uint8_t>(levels[cube % 6])};
}

// Every entry tried, the first of equals kept.
int nearest_by_trying_all(Rgb8 c) {
  int best = -1, best_distance = 0;
  for (int index = 16; index < 256; ++index) {
    const Rgb8 e = xterm_colour(index);
    const int dr = e.red - c.red, dg = e.green - c.green, db = e.blue - c.blue;
    const int distance = dr * dr + dg * dg + db * db;
    if (best < 0 || distance < best_distance) best = index, best_distance = distance;
  }
  return best;
}

TEST(Palette256, TheTextColoursTakeTheirNearestEntries) {
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(kTextColoursIn256[i], dask_test::kTextColourIn256[i]) << "text colour " << i;
  static_assert(kTextColoursIn256[6] == 130, "brown is (175, 95, 0), not yellow");
}

TEST(Palette256, TheNearestEntryIsTheOneFoundByTryingThemAll) {
  // Steps of 5 meet every level, every grey and the ties halfway between
  // two levels (115 between 95 and 135).
  int wrong = 0;
  for (int r = 0; r < 256; r += 5)
    for (int g = 0; g < 256; g += 5)
      for (int b = 0; b < 256; b += 5) {
        const Rgb8 c{static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
        if (nearest_of_256(c) != nearest_by_trying_all(c)) {
          ++wrong;
          ADD_FAILURE() << r << ", " << g << ", " << b << ": " << nearest_of_256(c) << " not "
                        << nearest_by_trying_all(c);
          if (wrong > 5) return;
        }
      }
  // Some more, with ties halfway between two greys (13 between 8 and 18).
  for (const Rgb8 c : {Rgb8{13, 13, 13}, Rgb8{12, 13, 14}, Rgb8{103, 103, 103}, Rgb8{255, 128, 0},
                       Rgb8{18, 52, 86}, Rgb8{128, 128, 128}, Rgb8{1, 2, 3}, Rgb8{238, 238, 239}})
    EXPECT_EQ(nearest_of_256(c), nearest_by_trying_all(c)) << +c.red << ", " << +c.green << ", " << +c.blue;
}

TEST(TextScreenColours, FromTheEntrysColoursAndPairs) {
  using Colours = TextScreen::Colours;
  struct Case {
    int colours, pairs;
    Colours expected;
    const char* note;
  } cases[] = {
      {256, 65536, Colours::Palette256, "xterm-256color, tmux-256color"},
      {256, 256, Colours::Palette256, "256 colours, dark backgrounds only"},
      {0x1000000, 65536, Colours::Direct, "xterm-direct, tmux-direct"},
      {16, 256, Colours::Sixteen, "xterm-16color"},
      {88, 7744, Colours::Sixteen, "xterm-88color: a cube of its own"},
      {8, 64, Colours::Eight, "screen, xterm: 64 pairs"},
      {256, 64, Colours::Eight, "many colours, too few pairs for 16"},
      {8, 32, Colours::Mono, "too few pairs for 8"},
      {0, 0, Colours::Mono, "vt100"},
  };
  for (const Case& c : cases) EXPECT_EQ(TextScreen::colours_for(c.colours, c.pairs), c.expected) << c.note;
}

TEST(DirectColourAnswers, TheBackgroundSetComesBackWhereTheTerminalShowsIt) {
  struct Case {
    const char* bytes;
    bool complete;
    bool direct;
    const char* key_bytes;
    const char* note;
  } cases[] = {
      {"\x1BP1$r0;48:2::1:2:3m\x1B\\\x1B[?64;1;2;6c", true, true, "", "xterm"},
      {"\x1BP1$r48;2;1;2;3m\x1B\\\x1B[?62c", true, true, "", "semicolons"},
      {"\x1BP1$r48:2:1:2:3m\x1B\\\x1B[?62c", true, true, "", "colons, no colour space"},
      {"\x1BP1$r0;48;5;16m\x1B\\\x1B[?62c", true, false, "", "kept as a palette colour"},
      {"\x1BP1$r0;38:2::1:2:3m\x1B\\\x1B[?62c", true, false, "", "a foreground is not ours"},
      {"\x1BP1$r0;48:2::1:2:4m\x1B\\\x1B[?62c", true, false, "", "another colour"},
      {"\x1BP0$r\x1B\\\x1B[?62c", true, false, "", "DECRQSS not understood"},
      {"\x1B[?1;2c", true, false, "", "tmux: the device attributes alone"},
      {"\x1BP1$r0;48:2::1:2:3m\x1B\\", false, true, "", "the device attributes still to come"},
      {"\x1BP1$r0;48:2", false, false, "", "answer cut short"},
      {"\x1B[?62c\x1BP1$r48;2;1;2;3m\x1B\\", true, false, "", "an answer after the end is not ours"},
      {"a\x1BP1$r0;48:2::1:2:3m\x1B\\b\x1B[?62cc", true, true, "abc", "keys around the answers"},
      {"\x1BPx\x1B[?62c", true, false, "\x1BPx", "Alt+P is a key"},
  };
  for (const Case& c : cases) {
    const auto answers = read_terminal_answers(c.bytes);
    EXPECT_EQ(answers.complete, c.complete) << c.note;
    EXPECT_EQ(answers.direct_colour, c.direct) << c.note;
    EXPECT_EQ(answers.key_bytes, c.key_bytes) << c.note;
  }
}

TEST(DirectColourAnswers, TheQuestionResetsTheBackgroundBeforeTheDeviceAttributes) {
  // The attributes must not stay set for ncurses, and the device
  // attributes, which end the wait, must be asked last.
  EXPECT_TRUE(platform::terminal::kDirectColourQuestion.starts_with("\x1B[48;2;1;2;3m"));
  EXPECT_TRUE(platform::terminal::kDirectColourQuestion.ends_with("\x1B[m\x1B[c"));
}

// An answer that the wait's end cut short is kept whole for the key
// decoder, which then drops its rest when that comes among the keys, as
// over a slow link: the keys typed around it are all that come out.
TEST(TerminalAnswers, AnAnswerCutShortByTheWaitIsDroppedWithItsLateRest) {
  struct Case {
    const char* arrived;  // within the wait
    const char* late;     // after it
    const char* cut_short;
    const char* note;
  } cases[] = {
      {"a\x1BP1$r0;48:2", ":1:2:3m\x1B\\\x1B[?64;1;2c" "b", "\x1BP1$r0;48:2", "DECRQSS"},
      {"a\x1BP1$r0;48:2::1:2:3m\x1B\\\x1B[?64;1", ";2;6c" "b", "\x1B[?64;1", "device attributes"},
      {"a\x1B_Gi=31;O", "K\x1B\\\x1B[?62c" "b", "\x1B_Gi=31;O", "kitty"},
      {"a", "\x1BP1$r0;48:2::1:2:3m\x1B\\\x1B[?64;1;2c" "b", "", "all of it late"},
  };
  for (const Case& c : cases) {
    const auto answers = read_terminal_answers(c.arrived);
    EXPECT_FALSE(answers.complete) << c.note;
    EXPECT_EQ(answers.key_bytes, "a") << c.note;
    EXPECT_EQ(answers.cut_short, c.cut_short) << c.note;
    platform::KeyDecoder decoder;
    std::vector<platform::Key> keys;
    const std::string now = answers.key_bytes + answers.cut_short;
    decoder.feed(reinterpret_cast<const uint8_t*>(now.data()), static_cast<int>(now.size()), keys);
    decoder.time_out(keys);  // the rest comes long after
    const std::string late = c.late;
    decoder.feed(reinterpret_cast<const uint8_t*>(late.data()), static_cast<int>(late.size()), keys);
    decoder.time_out(keys);
    EXPECT_EQ(keys, (std::vector<platform::Key>{platform::character_key('a'), platform::character_key('b')})) << c.note;
  }
}

}  // namespace
