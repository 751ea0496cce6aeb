/*
 * Forwards tones to the installed sound card through one shared card pointer and a mute flag; with
 * no card, only the flag changes.
 */
#include "pc/speaker.h"

namespace platform {
namespace {

struct {
  SoundCard* card = nullptr;
  bool muted = false;
} state;

}  // namespace

// Installations nest: destroy them in reverse order, or an outdated card pointer is put back.
InstalledSoundCard::InstalledSoundCard(SoundCard& card) : previous_(state.card) { state.card = &card; }
InstalledSoundCard::~InstalledSoundCard() { state.card = previous_; }

namespace speaker {

void play(std::span<const Tone> tones) {
  if (!state.muted && state.card != nullptr) state.card->play(tones);
}

void mute(bool muted) {
  state.muted = muted;
  if (muted && state.card != nullptr) state.card->drop_queued();
}

void stop() {
  if (state.card != nullptr) state.card->drop_queued();
}

bool muted() { return state.muted; }

int queued_ms() { return state.muted || state.card == nullptr ? 0 : state.card->queued_ms(); }

// The card stays installed; only its device is let go.
void reset() {
  state.muted = false;
  if (state.card != nullptr) state.card->close();
}

}  // namespace speaker
}  // namespace platform
