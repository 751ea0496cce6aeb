#include "presenters/terminal/mosaic_picture.h"

#include <chafa.h>
#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace platform::terminal {
namespace {

ChafaCanvasMode canvas_mode(MosaicColours colours) {
  switch (colours) {
    case MosaicColours::direct:
      return CHAFA_CANVAS_MODE_TRUECOLOR;
    case MosaicColours::indexed256:
      // Colours 16 to 255 only: the first sixteen are the user's theme,
      // not fixed colours.
      return CHAFA_CANVAS_MODE_INDEXED_240;
    case MosaicColours::indexed16:
      return CHAFA_CANVAS_MODE_INDEXED_16;
    case MosaicColours::indexed8:
      return CHAFA_CANVAS_MODE_INDEXED_8;
    case MosaicColours::none:
      break;
  }
  return CHAFA_CANVAS_MODE_FGBG;
}

// libchafa shares each picture out among the threads of GLib's pool, as many
// as there are cores unless told otherwise. Four already give a refresh no
// slower than a thread on every core, and each thread more only costs CPU
// time. GLib's pool also keeps no more than two threads waiting between
// pictures: the others would end after every refresh and start again for
// the next, a large part of a refresh's CPU time. The pool's threads wait
// for the next picture (asleep, until GLib's idle time ends them); see
// docs/PERFORMANCE.md.
void share_pictures_among_few_threads() {
  static std::once_flag once;
  std::call_once(once, [] {
    const int threads = static_cast<int>(std::clamp(g_get_num_processors(), 1u, 4u));
    chafa_set_n_threads(threads);
    g_thread_pool_set_max_unused_threads(threads);
  });
}

// The threads of libchafa's pool start with the signal mask of the thread
// whose picture starts them, and stay for later pictures. Started while the
// signals that come from outside are held back, they never take one of
// those, and the program's handlers run on the thread that shows the
// picture, as where no picture was ever drawn (a command's start, for one,
// holds the requests to end back on that thread and counts on no other
// thread taking them). Signals of a fault stay open: they go to the thread
// at fault. Those that came meanwhile arrive when the picture is done.
class OutsideSignalsHeldBack {
 public:
  OutsideSignalsHeldBack() {
    sigset_t outside;
    sigfillset(&outside);
    for (const int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT, SIGSYS}) sigdelset(&outside, fault);
    ::pthread_sigmask(SIG_BLOCK, &outside, &previous_);
  }
  ~OutsideSignalsHeldBack() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
  OutsideSignalsHeldBack(const OutsideSignalsHeldBack&) = delete;
  OutsideSignalsHeldBack& operator=(const OutsideSignalsHeldBack&) = delete;

 private:
  sigset_t previous_;
};

std::string cursor_to(int row0, int col0) {
  return "\x1B[" + std::to_string(row0 + 1) + ";" + std::to_string(col0 + 1) + "H";
}

}  // namespace

// libchafa's objects, reference counted in C; one canvas is kept while the
// box stays the same size.
struct MosaicPicture::Chafa {
  ChafaSymbolMap* symbols = nullptr;
  ChafaTermInfo* term_info = nullptr;
  ChafaCanvas* canvas = nullptr;
  std::vector<uint8_t> rgba = std::vector<uint8_t>(VgaFrame::kWidth * VgaFrame::kHeight * 4);

  ~Chafa() {
    if (canvas != nullptr) chafa_canvas_unref(canvas);
    if (term_info != nullptr) chafa_term_info_unref(term_info);
    if (symbols != nullptr) chafa_symbol_map_unref(symbols);
  }
};

MosaicPicture::MosaicPicture(MosaicColours colours) : chafa_(std::make_unique<Chafa>()), colours_(colours) {
  share_pictures_among_few_threads();
  chafa_->symbols = chafa_symbol_map_new();
  // Whole, half, quarter and eighth blocks: the shapes that a pixel picture
  // breaks into, and that every font with the line-drawing characters has.
  chafa_symbol_map_add_by_tags(chafa_->symbols, static_cast<ChafaSymbolTags>(
                                                    CHAFA_SYMBOL_TAG_BLOCK | CHAFA_SYMBOL_TAG_SPACE));
  // The sequences of a plain xterm (SGR colours, nothing more), whatever the
  // terminal is: libchafa's own detection goes by TERM alone, and the
  // colours allowed are chosen above from the terminal's terminfo entry.
  gchar term[] = "TERM=xterm-256color";
  gchar* environment[] = {term, nullptr};
  chafa_->term_info = chafa_term_db_detect(chafa_term_db_get_default(), environment);
}

MosaicPicture::~MosaicPicture() = default;

