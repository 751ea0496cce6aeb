// ANSI music under libFuzzer: any bytes, cut into tunes at Ctrl-N (byte 14)
// as a file's tunes end, read one after another with one state. Every tune
// must stay within its minute, every tone be a pitch of the 84 notes or a
// rest of no negative length, and the state stay in its ranges.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "sb/music.h"

namespace {

void fail(const char* what, int value) {
  std::fprintf(stderr, "music_fuzz: %s: %d\n", what, value);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  sb::music::TuneState state;
  for (size_t start = 0; start <= bytes.size();) {
    const size_t end = std::min(bytes.find('\x0e', start), bytes.size());
    int total_ms = 0;
    for (const platform::Tone& tone : sb::music::parse_tune(bytes.substr(start, end - start), state)) {
      if (tone.frequency_hz != 0 && (tone.frequency_hz < 65 || tone.frequency_hz > 7903))
        fail("frequency", tone.frequency_hz);
      if (tone.sound_ms < 0 || tone.silence_ms < 0) fail("negative length", tone.sound_ms);
      if (tone.sound_ms + tone.silence_ms == 0) fail("a tone of no length", 0);
      total_ms += tone.sound_ms + tone.silence_ms;
    }
    if (total_ms > sb::music::kLongestTuneMs) fail("tune length", total_ms);
    if (state.tempo < 32 || state.tempo > 255) fail("tempo", state.tempo);
    if (state.length < 1 || state.length > 64) fail("length", state.length);
    if (state.octave < 0 || state.octave > 6) fail("octave", state.octave);
    start = end + 1;
  }
  return 0;
}
