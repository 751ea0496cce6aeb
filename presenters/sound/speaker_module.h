#pragma once
// What the speaker's module offers the programs (presenters/module_symbol.h
// loads it): a new SDL sound card, under a name of C's, which the program
// looks up by that name. The program owns the card.

#include "pc/speaker.h"

namespace platform {

inline constexpr char kOpenSdlSpeakerSymbol[] = "dask_open_sdl_speaker";
using OpenSdlSpeaker = SoundCard*();

}  // namespace platform

extern "C" platform::OpenSdlSpeaker dask_open_sdl_speaker;
