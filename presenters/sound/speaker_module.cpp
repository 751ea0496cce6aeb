// The speaker's module: the SDL sound card, with SDL.

#include "presenters/sound/speaker_module.h"

#include "presenters/sound/sdl_speaker.h"

platform::SoundCard* dask_open_sdl_speaker() { return new platform::SdlSpeaker; }
