// The controls the XGA view carries out inline, on its own copy of the view:
// each must leave the view where the interpreter, fed one byte at a time,
// leaves it, and every other control must be left to the interpreter
// untouched.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "xga/ansi/ansi.h"
#include "xga/ansi/common_controls.h"
#include "xga/ansi/remembered_sequences.h"

namespace {

#define ESC "\033"

// What follows the control in the bytes at hand: letters, so that the
// control alone decides, and enough of them for any inline sequence.
const std::string kAfter(ansi::detail::kInlineSequenceBytes, 'X');

struct Case {
  const char* name;
  std::string control;
  ansi::View start;
  bool inline_taken;  // false: left to the interpreter
};

ansi::View at(int16_t pixelx, int16_t pixely, int16_t xmin, int16_t color = 7, int16_t bcolor = 0,
              int16_t high = 0) {
  return {.pixelx = pixelx, .pixely = pixely, .xmin = xmin, .show = 0, .color = color, .bcolor = bcolor,
          .high = high};
}

const std::vector<Case>& cases() {
  static const std::vector<Case> table = {
      {"line feed", "\n", at(120, 5, 88), true},
      {"line feed on row 98 to the next column", "\n", at(40, 98, 0), true},
      {"line feed with xmin about to wrap", "\n", at(32760, 98, 32740), true},
      {"reset", ESC "[0m", at(3, 4, 0, 12, 3, 1), true},
      {"four parameters", ESC "[0;1;37;44m", at(0, 0, 0), true},
      {"bold after the colour", ESC "[31;1m", at(0, 0, 0), true},
      {"an empty last parameter resets", ESC "[1;m", at(0, 0, 0, 12, 3, 1), true},
      {"an empty middle parameter resets", ESC "[1;;31m", at(0, 0, 0), true},
      {"renditions without a face", ESC "[2;5;7;29;38m", at(0, 0, 0, 12, 3, 1), true},
      {"two digits beyond the table", ESC "[99m", at(0, 0, 0, 12, 3, 1), true},
      {"cursor forward", ESC "[12C", at(30, 2, 0), true},
      {"cursor forward past the column, unbounded", ESC "[79C", at(70, 2, 0), true},
      {"cursor forward through the 16-bit wrap", ESC "[9C", at(32765, 2, 0), true},
      {"cursor forward by 0", ESC "[0C", at(30, 2, 0), true},
      // The interpreter's.
      {"three digits", ESC "[100C", at(30, 2, 0), false},
      {"a rendition that wraps at 16 bits", ESC "[65537m", at(0, 0, 0), false},
      {"a counted move with two parameters", ESC "[5;3C", at(30, 2, 0), false},
      {"cursor forward without a parameter", ESC "[C", at(79, 2, 0), false},
      {"an empty first parameter", ESC "[;31m", at(0, 0, 0), false},
      {"cursor placement", ESC "[5;10H", at(0, 0, 0), false},
      {"the console's clear", ESC "[2J", at(0, 0, 0), false},
      {"more parameters than are taken inline", ESC "[0;1;2;5;7;8;31m", at(0, 0, 0), false},
      {"a second ESC in the parameters", ESC "[1" ESC "[0m", at(0, 0, 0, 12, 3, 1), false},
      {"ESC without [", ESC "X", at(0, 0, 0), false},
      {"tab", "\t", at(5, 0, 0), false},
      {"backspace", "\b", at(5, 0, 0), false},
  };
  return table;
}

bool same(const ansi::View& a, const ansi::View& b) {
  return a.pixelx == b.pixelx && a.pixely == b.pixely && a.xmin == b.xmin && a.show == b.show &&
         a.color == b.color && a.bcolor == b.bcolor && a.high == b.high;
}

bool same(const ansi::HeldView& a, const ansi::HeldView& b) {
  return a.pixelx == b.pixelx && a.pixely == b.pixely && a.xmin == b.xmin && a.colours == b.colours;
}

TEST(CommonControls, TakenInlineWhereOneCallPerByteGoesAndOthersLeftAlone) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    const std::string text = c.control + kAfter;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    ansi::HeldView held = ansi::held(c.start);
    const int taken = ansi::take_common_control(bytes, static_cast<int>(text.size()), held);
    ansi::View inline_view = c.start;
    ansi::put_back(held, inline_view);
    if (!c.inline_taken) {
      EXPECT_EQ(taken, 0);
      EXPECT_TRUE(same(inline_view, c.start)) << "the view changed";
      continue;
    }
    ASSERT_EQ(taken, static_cast<int>(c.control.size()));

