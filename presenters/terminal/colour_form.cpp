/*
 * Turns the terminal entry's colour and pair counts into a ColourForm, leaving the classification
 * to TextScreen::colours_for.
 */
#include "presenters/terminal/colour_form.h"

#include "presenters/terminal/terminfo.h"
#include "presenters/terminal/text_screen.h"

namespace platform::terminal {

ColourForm colour_form_of_terminal() {
  if (!unusable_terminal_reason().empty()) return ColourForm::None;
  const EntryColours entry = colours_of_terminal();
  switch (TextScreen::colours_for(entry.colours, entry.pairs)) {
    case TextScreen::Colours::Mono: return ColourForm::None;
    // An eight-colour terminal gets the sixteen-colour form too, not None.
    case TextScreen::Colours::Eight:
    case TextScreen::Colours::Sixteen: return ColourForm::Sixteen;
    case TextScreen::Colours::Palette256: return ColourForm::Palette256;
    case TextScreen::Colours::Direct: return ColourForm::Direct;
  }
  // A value outside the cases would otherwise run off the function's end.
  return ColourForm::None;
}

}  // namespace platform::terminal
