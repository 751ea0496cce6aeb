#pragma once
// The PC speaker: tones played one after another while the program goes
// on, as BASIC's background music played from a buffer of notes. A square
// wave, as the speaker's timer made it, through the sound card.
//
// There may be no sound card (a server, a session without a sound server):
// then the speaker plays nothing and says nothing, and a tune takes no time.

#include <span>

namespace platform {

// One note: `frequency_hz` for `sound_ms`, then silence for `silence_ms`.
// Frequency 0 is a rest, silence for both. The gap after a note is how a
// tune is played normal (7/8 of the note sounds) or staccato (3/4).
struct Tone {
  int frequency_hz = 0;
  int sound_ms = 0;
  int silence_ms = 0;
};

}  // namespace platform

namespace platform::speaker {

// Queues `tones` after whatever is still to play and returns at once. The
// sound card is opened at the first tone; when none opens, the tones are
// dropped. At most ten minutes of sound wait at a time: a tone past that is
// cut short or dropped. Nothing is queued while muted.
void play(std::span<const Tone> tones);

// Muting drops what is queued, and play() queues nothing until unmuted.
void mute(bool muted);
bool muted();

// How long the queued sound still plays, rounded up to the millisecond;
// 0 once it is done, while muted, and when there is no sound card. A
// program that plays in the foreground waits for this to reach 0.
int queued_ms();

// For tests: back to the start, unmuted and nothing queued, the sound card
// closed (the next tone opens it again, with the environment of then).
void reset();

}  // namespace platform::speaker
