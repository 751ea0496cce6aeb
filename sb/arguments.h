#pragma once
// SB's command line: SB FILE [MODE [SPEED]], as the browser hands a file
// over (its DOS name, "SHOW" or "READ", the speed 0 to 99) and as a person
// types it. --window (and --aspect, --font NAME) before the file show it in
// a window of its own, as the browser in a window starts it.

#include <string>

namespace sb {

enum class Mode { Read, Show };

inline constexpr int kDefaultSpeed = 50;
inline constexpr int kMaxSpeed = 99;

struct Arguments {
  enum class Action { View, Help, Version, Fail } action = Action::Fail;
  std::string message;  // for Fail: one line naming the problem, without "SB: "
  std::string file;
  Mode mode = Mode::Read;
  int speed = kDefaultSpeed;
  bool window = false;  // in a window, not on the terminal
  bool aspect = false;  // in a window: 4:3, not square pixels
  // --font NAME, in a window: the font a file that carries none of its own
  // is drawn in, over its record's (a record's name or ansilove's short
  // one, as daskview-shot --font takes them); "" for the record's.
  std::string font;
};

// argv[0] first. The mode word is taken in any case, as the browser
// compares it; the speed is decimal digits only.
Arguments parse_arguments(int argc, const char* const* argv);

// SHOW's line speed for a speed setting: 300 bits per second at 0, twice as
// fast every 8 steps (600 at 8, 1,200 at 16, ... 9,600 at 40, 153,600 at
// 72), about 1.6 million at 99.
double bits_per_second(int speed);

// A byte on the line is ten bits: a start bit, eight data bits, a stop bit.
inline constexpr int kBitsPerByte = 10;

// What `SB --help` prints.
const char* help_text();

}  // namespace sb
