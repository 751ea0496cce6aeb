#pragma once
// The picture of mode 13h as Unicode block characters in colour, through
// libchafa: for terminals without graphics, and inside tmux.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "presenters/terminal/picture_layout.h"
#include "render/vga_frame.h"

namespace platform::terminal {

// How many colours the mosaic may use, from what the terminal has.
enum class MosaicColours { direct, indexed256, indexed16, indexed8, none };

class MosaicPicture {
 public:
  explicit MosaicPicture(MosaicColours colours);
  ~MosaicPicture();
  MosaicPicture(const MosaicPicture&) = delete;
  MosaicPicture& operator=(const MosaicPicture&) = delete;

  // The bytes that draw `frame` into `box` of the terminal: with `whole`
  // (or a box of another size than the last), every row of cells, each
  // placed with its own cursor move; otherwise only the cells whose symbol
  // or colours differ from what the last render left on the terminal, so
  // that an unchanged picture sends nothing. The attributes are reset at
  // the end of whatever is sent.
  std::string render(const VgaFrame& frame, const CellBox& box, bool whole = true);

 private:
  // A cell as the terminal shows it: the symbol and its two colours, in the
  // canvas's own terms (packed RGB, or an index of the terminal's palette).
  struct Cell {
    char32_t symbol = 0;
    int32_t foreground = -1, background = -1;
    bool operator==(const Cell&) const = default;
  };
  std::string render_whole(const CellBox& box);
  std::string render_changes(const CellBox& box);
  Cell cell_at(int col, int row) const;

  struct Chafa;
  std::unique_ptr<Chafa> chafa_;
  MosaicColours colours_;
  CellBox canvas_box_{};
  std::vector<Cell> shown_;  // what the last render left, row after row
};

}  // namespace platform::terminal
