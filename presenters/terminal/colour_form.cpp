#include "presenters/terminal/colour_form.h"

#include "presenters/terminal/terminfo.h"
#include "presenters/terminal/text_screen.h"

namespace platform::terminal {

ColourForm colour_form_of_terminal() {
  if (!unusable_terminal_reason().empty()) return ColourForm::None;
  const EntryColours entry = colours_of_terminal();
  switch (TextScreen::colors_for(entry.colours, entry.pairs)) {
    case TextScreen::Colors::Mono: return ColourForm::None;
    case TextScreen::Colors::Eight:
    case TextScreen::Colors::Sixteen: return ColourForm::Sixteen;
    case TextScreen::Colors::Palette256: return ColourForm::Palette256;
    case TextScreen::Colors::Direct: return ColourForm::Direct;
  }
  return ColourForm::None;
}

}  // namespace platform::terminal
