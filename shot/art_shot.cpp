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
    if (!picture.true_colour_cells) {
      layout_.pixels = platform::PngPixels::Index4;
      layout_.palette.assign(attribute_palette_.begin(), attribute_palette_.end());
      return;
    }
    // Every colour of the picture, numbered in the order met.
    for (const Cell& cell : picture.cells) {
      const CellRgb rgb = rgb_of(cell);
      for (const Rgb8 colour : {rgb.foreground, rgb.background}) {
        if (numbers_.size() > kMostIndexedColours) break;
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
  const ArtPicture& picture_;
  std::array<Rgb8, 16> attribute_palette_;
  platform::PngLayout layout_;
  std::unordered_map<uint32_t, uint8_t> numbers_;
};

platform::TextFont font_of(const ArtPicture& picture, const platform::TextFont& otherwise) {
  if (!picture.font) return otherwise;
  return {picture.font->height, picture.font->glyphs, picture.font->lines};
}

}  // namespace

bool write_art_png(const std::string& path, const ArtPicture& picture, platform::CellWidth cell_width,
                   const platform::TextFont& otherwise, std::optional<platform::PixelAspect> pixel_aspect,
                   bool stretched, std::string& reason) {
  const Colouring colouring(picture);
  const platform::TextFont font = font_of(picture, otherwise);
  platform::TextLook look;
  look.cell_width = cell_width;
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
    const size_t mask_bytes = pixels.size();
    pixels.resize(mask_bytes * kRgbBytes);
    for (size_t i = mask_bytes; i-- > 0;) {
      const int x = static_cast<int>(i % static_cast<size_t>(width));
      const int line = static_cast<int>(i / static_cast<size_t>(width));
      const CellRgb colours = colouring.rgb_of(picture.at(x / cell_dots, first_row0 + line / font.height));
      const Rgb8 colour = pixels[i] != 0 ? colours.foreground : colours.background;
      uint8_t* out = pixels.data() + i * kRgbBytes;
      out[0] = colour.red;
      out[1] = colour.green;
      out[2] = colour.blue;
    }
    return pixels.data() + skipped * kRgbBytes;
  };
  platform::PngLayout layout = colouring.layout();
  layout.pixel_aspect = pixel_aspect;
  const int height = picture.rows * font.height;
  if (!stretched) return platform::write_picture_png(path, width, height, layout, lines, reason);

  // Line y of the stretched picture is line y * 20 / 27 of the drawn one.
  constexpr int kStretchedLines = 27, kDrawnLines = 20;
  const int stretched_height = static_cast<int>(static_cast<long long>(height) * kStretchedLines / kDrawnLines);
  const size_t line_bytes = static_cast<size_t>(width) * (rgb ? kRgbBytes : 1);
  const auto drawn_line = [](int line) {
    return static_cast<int>(static_cast<long long>(line) * kDrawnLines / kStretchedLines);
  };
  const auto stretched_lines = [&](int first_line, int count, platform::TextPicture& scratch) -> const uint8_t* {
    const int first = drawn_line(first_line), last = drawn_line(first_line + count - 1);
    platform::TextPicture drawn;
    const uint8_t* from = lines(first, last - first + 1, drawn);
    std::vector<uint8_t> out(line_bytes * static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
      std::memcpy(out.data() + line_bytes * static_cast<size_t>(i),
                  from + line_bytes * static_cast<size_t>(drawn_line(first_line + i) - first), line_bytes);
    scratch.pixels = std::move(out);
    return scratch.pixels.data();
  };
  return platform::write_picture_png(path, width, stretched_height, layout, stretched_lines, reason);
}

}  // namespace shot