    ansi::reset();
    ansi::set_view(c.start);
    for (char byte : c.control) ansi::vga_ansiout(static_cast<int8_t>(byte));
    EXPECT_EQ(ansi::open_sequence_length(), 0);
    EXPECT_EQ(inline_view.pixelx, ansi::view.pixelx);
    EXPECT_EQ(inline_view.pixely, ansi::view.pixely);
    EXPECT_EQ(inline_view.xmin, ansi::view.xmin);
    EXPECT_EQ(inline_view.color, ansi::view.color);
    EXPECT_EQ(inline_view.bcolor, ansi::view.bcolor);
    EXPECT_EQ(inline_view.high, ansi::view.high);
    EXPECT_EQ(inline_view.show, 0);
  }
}

// A sequence is looked at inline only with room for the longest one at
// hand; one that may run on past the bytes given is the interpreter's,
// which holds it open.
TEST(CommonControls, ASequenceNearTheEndOfTheBytesIsLeftToTheInterpreter) {
  for (const std::string& control : {std::string(ESC "[0m"), std::string(ESC "[1;31m"), std::string(ESC "[1;3")}) {
    SCOPED_TRACE(control);
    const std::string text = control + std::string(ansi::detail::kInlineSequenceBytes - 1 - control.size(), 'X');
    ansi::HeldView v = ansi::held(at(0, 0, 0));
    EXPECT_EQ(ansi::take_common_control(reinterpret_cast<const uint8_t*>(text.data()),
                                        static_cast<int>(text.size()), v),
              0);
    EXPECT_TRUE(same(v, ansi::held(at(0, 0, 0))));
    const std::string one_more = text + "X";
    EXPECT_EQ(ansi::take_common_control(reinterpret_cast<const uint8_t*>(one_more.data()),
                                        static_cast<int>(one_more.size()), v),
              control == ESC "[1;3" ? 0 : static_cast<int>(control.size()))
        << "with one byte more";
  }
  ansi::HeldView v = ansi::held(at(0, 0, 0));
  EXPECT_EQ(ansi::take_common_control(reinterpret_cast<const uint8_t*>("\n"), 1, v), 1)
      << "a line feed is one byte";
}

// Sequences the view passes over inline: each must be one the interpreter,
// fed one byte at a time, reads to its end and drops, the view as it was;
// any that carries something out, or may not have ended yet, is the
// interpreter's.
TEST(DroppedSequences, OnlyWholeSequencesThatChangeNothingArePassedOver) {
  struct Dropped {
    std::string sequence;
    bool passed_over;
  };
  const Dropped table[] = {
      {ESC "[1;200;160;126t", true},  // a 24-bit colour, as PabloDraw writes it
      {ESC "[0;129;103;73t", true},
      {ESC "[2K", true},
      {ESC "[5;3s", true},
      {ESC "[12u", true},
      {ESC "[7l", true},
      {ESC "[1" ESC, true},    // a second ESC ends the sequence and goes with it
      {ESC "[1\n", true},      // so does a line feed
      {ESC "[1\xb0", true},    // and a glyph
      {ESC "[" + std::string(29, '1') + "t", true},   // 32 bytes
      {ESC "[" + std::string(30, '1') + "t", false},  // longer ones are the interpreter's
      {ESC "[0m", false},
      {ESC "[1;100m", false},
      {ESC "[3A", false},
      {ESC "[3B", false},
      {ESC "[100C", false},
      {ESC "[3D", false},
      {ESC "[5;10H", false},
      {ESC "[5;10f", false},
      {ESC "[5;10F", false},
      {ESC "[5;10h", false},
      {ESC "[2J", false},
      {ESC "[?7h", false},  // the first byte no digit: no parameters at all
      {ESC "[;1t", false},
      {ESC "t", false},
      {"\n", false},
  };
  for (const Dropped& d : table) {
    SCOPED_TRACE(d.sequence);
    const std::string text = d.sequence + kAfter;
    const ansi::View start = at(30, 2, 0, 12, 3, 1);
    const int taken = ansi::take_dropped_sequence(reinterpret_cast<const uint8_t*>(text.data()),
                                                  static_cast<int>(text.size()));
    if (!d.passed_over) {
      EXPECT_EQ(taken, 0);
      continue;
    }
    ASSERT_EQ(taken, static_cast<int>(d.sequence.size()));
    ansi::reset();
    ansi::set_view(start);
    for (char byte : d.sequence) {
      ansi::vga_ansiout(static_cast<int8_t>(byte));
      EXPECT_EQ(ansi::view.show, 0) << "a byte was drawn";
    }
    EXPECT_EQ(ansi::open_sequence_length(), 0);
    EXPECT_TRUE(same(ansi::view, start)) << "the view changed";
  }
}

