// Pictures of text as 4-bit indexed PNG files, through libpng's row by row
// writer, so a long file's picture is drawn and compressed a band at a time.

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <new>
#include <vector>

#include "platform/png_file.h"
#include "platform/vga_font.h"
#include "platform/whole_file.h"

namespace platform {
namespace {

constexpr int kBitDepth = 4;  // sixteen colours
// Text rows drawn at once: a band of 80 columns is 160 KB of pixels in
// 8-dot cells, which stays in the processor's cache while it is compressed.
constexpr int kBandRows = 16;
// Pictures of text are long runs of a few colours: the fastest deflate
// level compresses them nearly as well as the best, at a fraction of the
// time, and filters gain little on such rows.
constexpr int kCompressionLevel = 1;

// The rows of a picture, asked for in order, top first.
class PixelRows {
 public:
  virtual ~PixelRows() = default;
  virtual const uint8_t* row(int y) = 0;
};

class WholePicture : public PixelRows {
 public:
  explicit WholePicture(const TextPicture& picture) : picture_(picture) {}
  const uint8_t* row(int y) override {
    return picture_.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(picture_.width);
  }

 private:
  const TextPicture& picture_;
};

// Draws the next band of text rows whenever the encoder reaches it.
class BandsOfCells : public PixelRows {
 public:
  BandsOfCells(std::span<const uint8_t> cells, int cols, int rows, const TextLook& look)
      : cells_(cells), cols_(cols), rows_(rows), look_(look) {}

  const uint8_t* row(int y) override {
    const int text_row0 = y / kGlyphHeight;
    if (band_.pixels.empty() || text_row0 >= band_first_row0_ + kBandRows) draw_band_from(text_row0);
    return band_.pixels.data() +
           static_cast<size_t>(y - band_first_row0_ * kGlyphHeight) * static_cast<size_t>(band_.width);
  }

 private:
  void draw_band_from(int first_row0) {
    const int count = std::min(kBandRows, rows_ - first_row0);
    const size_t row_bytes = static_cast<size_t>(cols_) * kTextCellBytes;
    TextLook look = look_;
    look.cursor_row0 -= first_row0;
    draw_text(cells_.subspan(static_cast<size_t>(first_row0) * row_bytes, static_cast<size_t>(count) * row_bytes),
              cols_, count, look, band_);
    band_first_row0_ = first_row0;
  }

  std::span<const uint8_t> cells_;
  int cols_, rows_;
  TextLook look_;
  TextPicture band_;
  int band_first_row0_ = 0;
};

// What libpng's error callback leaves for the caller.
struct EncodeError {
  char message[128] = "";
};

void on_error(png_structp png, png_const_charp message) {
  auto* error = static_cast<EncodeError*>(png_get_error_ptr(png));
  std::snprintf(error->message, sizeof error->message, "%s", message);
  png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

void append(png_structp png, png_bytep data, size_t length) {
  auto* bytes = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  bool stored = true;
  try {
    bytes->insert(bytes->end(), data, data + length);
  } catch (const std::bad_alloc&) {
    stored = false;
  }
  // Out of the handler first: the error jumps back to encode's setjmp.
  if (!stored) png_error(png, "out of memory");
}

void flush(png_structp) {}

// Everything that lives across the setjmp is set before it and never
// changed after, and this frame owns nothing: a libpng error jumps back to
// the setjmp over it. The rows' source is the caller's.
bool encode(int width, int height, PixelRows& rows, std::vector<uint8_t>& bytes, EncodeError& error) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, on_error, on_warning);
  if (png == nullptr) {
    std::snprintf(error.message, sizeof error.message, "out of memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    if (error.message[0] == '\0') std::snprintf(error.message, sizeof error.message, "out of memory");
    return false;
  }
  png_set_write_fn(png, &bytes, append, flush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), kBitDepth,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color colours[16];
  const auto palette = text_palette();
  for (size_t i = 0; i < palette.size(); ++i) colours[i] = {palette[i].red, palette[i].green, palette[i].blue};
  png_set_PLTE(png, info, colours, static_cast<int>(palette.size()));
  png_set_compression_level(png, kCompressionLevel);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_write_info(png, info);
  png_set_packing(png);  // one colour number a byte in, two a byte out
  for (int y = 0; y < height; ++y) png_write_row(png, rows.row(y));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool write_rows(const std::string& path, int width, int height, PixelRows& rows, std::string& reason) {
  if (width <= 0 || height <= 0) {
    reason = "an empty picture";
    return false;
  }
  std::vector<uint8_t> bytes;
  EncodeError error;
  if (!encode(width, height, rows, bytes, error)) {
    reason = error.message;
    return false;
  }
  return replace_file(path, bytes, reason);
}

}  // namespace

bool write_png(const std::string& path, const TextPicture& picture, std::string& reason) {
  WholePicture rows(picture);
  return write_rows(path, picture.width, picture.height, rows, reason);
}

bool write_text_png(const std::string& path, std::span<const uint8_t> cells, int cols, int rows,
                    const TextLook& look, std::string& reason) {
  if (cols < 0 || rows < 0 || cells.size() < static_cast<size_t>(cols) * static_cast<size_t>(rows) * kTextCellBytes) {
    reason = "fewer cells than the picture's rows and columns";
    return false;
  }
  BandsOfCells bands(cells, cols, rows, look);
  return write_rows(path, cols * static_cast<int>(look.cell_width), rows * kGlyphHeight, bands, reason);
}

}  // namespace platform
