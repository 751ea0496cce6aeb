#include "presenters/terminal/mosaic_picture.h"

#include <chafa.h>

#include <vector>

namespace platform::terminal {
namespace {

ChafaCanvasMode canvas_mode(MosaicColors colors) {
  switch (colors) {
    case MosaicColors::direct:
      return CHAFA_CANVAS_MODE_TRUECOLOR;
    case MosaicColors::indexed256:
      // Colours 16 to 255 only: the first sixteen are the user's theme,
      // not fixed colours.
      return CHAFA_CANVAS_MODE_INDEXED_240;
    case MosaicColors::indexed16:
      return CHAFA_CANVAS_MODE_INDEXED_16;
    case MosaicColors::indexed8:
      return CHAFA_CANVAS_MODE_INDEXED_8;
    case MosaicColors::none:
      break;
  }
  return CHAFA_CANVAS_MODE_FGBG;
}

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

MosaicPicture::MosaicPicture(MosaicColors colors) : chafa_(std::make_unique<Chafa>()), colors_(colors) {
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

std::string MosaicPicture::render(const VgaFrame& frame, const CellBox& box) {
  if (box.cols <= 0 || box.rows <= 0) return {};
  if (chafa_->canvas == nullptr || !(box.cols == canvas_box_.cols && box.rows == canvas_box_.rows)) {
    if (chafa_->canvas != nullptr) chafa_canvas_unref(chafa_->canvas);
    ChafaCanvasConfig* config = chafa_canvas_config_new();
    chafa_canvas_config_set_geometry(config, box.cols, box.rows);
    chafa_canvas_config_set_canvas_mode(config, canvas_mode(colors_));
    chafa_canvas_config_set_symbol_map(config, chafa_->symbols);
    chafa_->canvas = chafa_canvas_new(config);
    chafa_canvas_config_unref(config);
  }
  canvas_box_ = box;

  frame.to_rgba(chafa_->rgba.data());
  chafa_canvas_draw_all_pixels(chafa_->canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, chafa_->rgba.data(),
                               VgaFrame::kWidth, VgaFrame::kHeight, VgaFrame::kWidth * 4);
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
  return out;
}

}  // namespace platform::terminal
