#include "presenters/window/vga_blink.h"

#include <cstdint>

namespace platform::window {
namespace {

constexpr int64_t kNanosPerSecond = 1'000'000'000;

// Whole frames shown by `since_start`.
int64_t frames_by(std::chrono::nanoseconds since_start) { return since_start.count() * kRefreshHz / kNanosPerSecond; }

bool phase_on(std::chrono::nanoseconds since_start, int frames_per_phase) {
  return frames_by(since_start) / frames_per_phase % 2 == 0;
}

}  // namespace

BlinkPhases blink_phases(std::chrono::nanoseconds since_start) {
  return {phase_on(since_start, kCursorPhaseFrames), phase_on(since_start, kAttributePhaseFrames)};
}

std::chrono::nanoseconds next_phase_change(std::chrono::nanoseconds since_start, int frames_per_phase) {
  const int64_t next_phase = frames_by(since_start) / frames_per_phase + 1;
  // Rounded up, so the moment returned lies in the new phase.
  const int64_t frames = next_phase * frames_per_phase;
  return std::chrono::nanoseconds((frames * kNanosPerSecond + kRefreshHz - 1) / kRefreshHz);
}

}  // namespace platform::window
