/*
 * Turns a picture of character cells into a PNG and, on request, its top into a thumbnail. The
 * colouring is settled first for the whole picture, as it fixes the pixel layout and so the bytes
 * per pixel in later steps. The writer then asks for bands of lines through nested callbacks: the
 * innermost draws the text rows that cover the band, an outer one may repeat lines to stretch
 * them, and another may keep a copy of the top. The thumbnail is scaled from that copy, so it has
 * to wait until the PNG is written.
 */
#include "shot/art_shot.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "pictures/png_file.h"

namespace shot {
namespace {

using platform::Rgb8;
using formats::ArtPicture;
using formats::Cell;

constexpr size_t kMostIndexedColours = 256;
constexpr size_t kRgbBytes = 3;

// Each channel has its own byte, so different colours never share a key: {1, 2, 3} gives 0x010203.
uint32_t key_of(Rgb8 c) { return static_cast<uint32_t>(c.red) << 16 | static_cast<uint32_t>(c.green) << 8 | c.blue; }

// The colours an attribute's numbers 0 to 15 stand for.
std::array<Rgb8, 16> attribute_palette(const ArtPicture& picture) {
  std::array<Rgb8, 16> palette{};
  for (size_t i = 0; i < palette.size(); ++i)
    palette[i] = picture.palette ? Rgb8{(*picture.palette)[i].red, (*picture.palette)[i].green,
                                        (*picture.palette)[i].blue}
                                 : platform::text_palette()[i];
  return palette;
}

struct Numbers {
  uint8_t foreground, background;
};

// Bit 7 brightens the background with iCE colours; otherwise it blinks,
// and a picture shows the cell in its visible phase.
Numbers attribute_numbers(uint8_t attribute, bool ice_colours) {
  // Attribute 0x9E gives foreground 14, with background 9 under iCE colours and background 1
  // without them.
  return {static_cast<uint8_t>(attribute & 0x0F),
          static_cast<uint8_t>(ice_colours ? attribute >> 4 : (attribute >> 4) & 0x07)};
}

struct CellRgb {
  Rgb8 foreground, background;
};

// How the picture's cells become colour numbers of the PNG, chosen once
// for the whole picture.
class Colouring {
 public:
  explicit Colouring(const ArtPicture& picture)
      : picture_(picture), attribute_palette_(attribute_palette(picture)) {
    // Without true-colour cells the attribute's own numbers serve as the PNG's, so the palette
    // keeps all 16 entries in order, used or not.
    if (!picture.true_colour_cells) {
      layout_.pixels = platform::PngPixels::Index4;
      layout_.palette.assign(attribute_palette_.begin(), attribute_palette_.end());
      return;
    }
    // Every colour of the picture, numbered in the order met.
    for (const Cell& cell : picture.cells) {
      const CellRgb rgb = rgb_of(cell);
      for (const Rgb8 colour : {rgb.foreground, rgb.background}) {
        // The map may reach 257 entries, one past the limit, which is how the test below learns
        // that there are too many. The number of that last entry wraps to 0, but it is never used,
        // because the RGB branch clears the map.
        if (numbers_.size() > kMostIndexedColours) break;
        // A colour met before keeps its first number and adds nothing to the palette, so entry n
        // of the palette is the colour numbered n.
        if (numbers_.try_emplace(key_of(colour), static_cast<uint8_t>(numbers_.size())).second)
          layout_.palette.push_back(colour);
      }
      if (numbers_.size() > kMostIndexedColours) break;
    }
    if (numbers_.size() <= kMostIndexedColours) {
      layout_.pixels = platform::PngPixels::Index8;
    } else {
      layout_.pixels = platform::PngPixels::Rgb;
      layout_.palette.clear();
      numbers_.clear();
    }
  }

  const platform::PngLayout& layout() const { return layout_; }

