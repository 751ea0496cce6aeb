#pragma once
// ANSI music: the music language of BASIC's PLAY statement, which BBS
// terminals played from `ESC [ M` or `ESC [ N` up to a Ctrl-N (byte 14),
// read into the tones the speaker plays.

#include <string_view>
#include <vector>

#include "pc/speaker.h"

namespace sb::music {

// How much of its length a note sounds: MN 7/8, ML all of it, MS 3/4.
enum class Articulation { Normal, Legato, Staccato };

// What one tune leaves to the next of the same file.
struct TuneState {
  int tempo = 120;  // quarter notes a minute, 32 to 255
  int length = 4;   // a note's length as a fraction 1/length of a whole note, 1 to 64
  int octave = 4;   // 0 to 6; octave 2 starts at middle C
  Articulation articulation = Articulation::Normal;
  // MF: the program waits until the tune has played; MB: it goes on while
  // the tune plays. The mode at a tune's end is the tune's.
  bool foreground = true;
};

// A hostile file may ask for hours of sound in one tune: a tune sounds for
// at most this long, and the notes past it are left out.
constexpr int kLongestTuneMs = 60'000;

// The tones of one tune, `text` being what follows `ESC [ N`, or for
// `ESC [ M` the text from that M on (so that `ESC [ MF` reads as MF; an M
// with no mode letter after it does nothing). `state` is read and left as
// the tune leaves it.
//
// Case does not matter, blanks are skipped, and so is any byte that is no
// command. A number out of its command's range makes the command do
// nothing (a note's own length out of range: the note takes the current
// length); > and < stop at octaves 6 and 0.
std::vector<platform::Tone> parse_tune(std::string_view text, TuneState& state);

}  // namespace sb::music
