#pragma once
// Shows the emulated machine in a real terminal through ncursesw, and reads
// the terminal's key bytes itself.

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <stdexcept>

#include "platform/key_decoder.h"
#include "platform/presenter.h"

namespace platform {

class TerminalPresenter : public Presenter {
 public:
  // Takes over the terminal (full screen, raw keys, cursor as the machine
  // says); throws std::runtime_error when it cannot.
  TerminalPresenter();
  ~TerminalPresenter() override;
  TerminalPresenter(const TerminalPresenter&) = delete;
  TerminalPresenter& operator=(const TerminalPresenter&) = delete;

  void present(const Machine& machine) override;
  std::optional<Key> next_key(int timeout_ms) override;
  void pause_ms(int ms) override;
  void bell() override;
  int run_command(const char* path, std::span<const char* const> argv) override;

  enum class Colors { Mono, Eight, Sixteen, Direct };

 private:
  void set_up_colors();
  short pair_for(int foreground, int background) const;
  void paint_text_screen(const Machine& machine);
  void paint_graphics_screen();
  void paint_too_small_notice();
  void show_cursor(bool visible);
  // Waits up to `timeout_ms` (negative: no limit) for key bytes or a
  // resize; returns whether key bytes are ready.
  bool wait_for_input(int timeout_ms);
  void take_input_bytes();
  void follow_resize();

  KeyDecoder decoder_;
  std::deque<Key> keys_;
  std::chrono::steady_clock::time_point last_byte_{};
  // What each cell of the terminal shows now: code, then attribute.
  std::array<uint16_t, kTextCols * kTextRows> shown_{};
  bool repaint_all_ = true;
  bool showing_notice_ = false;
  int cursor_shown_ = -1;
  Colors colors_ = Colors::Mono;
  int backgrounds_ = 8;  // background colours with pairs of their own: 8 or 16
  bool shown_blinking_ = true;  // what bit 7 of an attribute meant at the last paint
  uint32_t presented_generation_ = 0;
  void* screen_ = nullptr;  // ncurses SCREEN
};

}  // namespace platform
