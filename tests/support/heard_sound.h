#pragma once
// Sound as SDL's disk audio driver wrote it (48 kHz, mono, signed 16-bit,
// as the speaker opens the card), read back as stretches of square wave and
// of silence, each with its length and pitch.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace dask_test {

inline constexpr int kRateHz = 48000;
inline constexpr int kSamplesPerMs = kRateHz / 1000;

inline std::vector<int16_t> read_samples(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  std::vector<int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

// A stretch of sound (no sample 0) or of silence (all 0), as heard.
struct Run {
  bool sounding;
  double ms;
  double frequency_hz;  // from the rising edges' distance, for sound
  int peak;             // the largest sample, by its size
};

// The runs between the first sound and the last: the silence before the
// first tone and after the last is the card's, waiting for the queue.
inline std::vector<Run> runs_of(const std::vector<int16_t>& samples) {
  std::vector<Run> runs;
  size_t first = 0;
  while (first < samples.size() && samples[first] == 0) ++first;
  size_t end = samples.size();
  while (end > first && samples[end - 1] == 0) --end;
  for (size_t start = first; start < end;) {
    const bool sounding = samples[start] != 0;
    size_t stop = start;
    size_t first_rise = 0, last_rise = 0, rises = 0;
    int peak = 0;
    for (; stop < end && (samples[stop] != 0) == sounding; ++stop) {
      peak = std::max(peak, std::abs(int{samples[stop]}));
      if (stop > start && samples[stop - 1] < 0 && samples[stop] > 0) {
        if (rises++ == 0) first_rise = stop;
        last_rise = stop;
      }
    }
    const double frequency_hz =
        rises > 1 ? static_cast<double>(rises - 1) * kRateHz / static_cast<double>(last_rise - first_rise) : 0;
    runs.push_back({sounding, static_cast<double>(stop - start) / kSamplesPerMs, frequency_hz, peak});
    start = stop;
  }
  return runs;
}

inline std::string describe(const std::vector<Run>& runs) {
  std::string text;
  for (const Run& run : runs)
    text += (run.sounding ? std::to_string(static_cast<int>(run.frequency_hz)) + " Hz " : std::string("silence ")) +
            std::to_string(run.ms) + " ms; ";
  return text;
}

}  // namespace dask_test
