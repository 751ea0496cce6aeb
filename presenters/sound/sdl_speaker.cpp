#include "presenters/sound/sdl_speaker.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>

namespace platform {
namespace {

// 48 samples a millisecond, so that every tone lasts a whole number of
// samples and a tune's length does not drift.
constexpr int kRateHz = 48000;
constexpr int64_t kSamplesPerMs = kRateHz / 1000;
// About 10 ms a buffer: muting is heard at once.
constexpr Uint16 kBufferSamples = 512;
// The speaker's cone was either pushed out or let back, so a square wave
// it is; at an eighth of full scale, as a square wave at full scale is far
// louder than whatever else the card plays.
constexpr int16_t kLevel = 4096;
// A file's tunes are queued as they are read; ten minutes of them is more
// than a screen of music ever held, and bounds what a hostile file queues.
constexpr int64_t kMostQueuedSamples = 10 * 60 * 1000 * kSamplesPerMs;

// A stretch of square wave (`phase_step` the phase it advances a sample,
// in 2^32ths of a period) or of silence (step 0).
struct Stretch {
  uint32_t phase_step;
  int64_t samples;
};

// What the audio thread plays and the program's thread queues; the
// program's thread holds the device's lock to touch it.
struct Playing {
  std::deque<Stretch> stretches;
  int64_t queued_samples = 0;
  uint32_t phase = 0;  // of the front stretch; each tone starts a period
};

// The audio thread's pull: the square wave of the front stretches, then
// silence once the queue is empty.
void SDLCALL fill(void* userdata, Uint8* stream, int bytes) {
  Playing& playing = *static_cast<Playing*>(userdata);
  int16_t* out = reinterpret_cast<int16_t*>(stream);
  int64_t room = bytes / static_cast<int>(sizeof(int16_t));
  while (room > 0 && !playing.stretches.empty()) {
    Stretch& stretch = playing.stretches.front();
    const int64_t count = std::min(room, stretch.samples);
    for (int64_t i = 0; i < count; ++i) {
      out[i] = stretch.phase_step == 0 ? 0 : (playing.phase & 0x80000000u) != 0 ? -kLevel : kLevel;
      playing.phase += stretch.phase_step;
    }
    out += count;
    room -= count;
    stretch.samples -= count;
    playing.queued_samples -= count;
    if (stretch.samples == 0) {
      playing.stretches.pop_front();
      playing.phase = 0;
    }
  }
  std::fill_n(out, room, int16_t{0});
}

// ALSA's library reports its troubles (no card, an underrun it recovered
// from) by writing to standard error, which is the terminal's while a
// program draws there. SDL loads the library itself and leaves its report
// handler as it is, so the speaker gives it one that says nothing. The
// library stays loaded, for the handler's sake.
void ignore_alsa_report(const char*, int, const char*, int, const char*, ...) {}

void quieten_alsa() {
  [[maybe_unused]] static const bool done = [] {
    void* library = ::dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (library == nullptr) return false;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    void* symbol = ::dlsym(library, "snd_lib_error_set_handler");
    if (symbol == nullptr) return false;
    SetHandler set_handler;
    std::memcpy(&set_handler, &symbol, sizeof set_handler);
    set_handler(ignore_alsa_report);
    return true;
  }();
}

// The sound card as SDL's audio subsystem and one device of it, held for
// as long as this lives. Only audio is started and stopped: the window may
// have SDL's video running in the same program.
class AudioDevice {
 public:
  // Null when SDL has no audio driver or the device does not open.
  static std::unique_ptr<AudioDevice> open(Playing& playing) {
    quieten_alsa();
    // SDL's own notes on audio (the disk driver announces itself) would
    // land on the terminal too. Set again at each start, as SDL_Quit
    // forgets it.
    SDL_LogSetPriority(SDL_LOG_CATEGORY_AUDIO, SDL_NUM_LOG_PRIORITIES);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
    SDL_AudioSpec wanted{};
    wanted.freq = kRateHz;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = kBufferSamples;
    wanted.callback = fill;
    wanted.userdata = &playing;
    // No changes allowed: SDL converts to what the card takes.
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (id == 0) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return nullptr;
    }
    SDL_PauseAudioDevice(id, 0);
    return std::unique_ptr<AudioDevice>(new AudioDevice(id));
  }

