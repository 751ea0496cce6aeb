#pragma once
// Shows the emulated machine in a real terminal: the text screen through
// ncursesw, mode 13h as a picture, keys read raw from the terminal.

#include <cstdint>

#include "pc/presenter.h"
#include "presenters/terminal/key_input.h"
#include "presenters/terminal/mouse_reports.h"
#include "presenters/terminal/picture_painter.h"
#include "presenters/terminal/terminal_restore.h"
#include "presenters/terminal/text_screen.h"

namespace platform {

class TerminalPresenter : public Presenter {
 public:
  // Takes over the terminal (full screen, raw keys, cursor as the machine
  // says); throws std::runtime_error when it cannot.
  TerminalPresenter();
  TerminalPresenter(const TerminalPresenter&) = delete;
  TerminalPresenter& operator=(const TerminalPresenter&) = delete;

  void present(const Machine& machine) override;
  std::optional<Key> next_key(int timeout_ms) override;
  void pause_ms(int ms) override;
  int top_shown_row() const override { return text_.top_shown_row(); }
  // The terminal's width: a wider terminal shows a wide text mode whole.
  int widest_text_cols() const override;
  // The terminal's height: a taller terminal shows a tall text mode whole.
  int tallest_text_rows() const override;
  void bell() override;
  int run_command(const char* path, std::span<const char* const> argv) override;

  // Once the program has been asked to end (a signal from outside, the
  // terminal gone: see KeyInput::ending) every key is Esc, so each level of
  // the program ends the way Esc ends it; nothing is drawn any more and
  // pauses are over at once, the way a closed window does it. A program
  // that asks for a great many keys meanwhile is ended by exit_program.
  bool ending() const { return input_.ending(); }
  bool terminal_gone() const { return input_.terminal_gone(); }

 private:
  // Presents the machine last handed to present() again, if there is one:
  // what the terminal shows after a resize or a command.
  void present_again();
  void follow_resize();
  // A resize seen while waiting: followed, shown, and told as a key.
  void take_resize();
  // Where the PC screen's top left cell is drawn on the terminal.
  terminal::ScreenOrigin screen_origin() const;
  // The Esc handed out for every key once ending(), while the program
  // looks like ending by them.
  Key esc_to_end();

  // In this order: the resize signal is set up before ncurses starts, so
  // that ncurses leaves resizes to us; the ending signals restore the
  // terminal once it has been taken over. Each member gives back what it
  // took, so a constructor that fails half-way leaves nothing behind.
  terminal::KeyInput input_;
  terminal::TextScreen text_;
  terminal::PicturePainter picture_;
  // After ncurses has started: its suspend handler is the one wrapped.
  terminal::MouseReports mouse_;
  terminal::RestoreOnSignals restore_on_signals_;
  const Machine* machine_ = nullptr;
  uint32_t presented_generation_ = 0;
  // The terminal no longer shows what was painted last: paint all of it.
  bool repaint_all_ = true;
  int esc_keys_handed_out_ = 0;
};

}  // namespace platform
