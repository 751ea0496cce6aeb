#include "presenters/terminal/picture_form.h"

#include <cstdlib>

namespace platform::terminal {
namespace {

bool has_value(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

}  // namespace

// Image number 31 is the one read_terminal_answers looks for in the answer.
const std::string_view kPictureQuestion =
    "\x1B_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1B\\"
    "\x1B[c";

TerminalDeclaration declaration_from_environment() {
  const char* term = std::getenv("TERM");
  return TerminalDeclaration{term != nullptr ? term : "", has_value("TMUX"), has_value("KITTY_WINDOW_ID")};
}

std::optional<PictureForm> declared_picture_form(const TerminalDeclaration& d) {
  // tmux drops images unless its passthrough is on, and screen has none:
  // inside them only the mosaic is sure to show. A kitty inside tmux leaves
  // KITTY_WINDOW_ID set, so this comes first.
  if (d.in_multiplexer || d.term.starts_with("tmux") || d.term.starts_with("screen"))
    return PictureForm::mosaic;
  if (d.term == "xterm-kitty" || d.kitty_window) return PictureForm::kitty;
  return std::nullopt;
}

PictureForm form_from_answers(const TerminalAnswers& answers) {
  if (answers.kitty) return PictureForm::kitty;
  if (answers.sixel) return PictureForm::sixel;
  return PictureForm::mosaic;
}

}  // namespace platform::terminal
