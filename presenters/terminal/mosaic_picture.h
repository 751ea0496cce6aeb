#pragma once
// The picture of mode 13h as Unicode block characters in colour, through
// libchafa: for terminals without graphics, and inside tmux.

#include <memory>
#include <string>

#include "presenters/terminal/picture_layout.h"
#include "platform/vga_frame.h"

namespace platform::terminal {

// How many colours the mosaic may use, from what the terminal has.
enum class MosaicColors { direct, indexed256, indexed16, indexed8, none };

class MosaicPicture {
 public:
  explicit MosaicPicture(MosaicColors colors);
  ~MosaicPicture();
  MosaicPicture(const MosaicPicture&) = delete;
  MosaicPicture& operator=(const MosaicPicture&) = delete;

  // The bytes that draw `frame` into `box` of the terminal: each row of
  // cells placed with its own cursor move, the attributes reset at the end.
  std::string render(const VgaFrame& frame, const CellBox& box);

 private:
  struct Chafa;
  std::unique_ptr<Chafa> chafa_;
  MosaicColors colors_;
  CellBox canvas_box_{};
};

}  // namespace platform::terminal
