#include "sb/picture_page.h"

#include <algorithm>
#include <array>

#include "platform/text_colors.h"
#include "sb/text_ansi.h"

namespace sb {
namespace {

constexpr uint8_t kBlank = ' ';
constexpr uint8_t kLightGreyOnBlack = 0x07;

// The 16 text colours on the 8-bit scale of a picture's colours.
constexpr std::array<formats::Colour, 16> kTextColours8 = [] {
  std::array<formats::Colour, 16> colours{};
  for (size_t k = 0; k < colours.size(); ++k) {
    const platform::DacColor c = platform::kTextColors[k];
    colours[k] = {platform::dac_to_8bit(c.red), platform::dac_to_8bit(c.green), platform::dac_to_8bit(c.blue)};
  }
  return colours;
}();

int squared_distance(formats::Colour a, formats::Colour b) {
  const int red = a.red - b.red, green = a.green - b.green, blue = a.blue - b.blue;
  return red * red + green * green + blue * blue;
}

// The text colour nearest to `colour` among the first `count`.
uint8_t nearest_of(formats::Colour colour, size_t count) {
  uint8_t nearest = 0;
  int best = squared_distance(colour, kTextColours8[0]);
  for (uint8_t k = 1; k < count; ++k) {
    const int distance = squared_distance(colour, kTextColours8[k]);
    if (distance < best) {
      best = distance;
      nearest = k;
    }
  }
  return nearest;
}

const std::array<formats::Colour, 16>& palette_of(const formats::ArtPicture& picture) {
  return picture.palette ? *picture.palette : kTextColours8;
}

platform::Rgb8 rgb(formats::Colour colour) { return {colour.red, colour.green, colour.blue}; }

}  // namespace

uint8_t nearest_text_colour(formats::Colour colour) { return nearest_of(colour, kTextColours8.size()); }

namespace {

// The nearest text colours of the colours last asked for: a drawing keeps
// its colours for stretches of cells, and each search is 16 distances.
struct {
  formats::Colour foreground{}, background{};           // black, whose nearest is 0
  uint8_t nearest_foreground = 0, nearest_background = 0;
} remembered = {};

uint8_t nearest_remembered(formats::Colour colour, formats::Colour& last, uint8_t& last_nearest) {
  if (!(colour == last)) {
    last = colour;
    last_nearest = nearest_text_colour(colour);
  }
  return last_nearest;
}

}  // namespace

uint8_t page_attribute(const formats::Cell& cell) {
  if (!cell.true_colour) return cell.attribute;
  // The terminal's 16-colour form of a TundraDraw cell: the page holds PC
  // attributes only, so each 24-bit colour becomes the nearest text colour.
  // Showing the file's exact colours (true colour on the terminal, in the
  // window) is later work.
  return static_cast<uint8_t>(nearest_remembered(cell.foreground, remembered.foreground, remembered.nearest_foreground) |
      nearest_remembered(cell.background, remembered.background, remembered.nearest_background) << 4);
}

bool picture_needs_exact_look(const formats::ArtPicture& picture) {
  return (picture.palette && *picture.palette != kTextColours8) ||
         (picture.font && picture.font->glyphs > 256) ||
         std::any_of(picture.cells.begin(), picture.cells.end(), [](const formats::Cell& c) { return c.true_colour; });
}

void exact_row(const formats::ArtPicture& picture, bool ice, int row0, int first_col0, int count,
               platform::ExactCell* exact) {
  const std::array<formats::Colour, 16>& palette = palette_of(picture);
  const int background_mask = ice ? 0x0F : 0x07;
  for (int col0 = first_col0; col0 < first_col0 + count; ++col0, ++exact) {
    if (col0 >= picture.width || row0 >= picture.rows) {
      *exact = {kBlank, rgb(kTextColours8[kLightGreyOnBlack]), rgb(kTextColours8[0]), true};
      continue;
    }
    const formats::Cell& cell = picture.at(col0, row0);
    if (cell.true_colour) {
      *exact = {cell.glyph, rgb(cell.foreground), rgb(cell.background), true};
      continue;
    }
    *exact = {cell.glyph, rgb(palette[cell.attribute & 0x0F]), rgb(palette[(cell.attribute >> 4) & background_mask]),
              true};
  }
}

void picture_onto_page(const formats::ArtPicture& picture, bool ice) {
  const int rows = picture.width > 0 ? picture.rows : 0;
  const int cols = rows > 0 ? std::max(kPageCols, picture.width) : kPageCols;
  // A palette of the file's own: each of its colours shows as the nearest
  // text colour, a background that blinks as the nearest of the eight it
  // can be.
  std::array<uint8_t, 256> attribute_shown{};
  for (size_t a = 0; a < attribute_shown.size(); ++a) attribute_shown[a] = static_cast<uint8_t>(a);
  if (picture.palette) {
    const std::array<formats::Colour, 16>& palette = *picture.palette;
    for (size_t a = 0; a < attribute_shown.size(); ++a) {
      const uint8_t foreground = nearest_of(palette[a & 0x0F], 16);
      const uint8_t background =
          ice ? nearest_of(palette[(a >> 4) & 0x0F], 16) : nearest_of(palette[(a >> 4) & 0x07], 8);
      attribute_shown[a] = static_cast<uint8_t>(foreground | background << 4 | (ice ? 0 : a & 0x80));
    }
  }
  uint8_t* at = picture_page(cols, rows);
  for (int row0 = 0; row0 < rows; ++row0) {
    for (int col0 = 0; col0 < picture.width; ++col0) {
      const formats::Cell& cell = picture.at(col0, row0);
      // A 512-glyph font's second half has no code page 437 glyph of its
      // own: the terminal shows the glyph of the same low 8 bits.
      *at++ = static_cast<uint8_t>(cell.glyph & 0xFF);
      *at++ = cell.true_colour ? page_attribute(cell) : attribute_shown[cell.attribute];
    }
    for (int col0 = picture.width; col0 < cols; ++col0) {
      *at++ = kBlank;
      *at++ = kLightGreyOnBlack;
    }
  }
}

bool picture_ice_colours(const formats::ArtPicture& picture) {
  return picture.ice_colours ||
         std::any_of(picture.cells.begin(), picture.cells.end(), [](const formats::Cell& c) { return c.true_colour; });
}

}  // namespace sb
