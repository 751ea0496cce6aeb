/*
 * Passes calls on to a card that only a non-empty play creates; before that, dropping and closing
 * do nothing and 0 ms is queued.
 */
#include "presenters/sound/speaker_on_demand.h"

#include <cstring>
#include <string>

#include "presenters/module_symbol.h"
#include "presenters/sound/speaker_module.h"

namespace platform {

void SpeakerOnDemand::play(std::span<const Tone> tones) {
  if (tones.empty()) return;
  if (card_ == nullptr && !tried_to_load_) {
    tried_to_load_ = true;
    std::string reason;
    void* symbol = module_symbol(DASK_SPEAKER_MODULE, kOpenSdlSpeakerSymbol, reason);
    if (symbol == nullptr) return;
    OpenSdlSpeaker* open;
    // Copying the bytes avoids a cast from an object pointer to a function pointer.
    std::memcpy(&open, &symbol, sizeof open);
    card_.reset(open());
  }
  if (card_ != nullptr) card_->play(tones);
}

void SpeakerOnDemand::drop_queued() {
  if (card_ != nullptr) card_->drop_queued();
}

int SpeakerOnDemand::queued_ms() const { return card_ != nullptr ? card_->queued_ms() : 0; }

void SpeakerOnDemand::close() {
  // The card is kept, so a later play reaches it without another load.
  if (card_ != nullptr) card_->close();
}

SpeakerOnDemand::~SpeakerOnDemand() = default;

}  // namespace platform
