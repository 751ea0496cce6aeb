#pragma once
// Paints the 320 x 200 picture of mode 13h on the terminal, in the best form
// the terminal offers (see picture_form.h), over the whole screen: the
// picture in a centred 4:3 box, black around it. It writes to the terminal
// behind ncurses' back, so whoever paints text next must repaint all of it.

#include <memory>
#include <optional>

#include "pc/machine.h"
#include "presenters/terminal/key_input.h"
#include "presenters/terminal/mosaic_picture.h"
#include "presenters/terminal/picture_form.h"
#include "presenters/terminal/picture_layout.h"
#include "render/vga_frame.h"

namespace platform::terminal {

class PicturePainter {
 public:
  // `input` is where the terminal's answer to the first picture's question
  // comes in; `colours` what the mosaic may use.
  PicturePainter(KeyInput& input, MosaicColours colours);
  ~PicturePainter();
  PicturePainter(const PicturePainter&) = delete;
  PicturePainter& operator=(const PicturePainter&) = delete;

  // Shows the machine's frame on a terminal of `cols` x `rows` cells; with
  // `all`, the terminal shows something else now and is blacked out first.
  void show(const Machine& machine, int cols, int rows, bool all);
  // Takes the picture away (kitty keeps images apart from the text; sixel
  // and mosaic go with the next full repaint of the text).
  void remove();
  bool shown() const { return shown_; }

 private:
  void choose_form();

  KeyInput& input_;
  MosaicColours mosaic_colours_;
  std::optional<PictureForm> form_;  // chosen when the first picture shows
  std::unique_ptr<MosaicPicture> mosaic_;
  std::unique_ptr<VgaFrame> frame_ = std::make_unique<VgaFrame>();
  std::unique_ptr<VgaFrame> shown_frame_ = std::make_unique<VgaFrame>();  // what the terminal shows
  bool shown_ = false;
};

}  // namespace platform::terminal
