#include "presenters/terminal/terminal_presenter.h"

#include <unistd.h>

#include "pc/program.h"
#include "presenters/terminal/lend_terminal.h"
#include "presenters/terminal/terminal_answers.h"
#include "presenters/terminal/terminfo.h"

namespace platform {
namespace {

// Asked at start-up, before anything is drawn: a terminal that answers does
// so at once, before its device attributes, and one that answers nothing
// delays the start by this much at most.
constexpr int kColourAnswerTimeoutMs = 150;

constexpr Key kEscKey = character_key(27);

// Esc ends the browser and SB from any of their screens within a few keys.
// A program that still asks for keys after this many once it has been
// asked to end is not going to end by Esc (a loop that drops every key
// waiting, a program that shows the codes of keys): it ends there and then,
// without its own way out.
constexpr int kEscKeysToEnd = 100;

// Whether the terminal says it shows 24-bit colour, when asked. Input or
// output that is no terminal is never asked: nobody would answer, and a
// question written into a file or a pipe is no use to anyone.
bool answers_direct_colour(terminal::KeyInput& input) {
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) return false;
  const terminal::TerminalAnswers answers = terminal::read_terminal_answers(
      input.ask_terminal(terminal::kDirectColourQuestion, terminal::answers_complete, kColourAnswerTimeoutMs));
  input.take_key_bytes(answers.key_bytes + answers.cut_short);
  return answers.direct_colour;
}

terminal::MosaicColours mosaic_colors(const terminal::TextScreen& text) {
  using Colours = terminal::TextScreen::Colours;
  if (text.colours() == Colours::Direct) return terminal::MosaicColours::direct;
  if (text.colours() == Colours::Mono) return terminal::MosaicColours::none;
  if (text.colour_count() >= 256) return terminal::MosaicColours::indexed256;
  if (text.colours() == Colours::Sixteen) return terminal::MosaicColours::indexed16;
  return terminal::MosaicColours::indexed8;
}

}  // namespace

TerminalPresenter::TerminalPresenter()
    : text_([this] { return answers_direct_colour(input_); }),
      picture_(input_, mosaic_colors(text_)), restore_on_signals_(terminal::leave_sequence()) {
  follow_resize();
}

void TerminalPresenter::present(const Machine& machine) {
  machine_ = &machine;
  if (ending()) return;
  // Long work (the scan, a miniature) presents once a frame: the keys typed
  // meanwhile are taken then, with their arrival times, and wait.
  input_.take_waiting_bytes();
  // A text mode wider than the terminal (it was made narrower after the
  // program chose the mode) is not cut to the terminal's width: the part
  // cut off would hold part of the picture with nothing to tell of it, and
  // the program that chose the width scrolls no further. The notice names
  // the width needed instead.
  const int cols_needed = machine.mode == VideoMode::Text80x25 ? machine.text_cols : kTextCols;
  const int rows_needed = machine.mode == VideoMode::Text80x25 ? machine.text_rows : kTextRows;
  if (!text_.fits(cols_needed, rows_needed)) {
    if (picture_.shown()) {
      picture_.remove();
      text_.forget();
    }
    text_.paint_too_small_notice(cols_needed, rows_needed);
    repaint_all_ = true;
    return;
  }
  if (!repaint_all_ && machine.generation == presented_generation_) return;
  presented_generation_ = machine.generation;
  if (machine.mode == VideoMode::Vga320x200) {
    text_.hide_cursor();
    picture_.show(machine, text_.cols(), text_.rows(), repaint_all_);
  } else {
    if (picture_.shown()) {
      // Back to text: nothing of the picture may stay, so every cell is
      // drawn anew on a cleared terminal.
      picture_.remove();
      text_.forget();
      repaint_all_ = true;
    }
    text_.paint(machine, repaint_all_);
  }
  repaint_all_ = false;
}

int TerminalPresenter::widest_text_cols() const { return text_.cols(); }

int TerminalPresenter::tallest_text_rows() const { return text_.rows(); }

void TerminalPresenter::present_again() {
  if (machine_ != nullptr) present(*machine_);
}

void TerminalPresenter::follow_resize() {
  input_.drain_resizes();
  text_.follow_size();
  repaint_all_ = true;
}

void TerminalPresenter::take_resize() {
  follow_resize();
  present_again();
  // The program learns of it as a key, which the keyboard hands on only to
  // a part that lays its screen out to the terminal's size.
  input_.queue_key(extended_key(scan::kScreenResized));
}

// The screen is drawn from the terminal's top left cell, its first row
// left out on a terminal one row short.
terminal::ScreenOrigin TerminalPresenter::screen_origin() const { return text_.origin(); }

Key TerminalPresenter::esc_to_end() {
  if (++esc_keys_handed_out_ > kEscKeysToEnd) exit_program(1);
  return kEscKey;
}

std::optional<Key> TerminalPresenter::next_key(int timeout_ms) {
  if (ending()) return esc_to_end();
  if (!input_.has_key() && timeout_ms != 0) present_again();
  const std::optional<Key> key = input_.next_key(timeout_ms, [this] { take_resize(); });
  if (ending()) return esc_to_end();
  if (!key || !is_click(*key)) return key;
  // A click is on the cell of the PC screen drawn where it fell; one
  // beside the screen is no key. Mode 13h has no cells: a click on its
  // picture is a key on no cell (the XGA view ends on any key).
  if (machine_ != nullptr && machine_->mode != VideoMode::Text80x25) return click_key(0, 0);
  if (machine_ == nullptr) return std::nullopt;
  return terminal::on_screen(*key, screen_origin(), machine_->text_cols, machine_->text_rows);
}

void TerminalPresenter::pause_ms(int ms) {
  if (ending()) return;
  present_again();
  input_.pause_ms(ms, [this] { take_resize(); });
}

void TerminalPresenter::bell() { text_.bell(); }

int TerminalPresenter::run_command(const char* path, std::span<const char* const> argv) {
  // A command started now would never hear of the request to end and wait
  // for keys nobody gives it.
  if (ending()) return -1;
  // The command gets the terminal as the shell would give it; afterwards the
  // whole screen is drawn anew over whatever the command left there.
  picture_.remove();
  const int status = terminal::run_with_terminal(path, argv);
  follow_resize();
  present_again();
  return status;
}

}  // namespace platform
