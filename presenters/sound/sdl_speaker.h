#pragma once
// The PC speaker's sound card: a square wave, as the speaker's timer made
// it, through SDL's audio. The device opens at the first tone; when none
// opens (a server, a session without a sound server) the tones are
// dropped, and neither SDL nor the sound library says anything on the
// terminal. At most ten minutes of sound wait at a time: a tone past that
// is cut short or dropped. One card at a time: the audio is the program's.

#include "pc/speaker.h"

namespace platform {

class SdlSpeaker final : public SoundCard {
 public:
  SdlSpeaker() = default;
  ~SdlSpeaker() override;
  SdlSpeaker(const SdlSpeaker&) = delete;
  SdlSpeaker& operator=(const SdlSpeaker&) = delete;

  void play(std::span<const Tone> tones) override;
  void drop_queued() override;
  int queued_ms() const override;
  void close() override;
};

}  // namespace platform