  // Both the numbering in the constructor and the drawing resolve a cell here. That is why the
  // lookups in drawn() find each colour; a rule changed in just one of the two places would make
  // at() throw.
  CellRgb rgb_of(const Cell& cell) const {
    if (cell.true_colour)
      return {{cell.foreground.red, cell.foreground.green, cell.foreground.blue},
              {cell.background.red, cell.background.green, cell.background.blue}};
    const Numbers numbers = attribute_numbers(cell.attribute, picture_.ice_colours);
    return {attribute_palette_[numbers.foreground], attribute_palette_[numbers.background]};
  }

  // The cell as draw_cells takes it: in RGB pictures its ink is 1 and its
  // paper 0, to be coloured after.
  platform::DrawnCell drawn(const Cell& cell) const {
    switch (layout_.pixels) {
      case platform::PngPixels::Index4: {
        const Numbers numbers = attribute_numbers(cell.attribute, picture_.ice_colours);
        return {cell.glyph, numbers.foreground, numbers.background, false};
      }
      case platform::PngPixels::Index8: {
        const CellRgb rgb = rgb_of(cell);
        return {cell.glyph, numbers_.at(key_of(rgb.foreground)), numbers_.at(key_of(rgb.background)), false};
      }
      case platform::PngPixels::Rgb:
        break;
    }
    return {cell.glyph, 1, 0, false};
  }

