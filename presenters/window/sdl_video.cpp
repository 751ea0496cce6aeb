#include "presenters/window/sdl_video.h"

#include <cstdlib>
#include <string_view>

namespace platform::window {
namespace {

// Drivers that draw nowhere anybody looks, and the one that reads input
// devices only.
bool draws_nowhere(std::string_view driver) { return driver == "offscreen" || driver == "dummy" || driver == "evdev"; }

bool init_video(const char* driver) {
  if (driver != nullptr) SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
  return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

}  // namespace

SdlVideo::SdlVideo() {
  // Read as video starts. SDL keeps the screen saver away as a game would;
  // a program that waits for a key has no reason to.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if (asked != nullptr && *asked != '\0') {
    if (init_video(nullptr)) return;
    const std::string reason = SDL_GetError();
    SDL_Quit();
    throw NoDisplay(reason);
  }
  std::string first_reason;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const char* driver = SDL_GetVideoDriver(i);
    if (driver == nullptr || draws_nowhere(driver)) continue;
    // Wayland's library writes its own complaint to standard error when no
    // compositor is named; without one there is nothing to ask.
    if (std::string_view(driver) == "wayland" && std::getenv("WAYLAND_DISPLAY") == nullptr) continue;
    if (init_video(driver)) return;
    if (first_reason.empty()) first_reason = SDL_GetError();
  }
  SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  // What the failed attempts started goes with them.
  SDL_Quit();
  throw NoDisplay(first_reason.empty() ? "no video driver of SDL's works here" : first_reason);
}

SdlVideo::~SdlVideo() {
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  SDL_Quit();
}

}  // namespace platform::window
