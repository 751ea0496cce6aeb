#pragma once
// The PC speaker: tones played one after another while the program goes
// on, as BASIC's background music played from a buffer of notes. The
// program that sounds installs a sound card (presenters/sound/sdl_speaker.h, a
// square wave through SDL's audio); without one, and where the card finds
// no sound device, the speaker plays nothing and says nothing, and a tune
// takes no time.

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

// What plays the tones.
class SoundCard {
 public:
  virtual ~SoundCard() = default;
  // Queues `tones` after whatever is still to play and returns at once.
  virtual void play(std::span<const Tone> tones) = 0;
  // Drops whatever is still to play.
  virtual void drop_queued() = 0;
  // How long the queued sound still plays, rounded up to the millisecond.
  virtual int queued_ms() const = 0;
  // Lets the sound device go; the next tone opens it again.
  virtual void close() = 0;
};

// Makes `card` the speaker's for as long as this lives, and puts back the
// one installed before it when it goes.
class InstalledSoundCard {
 public:
  explicit InstalledSoundCard(SoundCard& card);
  ~InstalledSoundCard();
  InstalledSoundCard(const InstalledSoundCard&) = delete;
  InstalledSoundCard& operator=(const InstalledSoundCard&) = delete;

 private:
  SoundCard* previous_;
};

}  // namespace platform

namespace platform::speaker {

// Queues `tones` on the installed card; nothing while muted or without one.
void play(std::span<const Tone> tones);

// Drops what is still queued, muted or not: the tune's view has ended.
void stop();

// Muting drops what is queued, and play() queues nothing until unmuted.
void mute(bool muted);
bool muted();

// How long the queued sound still plays; 0 once it is done, while muted,
// and without a card or a sound device. A program that plays in the
// foreground waits for this to reach 0.
int queued_ms();

// Back to the start: unmuted, nothing queued, the sound device let go.
void reset();

}  // namespace platform::speaker