 private:
  // Held by reference and read again for each band, so the picture must outlive this object and
  // stay unchanged while the PNG is written.
  const ArtPicture& picture_;
  std::array<Rgb8, 16> attribute_palette_;
  platform::PngLayout layout_;
  std::unordered_map<uint32_t, uint8_t> numbers_;
};

platform::TextFont font_of(const ArtPicture& picture, const platform::TextFont& otherwise) {
  if (!picture.font) return otherwise;
  return {picture.font->height, picture.font->glyphs, picture.font->lines};
}

// The thumbnail of `lines` lines of `width` pixels (colour numbers of
// `palette`, or RGB when it is null): kThumbnailWidth across, each pixel
// the mean of the box of pixels it stands for, as high as the lines scale
// to.
bool write_thumbnail(const std::string& path, const std::vector<uint8_t>& pixels, int width, int lines,
                     const std::vector<Rgb8>* palette, std::string& reason) {
  // 400 lines of 640 pixels become 400 * 320 / 640 = 200 lines. A picture too flat to fill one
  // line still gets one.
  const int out_height = std::clamp(lines * kThumbnailWidth / std::max(width, 1), 1, kThumbnailHeight);
  std::vector<uint8_t> out(static_cast<size_t>(kThumbnailWidth) * static_cast<size_t>(out_height) * kRgbBytes);
  const auto source = [&](int x, int y) -> Rgb8 {
    const size_t at = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
    if (palette != nullptr) {
      const uint8_t number = pixels[at];
      return number < palette->size() ? (*palette)[number] : Rgb8{};
    }
    return {pixels[at * kRgbBytes], pixels[at * kRgbBytes + 1], pixels[at * kRgbBytes + 2]};
  };
  // The box of source pixels [from, to) that output pixel `i` stands for.
  const auto box = [](int i, int source_size, int out_size) {
    // Going from 640 pixels to 320, output pixel 5 takes [10, 12). Going from 160 to 320, pixel 4
    // would get the empty box [2, 2), which the max below widens to [2, 3), so narrow pictures
    // repeat pixels instead of losing them.
    const int from = static_cast<int>(static_cast<int64_t>(i) * source_size / out_size);
    const int to = static_cast<int>(static_cast<int64_t>(i + 1) * source_size / out_size);
    return std::pair{std::min(from, source_size - 1), std::max(to, from + 1)};
  };
  // Where the clamp cut the height, lines beyond what the output height covers at this scale are
  // left out rather than squeezed in. The + 1 makes up for the division rounding down.
  const int source_lines = std::min(lines, out_height * width / kThumbnailWidth + 1);
  for (int y = 0; y < out_height; ++y) {
    const auto [y0, y1] = box(y, source_lines, out_height);
    for (int x = 0; x < kThumbnailWidth; ++x) {
      const auto [x0, x1] = box(x, width, kThumbnailWidth);
      uint32_t sum[3] = {0, 0, 0};
      int count = 0;
      for (int sy = y0; sy < std::min(y1, lines); ++sy)
        for (int sx = x0; sx < std::min(x1, width); ++sx, ++count) {
          const Rgb8 colour = source(sx, sy);
          sum[0] += colour.red;
          sum[1] += colour.green;
          sum[2] += colour.blue;
        }
      uint8_t* pixel = &out[(static_cast<size_t>(y) * kThumbnailWidth + static_cast<size_t>(x)) * kRgbBytes];
      // Adding half the count rounds to the nearest value: 0, 0, 255 and 255 sum to 510, and (510
      // + 2) / 4 is 128, where plain division would give 127.
      for (int c = 0; c < 3; ++c) pixel[c] = static_cast<uint8_t>(count > 0 ? (sum[c] + static_cast<uint32_t>(count) / 2) / static_cast<uint32_t>(count) : 0);
    }
  }
  platform::PngLayout layout;
  layout.pixels = platform::PngPixels::Rgb;
  // The whole thumbnail is in `out` already, so a request is answered with a pointer into it and
  // the scratch picture stays unused.
  const platform::PictureLines rows = [&](int first_line, int, platform::TextPicture&) -> const uint8_t* {
    return out.data() + static_cast<size_t>(first_line) * kThumbnailWidth * kRgbBytes;
  };
  return platform::write_picture_png(path, kThumbnailWidth, out_height, layout, rows, reason);
}

}  // namespace

bool write_art_png(const std::string& path, const ArtPicture& picture, platform::CellWidth cell_width,
                   const platform::TextFont& otherwise, std::optional<platform::PixelAspect> pixel_aspect,
                   bool stretched, std::string& reason, const std::string* thumbnail) {
  const Colouring colouring(picture);
  const platform::TextFont font = font_of(picture, otherwise);
  platform::TextLook look;
  look.cell_width = cell_width;
  // The enumerator's value is the cell's width in dots. The RGB step below divides by it to get
  // from a pixel back to its column.
  const int cell_dots = static_cast<int>(cell_width);
  const int width = picture.width * cell_dots;
  const bool rgb = colouring.layout().pixels == platform::PngPixels::Rgb;

  // The text rows that hold the lines asked for, drawn whole.
  const auto lines = [&](int first_line, int count, platform::TextPicture& scratch) -> const uint8_t* {
    const int first_row0 = first_line / font.height;
    const int row_count = (first_line + count - 1) / font.height - first_row0 + 1;
    std::vector<platform::DrawnCell> drawn(static_cast<size_t>(picture.width) * static_cast<size_t>(row_count));
    for (int row = 0; row < row_count; ++row)
      for (int col0 = 0; col0 < picture.width; ++col0)
        drawn[static_cast<size_t>(row) * static_cast<size_t>(picture.width) + static_cast<size_t>(col0)] =
            colouring.drawn(picture.at(col0, first_row0 + row));
    platform::draw_cells(drawn, picture.width, row_count, font, look, scratch);
    const size_t skipped = static_cast<size_t>(first_line - first_row0 * font.height) * static_cast<size_t>(width);
    if (!rgb) return scratch.pixels.data() + skipped;

    // Ink and paper into the cell's own colours, from the last pixel back,
    // so each pixel's three bytes land where its mask byte has been read.
    std::vector<uint8_t>& pixels = scratch.pixels;
    // Taken before the resize, which triples the buffer: the loop must start at the last mask
    // byte, not at the last byte of the enlarged buffer.
    const size_t mask_bytes = pixels.size();
    pixels.resize(mask_bytes * kRgbBytes);
    for (size_t i = mask_bytes; i-- > 0;) {
      const int x = static_cast<int>(i % static_cast<size_t>(width));
      // Counted from the top of the first drawn row, not from `first_line`. The skipped lines are
      // coloured as well and passed over only in the return value.
      const int line = static_cast<int>(i / static_cast<size_t>(width));
      const CellRgb colours = colouring.rgb_of(picture.at(x / cell_dots, first_row0 + line / font.height));
      const Rgb8 colour = pixels[i] != 0 ? colours.foreground : colours.background;
      uint8_t* out = pixels.data() + i * kRgbBytes;
      out[0] = colour.red;
      out[1] = colour.green;
      out[2] = colour.blue;
    }
    // The address is taken after the resize, which may have moved the buffer.
    return pixels.data() + skipped * kRgbBytes;
  };
  platform::PngLayout layout = colouring.layout();
  layout.pixel_aspect = pixel_aspect;
  const int height = picture.rows * font.height;
  // Stretched, line y of the picture is line y * 20 / 27 of the drawn one.
  constexpr int kStretchedLines = 27, kDrawnLines = 20;
  const int out_height =
      stretched ? static_cast<int>(static_cast<long long>(height) * kStretchedLines / kDrawnLines) : height;
  // Indexed pixels take a whole byte each at this stage, even when the PNG is to be 4-bit.
  const size_t pixel_bytes = rgb ? kRgbBytes : 1;
  const size_t line_bytes = static_cast<size_t>(width) * pixel_bytes;
  const auto drawn_line = [](int line) {
    return static_cast<int>(static_cast<long long>(line) * kDrawnLines / kStretchedLines);
  };
  const platform::PictureLines stretched_lines = [&](int first_line, int count,
                                                     platform::TextPicture& scratch) -> const uint8_t* {
    const int first = drawn_line(first_line), last = drawn_line(first_line + count - 1);
    // The unstretched band gets a picture of its own, because `from` points into it while the
    // copies are made. The result then moves into the caller's scratch, which keeps the returned
    // pointer valid after this local is gone.
    platform::TextPicture drawn;
    const uint8_t* from = lines(first, last - first + 1, drawn);
    std::vector<uint8_t> out(line_bytes * static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
      std::memcpy(out.data() + line_bytes * static_cast<size_t>(i),
                  from + line_bytes * static_cast<size_t>(drawn_line(first_line + i) - first), line_bytes);
    scratch.pixels = std::move(out);
    return scratch.pixels.data();
  };
  const platform::PictureLines shown = stretched ? stretched_lines : platform::PictureLines(lines);
  if (thumbnail == nullptr) return platform::write_picture_png(path, width, out_height, layout, shown, reason);

  // The lines the thumbnail is made of, copied as the writer asks for them
  // (each band its own lines, whatever thread draws it).
  const int top_lines = std::min(out_height, (kThumbnailHeight * width + kThumbnailWidth - 1) / kThumbnailWidth);
  // Sized in full before the writing starts, so a band copies into its own place and the buffer
  // never has to grow.
  std::vector<uint8_t> top(static_cast<size_t>(top_lines) * line_bytes);
  const platform::PictureLines copied = [&](int first_line, int count, platform::TextPicture& scratch) {
    const uint8_t* drawn = shown(first_line, count, scratch);
    if (first_line < top_lines)
      std::copy_n(drawn, static_cast<size_t>(std::min(count, top_lines - first_line)) * line_bytes,
                  top.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(first_line) * line_bytes));
    return drawn;
  };
  // This call is what fills `top`, so the thumbnail must come after it. If it fails, no thumbnail
  // is tried; if the thumbnail fails, the result is false although the PNG has been written.
  if (!platform::write_picture_png(path, width, out_height, layout, copied, reason)) return false;
  return write_thumbnail(*thumbnail, top, width, top_lines, rgb ? nullptr : &layout.palette, reason);
}

}  // namespace shot
