#pragma once
// Generated art for the benchmarks: the same bytes on every run, so the
// figures of two runs can be compared.

#include <cstdint>
#include <string>

namespace dask_bench {

// A small linear congruential generator, so every run measures the same file.
class Dice {
 public:
  explicit Dice(uint32_t seed = 20240601u) : state_(seed) {}
  uint32_t roll(uint32_t sides) {
    state_ = state_ * 1664525u + 1013904223u;
    return (state_ >> 8) % sides;
  }

 private:
  uint32_t state_;
};

inline std::string colour_change(Dice& dice) {
  std::string s = "\033[";
  if (dice.roll(3) == 0) s += "0;";
  if (dice.roll(2) == 0) s += "1;";
  s += std::to_string(30 + dice.roll(8));
  if (dice.roll(2) == 0) {
    s += ';';
    s += std::to_string(40 + dice.roll(8));
  }
  s += 'm';
  return s;
}

// Rows of block, shade and letter cells, a colour change every few cells,
// cursor-forward runs for blank stretches, line feeds (the view's text
// reading has already dropped the carriage returns) and now and then a saved
// and restored position or a cursor placement, as drawing programs wrote them.
inline std::string typical_art(std::size_t bytes) {
  static const char kCells[] = "\xdb\xdb\xdb\xdc\xdf\xb0\xb1\xb2\xdd\xde  .,:;oO#@ABCdefg\xc4\xb3\xda\xbf";
  Dice dice;
  // No ESC [ 2 J: the clear is the console's work, not the interpreter's.
  std::string art = "\033[0m\033[H";
  while (art.size() < bytes) {
    for (int col = 0; col < 80;) {
      switch (dice.roll(16)) {
        case 0: art += colour_change(dice); break;
        case 1: {
          const uint32_t skip = 1 + dice.roll(12);
          art += "\033[";
          art += std::to_string(skip);
          art += 'C';
          col += static_cast<int>(skip);
          break;
        }
        default: {
          art += kCells[dice.roll(sizeof kCells - 1)];
          ++col;
        }
      }
    }
    switch (dice.roll(40)) {
      case 0:
        art += "\033[s\033[";
        art += std::to_string(1 + dice.roll(3));
        art += "A\033[u";
        break;
      case 1:
        art += "\033[";
        art += std::to_string(1 + dice.roll(99));
        art += ";1H";
        break;
      default: art += "\n";
    }
  }
  return art;
}

// Nothing but colour changes: the parameter parsing at its busiest.
inline std::string escape_dense_art(std::size_t bytes) {
  Dice dice;
  std::string art;
  while (art.size() < bytes) {
    art += colour_change(dice);
    art += '\xdb';
  }
  return art;
}

// The art with CR LF line ends, as files of the time have them.
inline std::string with_dos_line_ends(const std::string& art) {
  std::string dos;
  dos.reserve(art.size() + art.size() / 40);
  for (const char c : art) {
    if (c == '\n') dos += '\r';
    dos += c;
  }
  return dos;
}

}  // namespace dask_bench
