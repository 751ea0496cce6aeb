#include "presenters/terminal/picture_painter.h"

#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>

#include "presenters/terminal/kitty_picture.h"
#include "presenters/terminal/sixel_picture.h"
#include "presenters/terminal/terminal_restore.h"
#include "presenters/terminal/terminfo.h"
#include "presenters/terminal/write_all.h"

namespace platform::terminal {
namespace {

// Long enough for a terminal at the end of a slow connection; asked only
// once, when the first picture shows, never at start-up.
constexpr int kAnswerTimeoutMs = 200;

// Where the terminal does not give its cell size in pixels, the VGA's own
// text cell: 8 by 16.
constexpr CellSize kUsualCell{8, 16};


std::string cursor_to(int row0, int col0) {
  return "\x1B[" + std::to_string(row0 + 1) + ";" + std::to_string(col0 + 1) + "H";
}

// Every cell blank on black: the picture's surround, and the ground that
// sixel and kitty images are laid on.
std::string black_screen(int cols, int rows, bool direct) {
  std::string out = direct ? "\x1B[0;48;2;0;0;0m" : "\x1B[0;40m";
  const std::string blanks(static_cast<size_t>(cols), ' ');
  for (int row0 = 0; row0 < rows; ++row0) out += cursor_to(row0, 0) + blanks;
  return out + "\x1B[0m";
}

}  // namespace

PicturePainter::PicturePainter(KeyInput& input, MosaicColours colours)
    : input_(input), mosaic_colours_(colours) {}

PicturePainter::~PicturePainter() { remove(); }

void PicturePainter::choose_form() {
  const std::optional<PictureForm> declared = declared_picture_form(declaration_from_environment());
  if (declared) {
    form_ = *declared;
  } else {
    const TerminalAnswers answers =
        read_terminal_answers(input_.ask_terminal(kPictureQuestion, answers_complete, kAnswerTimeoutMs));
    input_.take_key_bytes(answers.key_bytes + answers.cut_short);
    form_ = form_from_answers(answers);
  }
  if (*form_ == PictureForm::kitty) {
    // A crash while the picture shows must not leave it over the shell.
    RestoreOnSignals::set_leave_sequence(kKittyDelete + leave_sequence());
  }
  if (*form_ == PictureForm::mosaic) mosaic_ = std::make_unique<MosaicPicture>(mosaic_colours_);
}

void PicturePainter::show(const Machine& machine, int cols, int rows, bool all) {
  if (!form_) choose_form();
  vga_frame(machine, *frame_);
  const bool whole = all || !shown_;
  // The machine says it changed, but the picture may not have (a palette
  // loaded again as it was): then nothing is drawn or sent.
  if (!whole && *frame_ == *shown_frame_) return;
  *shown_frame_ = *frame_;
  std::string out;
  if (whole) out = black_screen(cols, rows, mosaic_colours_ == MosaicColours::direct);
  switch (*form_) {
    case PictureForm::mosaic:
      out += mosaic_->render(*frame_, fit_picture(cols, rows, reported_cell_size()), whole);
      break;
    case PictureForm::kitty: {
      const CellBox box = fit_picture(cols, rows, reported_cell_size());
      out += cursor_to(box.row0, box.col0) + kitty_image(*frame_, box.cols, box.rows);
      break;
    }
    case PictureForm::sixel: {
      // One row short of the bottom: a terminal that scrolls sixel images
      // moves the cursor below the picture's last row, which on the last
      // row of the screen would scroll the whole picture up.
      CellSize cell = reported_cell_size();
      if (cell.width_px <= 0 || cell.height_px <= 0) cell = kUsualCell;
      const CellBox box = fit_picture(cols, rows - 1, cell);
      out += cursor_to(box.row0, box.col0) + sixel_image(*frame_, picture_pixels(box, cell));
      break;
    }
  }
  if (!out.empty()) write_all(out);
  shown_ = true;
}

void PicturePainter::remove() {
  if (!shown_) return;
  if (form_ == PictureForm::kitty) write_all(kKittyDelete);
  shown_ = false;
}

}  // namespace platform::terminal
