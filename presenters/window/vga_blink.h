#pragma once
// The VGA's two blinks, both counted in frames of its 70 Hz refresh: the
// cursor is shown for 8 frames and hidden for 8 (about 114 ms each), a
// blinking attribute shows its character for 16 frames and only its
// background for 16 (about 229 ms each).

#include <chrono>

namespace platform::window {

inline constexpr int kRefreshHz = 70;
inline constexpr int kCursorPhaseFrames = 8;
inline constexpr int kAttributePhaseFrames = 16;

struct BlinkPhases {
  bool cursor_on = true;
  bool attribute_on = true;
  bool operator==(const BlinkPhases&) const = default;
};

// Where both blinks are `since_start` after they began, both "on" at first.
BlinkPhases blink_phases(std::chrono::nanoseconds since_start);

// The first moment after `since_start` at which a phase of
// `frames_per_phase` frames changes.
std::chrono::nanoseconds next_phase_change(std::chrono::nanoseconds since_start, int frames_per_phase);

}  // namespace platform::window