  ~AudioDevice() {
    // SDL_Quit (the window's end) closes every device and stops audio
    // itself; then there is nothing left to close.
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) return;
    SDL_CloseAudioDevice(id_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  // Whether the device still plays: SDL_Quit may have closed it.
  bool alive() const { return SDL_WasInit(SDL_INIT_AUDIO) != 0; }

  // The program's thread holds this while it touches what is playing.
  class Lock {
   public:
    explicit Lock(const AudioDevice& device) : id_(device.id_) { SDL_LockAudioDevice(id_); }
    ~Lock() { SDL_UnlockAudioDevice(id_); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

   private:
    SDL_AudioDeviceID id_;
  };

 private:
  explicit AudioDevice(SDL_AudioDeviceID id) : id_(id) {}
  SDL_AudioDeviceID id_;
};

struct {
  bool tried_to_open = false;  // a card that did not open is not asked again
  Playing playing;
  // After `playing`, so that it goes first: the audio thread stops before
  // what it reads is destroyed.
  std::unique_ptr<AudioDevice> device;
} state;

// The device, opened at the first call; null when there is none.
AudioDevice* device() {
  if (state.device != nullptr && !state.device->alive()) {
    // Closed under us: what was queued will not play.
    state.device.reset();
    state.playing = {};
    state.tried_to_open = false;
  }
  if (state.device == nullptr && !state.tried_to_open) {
    state.tried_to_open = true;
    state.device = AudioDevice::open(state.playing);
  }
  return state.device.get();
}

void queue_stretch(int frequency_hz, int duration_ms) {
  Playing& playing = state.playing;
  const int64_t samples =
      std::min(int64_t{std::max(duration_ms, 0)} * kSamplesPerMs, kMostQueuedSamples - playing.queued_samples);
  if (samples <= 0) return;
  // A pitch above half the rate cannot be played; BASIC's programs used
  // such a one (SOUND 32767) as a rest.
  const bool sounds = frequency_hz > 0 && frequency_hz < kRateHz / 2;
  const auto step = sounds ? static_cast<uint32_t>((uint64_t{static_cast<unsigned>(frequency_hz)} << 32) / kRateHz) : 0u;
  // A rest after a rest, or a note's own silence, lengthens the last one.
  if (step == 0 && !playing.stretches.empty() && playing.stretches.back().phase_step == 0)
    playing.stretches.back().samples += samples;
  else
    playing.stretches.push_back({step, samples});
  playing.queued_samples += samples;
}

}  // namespace

void SdlSpeaker::play(std::span<const Tone> tones) {
  if (tones.empty()) return;
  AudioDevice* card = device();
  if (card == nullptr) return;
  const AudioDevice::Lock lock(*card);
  for (const Tone& tone : tones) {
    queue_stretch(tone.frequency_hz, tone.sound_ms);
    queue_stretch(0, tone.silence_ms);
  }
}

void SdlSpeaker::drop_queued() {
  if (state.device == nullptr || !state.device->alive()) return;
  const AudioDevice::Lock lock(*state.device);
  state.playing.stretches.clear();
  state.playing.queued_samples = 0;
  state.playing.phase = 0;
}

int SdlSpeaker::queued_ms() const {
  if (state.device == nullptr || !state.device->alive()) return 0;
  const AudioDevice::Lock lock(*state.device);
  return static_cast<int>((state.playing.queued_samples + kSamplesPerMs - 1) / kSamplesPerMs);
}

void SdlSpeaker::close() {
  // The device first: its thread reads what is playing.
  state.device.reset();
  state.tried_to_open = false;
  state.playing = {};
}

SdlSpeaker::~SdlSpeaker() { close(); }

}  // namespace platform
