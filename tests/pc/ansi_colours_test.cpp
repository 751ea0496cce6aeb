// The one table from ANSI's colour numbers to the PC's text colours, which
// both escape interpreters and the tests that write ANSI colours use:
// checked here against the colours the VGA shows, by name.

#include "pc/ansi_colours.h"

#include <gtest/gtest.h>

#include "pc/text_colours.h"

namespace {

// ANSI's number of each colour gives its channels: red in bit 0, green in
// bit 1, blue in bit 2. The text colour the table names has to light
// exactly those channels (the PC's brown, colour 6, lights green at half
// strength and is ANSI's yellow).
TEST(AnsiColours, EachAnsiColourIsTheTextColourOfItsChannels) {
  const struct {
    const char* name;
    int ansi;
    int text_colour;
  } colours[] = {
      {"black", 0, 0}, {"red", 1, 4},     {"green", 2, 2}, {"yellow", 3, 6},
      {"blue", 4, 1},  {"magenta", 5, 5}, {"cyan", 6, 3},  {"white", 7, 7},
  };
  for (const auto& [name, ansi, text_colour] : colours) {
    const int mapped = platform::kAnsiToTextColour[static_cast<std::size_t>(ansi)];
    EXPECT_EQ(mapped, text_colour) << name;
    const platform::DacColour shown = platform::kTextColours[static_cast<std::size_t>(mapped)];
    EXPECT_EQ(shown.red > 0, (ansi & 1) != 0) << name;
    EXPECT_EQ(shown.green > 0, (ansi & 2) != 0) << name;
    EXPECT_EQ(shown.blue > 0, (ansi & 4) != 0) << name;
  }
}

// The tests that write a PC colour as ESC [ 3n m look its ANSI number up in
// the same table.
TEST(AnsiColours, TheTableIsItsOwnInverse) {
  for (std::size_t ansi = 0; ansi < platform::kAnsiToTextColour.size(); ++ansi)
    EXPECT_EQ(platform::kAnsiToTextColour[platform::kAnsiToTextColour[ansi]], ansi) << "ANSI colour " << ansi;
}

}  // namespace