// A sequence that may run on past the bytes at hand is the interpreter's,
// which holds it open.
TEST(DroppedSequences, ASequenceCutByTheEndOfTheBytesIsLeftToTheInterpreter) {
  const std::string sequence = ESC "[1;200;160;126t";
  for (std::size_t cut = 0; cut < sequence.size(); ++cut) {
    SCOPED_TRACE(cut);
    EXPECT_EQ(ansi::take_dropped_sequence(reinterpret_cast<const uint8_t*>(sequence.data()), static_cast<int>(cut)), 0);
  }
  EXPECT_EQ(ansi::take_dropped_sequence(reinterpret_cast<const uint8_t*>(sequence.data()),
                                        static_cast<int>(sequence.size())),
            static_cast<int>(sequence.size()));
}

}  // namespace

namespace {

// A sequence met again is done from what the drawing loop remembers of it:
// from every one of the 256 sets of colours (bold before or after a colour,
// a reset, a rendition without a face), what it does must still be what the
// interpreter fed one byte at a time does.
TEST(RememberedSequences, DoWhatTheInterpreterDoesFromEveryColour) {
  const std::string table[] = {
      ESC "[0m", ESC "[1m", ESC "[1;30m", ESC "[37m", ESC "[40m", ESC "[0;1;30m", ESC "[0;37;40m",
      ESC "[31;1m", ESC "[1;31;0;32m", ESC "[0;5m", ESC "[1;m", ESC "[1;;31m", ESC "[2;5;7;29;38m",
      ESC "[99m", ESC "[5C", ESC "[0C", ESC "[79C", ESC "[1;200;160;126t", ESC "[2K", ESC "[1\n",
      ESC "[1;30;1;30m",
  };
  ansi::reset();
  for (const std::string& sequence : table) {
    SCOPED_TRACE(sequence);
    const std::string text = sequence + kAfter + std::string(ansi::detail::kLongestRemembered, 'X');
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    for (int colours = 0; colours < 256; ++colours) {
      SCOPED_TRACE(colours);
      const ansi::View start = at(32760, 5, 88, static_cast<int16_t>(colours & 0x0F),
                                  static_cast<int16_t>((colours >> 4) & 0x07), static_cast<int16_t>(colours >> 7));
      ansi::HeldView held = ansi::held(start);
      ASSERT_EQ(ansi::take_control(bytes, static_cast<int>(text.size()), held), static_cast<int>(sequence.size()));
      ansi::View remembered = start;
      ansi::put_back(held, remembered);

      const ansi::detail::SequenceMemo memo = ansi::detail::memo;
      ansi::reset();
      ansi::set_view(start);
      for (char byte : sequence) ansi::vga_ansiout(static_cast<int8_t>(byte));
      EXPECT_EQ(ansi::open_sequence_length(), 0);
      EXPECT_TRUE(same(remembered, ansi::view)) << "colours " << remembered.color << " " << remembered.bcolor << " "
                                                << remembered.high << ", x " << remembered.pixelx;
      ansi::detail::memo = memo;
    }
  }
}

// A sequence whose end lies past the sixteen bytes looked at, or too near
// the end of the bytes at hand, is read as before and not remembered.
TEST(RememberedSequences, LongOnesAndOnesNearTheEndAreReadEveryTime) {
  ansi::reset();
  const std::string longer = ESC "[0;1;2;5;7;8;31;40m";  // 19 bytes
  const std::string text = longer + kAfter + kAfter;
  for (int round = 0; round < 2; ++round) {
    ansi::HeldView held = ansi::held(at(0, 0, 0));
    EXPECT_EQ(ansi::take_control(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int>(text.size()), held),
              0);
  }
  // Read inline, with one byte too few at hand to look at sixteen.
  const std::string colour = ESC "[1;31m";
  const std::string near_end = colour + std::string(ansi::detail::kLongestRemembered - 1 - colour.size(), 'X');
  ansi::HeldView held = ansi::held(at(0, 0, 0));
  EXPECT_EQ(ansi::take_control(reinterpret_cast<const uint8_t*>(near_end.data()), static_cast<int>(near_end.size()),
                               held),
            static_cast<int>(colour.size()));
  for (const ansi::detail::RememberedSequence& entry : ansi::detail::memo.entries) EXPECT_EQ(entry.head, 0u);
}

}  // namespace
