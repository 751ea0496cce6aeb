#pragma once
// SDL's video subsystem, held for as long as the owner lives, and the
// window and its renderer as owned handles.

#include <SDL.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace platform::window {

// There is no display to open a window on; what() is SDL's reason.
struct NoDisplay : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class SdlVideo {
 public:
  // Starts video on a real display. SDL falls back to its offscreen driver
  // when no display answers, which would leave a window nobody sees: that
  // driver (and dummy) is used only when SDL_VIDEODRIVER names it, as the
  // tests do. Throws NoDisplay.
  SdlVideo();
  ~SdlVideo();
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;
};

struct SdlDeleter {
  void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
  void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
  void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
};
template <typename T>
using SdlHandle = std::unique_ptr<T, SdlDeleter>;

}  // namespace platform::window
