#include "sb/music.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>

namespace sb::music {
namespace {

constexpr int kOctaves = 7;
constexpr int kNotes = 12 * kOctaves;  // N 1 to 84
// A number's digits past this many say nothing more: it is out of every
// range already, and reading on costs one test a digit.
constexpr int kNumberCeiling = 1'000'000;
// Dots past these add less than a microsecond to any note.
constexpr int kMostDots = 30;

// Note 0 (N 1) is the C two octaves below middle C, 65.41 Hz: middle C
// begins octave 2, and O2 A (N 34) is the A of 440 Hz. So GW-BASIC and
// QBasic played it, whatever their manuals say of octave 3, and so BBS
// terminals play ANSI music.
int frequency_hz(int note0) { return static_cast<int>(std::lround(440.0 * std::exp2((note0 - 33) / 12.0))); }

// Semitones above C of the letters A to G.
constexpr int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};

constexpr bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
constexpr char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The tune's text, read a command at a time; blanks are passed over
// everywhere, even between a note and its length.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  // The next byte that is not a blank, upper case; '\0' at the end.
  char peek() {
    while (at_ < text_.size() && is_blank(text_[at_])) ++at_;
    return at_ < text_.size() ? upper(text_[at_]) : '\0';
  }
  char take() {
    const char c = peek();
    if (at_ < text_.size()) ++at_;
    return c;
  }
  bool take_if(char wanted) {
    if (peek() != wanted || wanted == '\0') return false;
    ++at_;
    return true;
  }
  bool done() {
    peek();
    return at_ >= text_.size();
  }

  // A number, if one comes next.
  std::optional<int> number() {
    if (!is_digit(peek())) return std::nullopt;
    int value = 0;
    for (; at_ < text_.size() && is_digit(text_[at_]); ++at_)
      value = std::min(value * 10 + (text_[at_] - '0'), kNumberCeiling);
    return value;
  }

  // The dots after a note or a rest.
  int dots() {
    int count = 0;
    while (take_if('.')) ++count;
    return std::min(count, kMostDots);
  }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

bool in_range(std::optional<int> value, int low, int high) { return value && *value >= low && *value <= high; }

class Tune {
 public:
  explicit Tune(TuneState& state) : state_(state) {}

  // A note (`note0` 0 to 83) or a rest (`note0` empty) of length 1/`length`
  // of a whole note: each dot adds half of what the last one added.
  void add(std::optional<int> note0, int length, int dots) {
    const double whole_ms = 240'000.0 / state_.tempo;
    const double ms = whole_ms / length * (2.0 - std::exp2(-dots));
    const int total_ms = static_cast<int>(std::lround(ms));
    if (full_ || elapsed_ms_ + total_ms > kLongestTuneMs) {
      full_ = true;
      return;
    }
    elapsed_ms_ += total_ms;
    if (!note0) {
      tones_.push_back({0, total_ms, 0});
      return;
    }
    const double sounding = state_.articulation == Articulation::Legato     ? 1.0
                            : state_.articulation == Articulation::Staccato ? 0.75
                                                                            : 0.875;
    const int sound_ms = static_cast<int>(std::lround(ms * sounding));
    tones_.push_back({frequency_hz(*note0), sound_ms, total_ms - sound_ms});
  }

  std::vector<platform::Tone> tones() && { return std::move(tones_); }

 private:
  TuneState& state_;
  std::vector<platform::Tone> tones_;
  int elapsed_ms_ = 0;
  bool full_ = false;  // once a note would end past the longest tune, the tune is silent
};

}  // namespace

std::vector<platform::Tone> parse_tune(std::string_view text, TuneState& state) {
  Reader reader(text);
  Tune tune(state);
  while (!reader.done()) {
    const char command = reader.take();
    switch (command) {
      case 'T':  // tempo: quarter notes a minute
        if (const auto n = reader.number(); in_range(n, 32, 255)) state.tempo = *n;
        break;
      case 'L':  // the length of the notes that follow
        if (const auto n = reader.number(); in_range(n, 1, 64)) state.length = *n;
        break;
      case 'O':  // octave
        if (const auto n = reader.number(); in_range(n, 0, kOctaves - 1)) state.octave = *n;
        break;
      case '<':
        state.octave = std::max(state.octave - 1, 0);
        break;
      case '>':
        state.octave = std::min(state.octave + 1, kOctaves - 1);
        break;
      case 'A':
      case 'B':
      case 'C':
      case 'D':
      case 'E':
      case 'F':
      case 'G': {  // a note of the octave, # or + sharp, - flat, its own length, dots
        int note0 = state.octave * 12 + kSemitone[command - 'A'];
        if (reader.take_if('#') || reader.take_if('+'))
          ++note0;
        else if (reader.take_if('-'))
          --note0;
        // C- of octave 0 and B# of octave 6 fall off the keyboard: the
        // nearest key plays, and the tune keeps its time.
        note0 = std::clamp(note0, 0, kNotes - 1);
        const auto length = reader.number();
        const int dots = reader.dots();
        tune.add(note0, in_range(length, 1, 64) ? *length : state.length, dots);
        break;
      }
      case 'N': {  // note 1 to 84 by number, 0 a rest, of the current length
        const auto n = reader.number();
        const int dots = reader.dots();
        if (in_range(n, 0, kNotes))
          tune.add(*n == 0 ? std::nullopt : std::optional<int>(*n - 1), state.length, dots);
        break;
      }
      case 'P': {  // a rest of 1/n of a whole note; with no n, of the current length
        const auto n = reader.number();
        const int dots = reader.dots();
        if (!n)
          tune.add(std::nullopt, state.length, dots);
        else if (in_range(n, 1, 64))
          tune.add(std::nullopt, *n, dots);
        break;
      }
      case 'M':  // the mode letter after it
        switch (reader.peek()) {
          case 'N': state.articulation = Articulation::Normal; break;
          case 'L': state.articulation = Articulation::Legato; break;
          case 'S': state.articulation = Articulation::Staccato; break;
          case 'F': state.foreground = true; break;
          case 'B': state.foreground = false; break;
          default: continue;  // not a mode: what follows is read as it is
        }
        reader.take();
        break;
      default:  // no command: skipped
        break;
    }
  }
  return std::move(tune).tones();
}

}  // namespace sb::music