std::string MosaicPicture::render(const VgaFrame& frame, const CellBox& box, bool whole) {
  if (box.cols <= 0 || box.rows <= 0) return {};
  const OutsideSignalsHeldBack held_back;
  const bool same_box = chafa_->canvas != nullptr && box.cols == canvas_box_.cols && box.rows == canvas_box_.rows;
  if (!same_box) {
    if (chafa_->canvas != nullptr) chafa_canvas_unref(chafa_->canvas);
    ChafaCanvasConfig* config = chafa_canvas_config_new();
    chafa_canvas_config_set_geometry(config, box.cols, box.rows);
    chafa_canvas_config_set_canvas_mode(config, canvas_mode(colours_));
    chafa_canvas_config_set_symbol_map(config, chafa_->symbols);
    chafa_->canvas = chafa_canvas_new(config);
    chafa_canvas_config_unref(config);
  }
  const bool same_place = same_box && box.row0 == canvas_box_.row0 && box.col0 == canvas_box_.col0;
  canvas_box_ = box;

  frame.to_rgba(chafa_->rgba.data());
  chafa_canvas_draw_all_pixels(chafa_->canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, chafa_->rgba.data(),
                               VgaFrame::kWidth, VgaFrame::kHeight, VgaFrame::kWidth * 4);
  // Without colours the symbols alone are compared, and a mosaic of them
  // is cheap to send whole; with colours, only the changes go out.
  if (whole || !same_place || colours_ == MosaicColours::none) return render_whole(box);
  return render_changes(box);
}

MosaicPicture::Cell MosaicPicture::cell_at(int col, int row) const {
  Cell cell;
  cell.symbol = chafa_canvas_get_char_at(chafa_->canvas, col, row);
  gint foreground = -1, background = -1;
  chafa_canvas_get_raw_colors_at(chafa_->canvas, col, row, &foreground, &background);
  cell.foreground = foreground;
  cell.background = background;
  return cell;
}

std::string MosaicPicture::render_whole(const CellBox& box) {
  GString* printed = chafa_canvas_print(chafa_->canvas, chafa_->term_info);
  // libchafa ends each row with a line feed; a cursor move instead puts
  // every row at the box's left edge, whatever the terminal does with one.
  std::string out;
  out.reserve(printed->len + static_cast<size_t>(box.rows) * 12);
  int row = 0;
  out += cursor_to(box.row0, box.col0);
  for (gsize i = 0; i < printed->len; ++i) {
    const char c = printed->str[i];
    if (c == '\n') {
      out += cursor_to(box.row0 + ++row, box.col0);
      continue;
    }
    out += c;
  }
  out += "\x1B[0m";
  g_string_free(printed, TRUE);
  shown_.resize(static_cast<size_t>(box.cols) * static_cast<size_t>(box.rows));
  for (int r = 0; r < box.rows; ++r)
    for (int col = 0; col < box.cols; ++col) shown_[static_cast<size_t>(r * box.cols + col)] = cell_at(col, r);
  return out;
}

namespace {

// The SGR parameters of one colour, foreground or background, as the
// canvas gives it: packed RGB for true colour, else an index of the
// terminal's palette (the 240 of the cube and greys, or the first 16 or 8).
std::string colour_parameters(int32_t colour, bool foreground, MosaicColours colours) {
  if (colour < 0 || (colours != MosaicColours::direct && colour > 255)) return foreground ? "39" : "49";
  if (colours == MosaicColours::direct) {
    return std::string(foreground ? "38;2;" : "48;2;") + std::to_string((colour >> 16) & 0xFF) + ";" +
           std::to_string((colour >> 8) & 0xFF) + ";" + std::to_string(colour & 0xFF);
  }
  if (colours == MosaicColours::indexed256) return std::string(foreground ? "38;5;" : "48;5;") + std::to_string(colour);
  const int base = foreground ? 30 : 40;
  return std::to_string(colour < 8 ? base + colour : base + 60 + (colour - 8));
}

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::string MosaicPicture::render_changes(const CellBox& box) {
  std::string out;
  Cell pen;  // the colours the terminal writes with now; none set yet
  bool pen_set = false;
  for (int row = 0; row < box.rows; ++row) {
    int next_col = -1;  // where the terminal's cursor stands after the last cell sent
    for (int col = 0; col < box.cols; ++col) {
      const Cell now = cell_at(col, row);
      Cell& before = shown_[static_cast<size_t>(row * box.cols + col)];
      if (now == before) continue;
      before = now;
      if (col != next_col) out += cursor_to(box.row0 + row, box.col0 + col);
      if (!pen_set || now.foreground != pen.foreground || now.background != pen.background) {
        out += "\x1B[0;" + colour_parameters(now.foreground, true, colours_) + ";" +
               colour_parameters(now.background, false, colours_) + "m";
        pen = now;
        pen_set = true;
      }
      append_utf8(out, now.symbol);
      next_col = col + 1;
    }
  }
  if (!out.empty()) out += "\x1B[0m";
  return out;
}

}  // namespace platform::terminal
