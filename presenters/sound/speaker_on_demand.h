#pragma once
// The sound card of a program that may play music: the SDL card of the
// speaker's module, loaded at the first tone, so that a file without music
// loads neither SDL nor the sound libraries. When the module does not load
// the tones are dropped and nothing is said, as when no sound device opens.

#include <memory>

#include "pc/speaker.h"

namespace platform {

class SpeakerOnDemand final : public SoundCard {
 public:
  SpeakerOnDemand() = default;
  ~SpeakerOnDemand() override;
  SpeakerOnDemand(const SpeakerOnDemand&) = delete;
  SpeakerOnDemand& operator=(const SpeakerOnDemand&) = delete;

  void play(std::span<const Tone> tones) override;
  void drop_queued() override;
  int queued_ms() const override;
  void close() override;

 private:
  bool tried_to_load_ = false;  // a module that did not load is not tried again
  std::unique_ptr<SoundCard> card_;
};

}  // namespace platform
