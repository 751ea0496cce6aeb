#pragma once
// Shows the emulated machine in a window of its own, through SDL: the text
// screen as the VGA drew it, 80 x 25 cells of 9 x 16 dots with its blinks,
// and mode 13h's 320 x 200 with each pixel doubled; keys from the window's
// key events and typed text.

#include <signal.h>

#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pc/presenter.h"
#include "render/text_picture.h"
#include "render/vga_frame.h"
#include "presenters/window/picture_placement.h"
#include "presenters/window/sdl_video.h"
#include "presenters/window/vga_blink.h"
#include "presenters/window/window_keys.h"

namespace platform {

class WindowPresenter : public Presenter {
 public:
  struct Options {
    // The monitor's 4:3 in place of square pixels.
    bool aspect = false;
    const char* title = "Dask View";
    // --font NAME, handed on to the viewer it starts; "" for none.
    std::string font = "";
  };

  // Opens the window; throws window::NoDisplay when there is no display,
  // std::runtime_error when the window cannot be made.
  explicit WindowPresenter(Options options);
  ~WindowPresenter() override;
  WindowPresenter(const WindowPresenter&) = delete;
  WindowPresenter& operator=(const WindowPresenter&) = delete;

  void present(const Machine& machine) override;
  std::optional<Key> next_key(int timeout_ms) override;
  void pause_ms(int ms) override;
  int widest_text_cols() const override;
  void bell() override;
  int run_command(const char* path, std::span<const char* const> argv) override;

  // Once the window has been closed it stays hidden and every key is Esc,
  // so each level of the program ends the way Esc ends it.
  bool closed() const { return closed_; }

  // For tests: the blinks stand still at `phases` from now on, so both
  // phases can be looked at without waiting for them.
  void hold_blink(window::BlinkPhases phases);

  // For tests: the window's pixels as last presented, row after row.
  struct Pixels {
    int width = 0, height = 0;
    std::vector<Rgb8> rgb;
    Rgb8 at(int x, int y) const { return rgb[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]; }
  };
  Pixels read_back() const;
  // For tests: where the picture is in the window now.
  window::Placement placement() const;
  // For tests: the window itself, to resize or close as its user would.
  SDL_Window* sdl_window() const { return window_.get(); }

 private:
  using Clock = std::chrono::steady_clock;

  // What the window last showed: when all of it is the same again, there
  // is nothing to draw.
  struct Shown {
    uint32_t generation = 0;
    VideoMode mode = VideoMode::Text80x25;
    window::BlinkPhases phases;
    int area_width = 0, area_height = 0;
    bool operator==(const Shown&) const = default;
  };

  void take_event(const SDL_Event& event);
  void take_waiting_events();
  // Waits for events until `deadline` (none: for ever), redrawing as the
  // blink changes; stops early at a key when `until_key`.
  void wait_until(std::optional<Clock::time_point> deadline, bool until_key);
  void close();
  void present_again();
  window::BlinkPhases phases_now() const;
  // Whether anything on the screen blinks now, and so when to wake next.
  std::optional<Clock::time_point> next_blink_change() const;
  void draw(const Machine& machine);
  // True when the window was given another size for the screen.
  bool draw_text(const Machine& machine, const window::BlinkPhases& phases);
  void draw_vga(const Machine& machine);
  SDL_Rect target_rect(int area_width, int area_height, const Machine* machine) const;
  // The text screen's picture has changed size (a text mode of other
  // width, a font of other height).
  void follow_text_size(window::PictureSize size);
  bool follow_wanted_size();
  void keep_on_desktop();
  // The desktop's room for windows, where SDL can tell it.
  std::optional<SDL_Rect> usable_desktop() const;
  // Whether the screen is shown in the monitor's 4:3: asked for, or a text
  // screen drawn for it.
  bool in_monitor_shape(const Machine* machine) const;
  // The window's size that shows the text screen at scale 1.
  window::PictureSize wanted_window_size() const;
  // How wide 80 columns of the text screen are in its picture.
  int eighty_columns_width() const;

  Options options_;
  window::SdlVideo video_;
  window::SdlHandle<SDL_Window> window_;
  window::SdlHandle<SDL_Renderer> renderer_;
  window::SdlHandle<SDL_Texture> text_texture_;
  window::SdlHandle<SDL_Texture> vga_texture_;
  RgbPicture text_picture_;
  window::PictureSize text_size_{window::kTextPictureWidth, window::kTextPictureHeight};
  window::PictureSize wanted_size_;  // the window's size as last set for the screen
  std::vector<uint32_t> argb_;
  std::unique_ptr<VgaFrame> frame_ = std::make_unique<VgaFrame>();
  window::WindowKeys keys_;
  std::deque<Key> queue_;
  const Machine* machine_ = nullptr;
  std::optional<Shown> shown_;
  Clock::time_point blink_start_ = Clock::now();
  std::optional<window::BlinkPhases> held_phases_;
  struct sigaction previous_hang_up_ {};
  bool closed_ = false;
};

}  // namespace platform
