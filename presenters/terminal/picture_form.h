#pragma once
// Which form the terminal shows the 320 x 200 picture of mode 13h in, from
// what the terminal declares in the environment or answers when asked.

#include <optional>
#include <string>
#include <string_view>

#include "presenters/terminal/terminal_answers.h"

namespace platform::terminal {

enum class PictureForm {
  mosaic,  // Unicode block characters in colour: every terminal
  sixel,   // DEC sixel graphics
  kitty,   // kitty's graphics protocol
};

// What the environment says about the terminal.
struct TerminalDeclaration {
  std::string term;           // TERM
  bool in_multiplexer = false;  // TMUX set
  bool kitty_window = false;    // KITTY_WINDOW_ID set
};
TerminalDeclaration declaration_from_environment();

// The form the declaration settles without asking the terminal, if any.
std::optional<PictureForm> declared_picture_form(const TerminalDeclaration& declaration);

// Asks for kitty graphics (a query about a one-pixel image that displays
// nothing), then for the device attributes, which every terminal answers;
// read_terminal_answers reads what comes back.
extern const std::string_view kPictureQuestion;

// Kitty's protocol where it is spoken, else sixel, else the mosaic.
PictureForm form_from_answers(const TerminalAnswers& answers);

}  // namespace platform::terminal
