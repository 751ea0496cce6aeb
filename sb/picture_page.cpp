#include "sb/picture_page.h"

#include <algorithm>
#include <array>

#include "pc/text_colours.h"
#include "render/vga_frame.h"

namespace sb {
namespace {

constexpr uint8_t kBlank = ' ';
constexpr uint8_t kLightGreyOnBlack = 0x07;

// The 16 text colours on the 8-bit scale of a picture's colours.
constexpr std::array<formats::Colour, 16> kTextColours8 = [] {
  std::array<formats::Colour, 16> colours{};
  for (size_t k = 0; k < colours.size(); ++k) {
    const platform::DacColour c = platform::kTextColours[k];
    colours[k] = {platform::dac_to_8bit(c.red), platform::dac_to_8bit(c.green), platform::dac_to_8bit(c.blue)};
  }
  return colours;
}();

int squared_distance(formats::Colour a, formats::Colour b) {
  const int red = a.red - b.red, green = a.green - b.green, blue = a.blue - b.blue;
  return red * red + green * green + blue * blue;
}

// The text colour nearest to `colour` among the first `Count`, by squared
// distance; the first of equals.
template <size_t Count>
uint8_t nearest_of(formats::Colour colour) {
  uint8_t nearest = 0;
  int best = squared_distance(colour, kTextColours8[0]);
  for (uint8_t k = 1; k < Count; ++k) {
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

namespace {

// The nearest text colours of colours asked for before, by a hash of the
// colour: a 24-bit picture uses a few hundred colours over and over, and
// each search is 16 distances, which were much of the layout of a
// TundraDraw file or of an ANSI file of PabloDraw's colours. Each entry
// holds its colour and which search it answers, so an answer is always the
// search's.
struct NearestEntry {
  uint32_t key = 0;  // red, green and blue in 24 bits, bit 24 for the first 8, plus 1 so that 0 is empty
  uint8_t nearest = 0;
};
std::array<NearestEntry, 4096> nearest_cache;

template <size_t Count>
uint8_t cached_nearest(formats::Colour colour) {
  static_assert(Count == 8 || Count == 16);
  const uint32_t key =
      (uint32_t{colour.red} << 16 | uint32_t{colour.green} << 8 | colour.blue | (Count == 8 ? 1u << 24 : 0)) + 1;
  NearestEntry& entry = nearest_cache[(key * 2654435761u) >> 20];  // the top 12 bits of Knuth's hash
  if (entry.key != key) entry = {key, nearest_of<Count>(colour)};
  return entry.nearest;
}

}  // namespace

uint8_t nearest_text_colour(formats::Colour colour) { return cached_nearest<16>(colour); }
uint8_t nearest_text_background(formats::Colour colour) { return cached_nearest<8>(colour); }
formats::Colour text_colour(int number) { return kTextColours8[static_cast<size_t>(number & 0x0F)]; }

uint8_t page_attribute(const formats::Cell& cell) {
  if (!cell.true_colour) return cell.attribute;
  // The 16-colour form of a TundraDraw cell: the page holds PC attributes
  // only, so each 24-bit colour becomes the nearest text colour (the
  // cell's exact look keeps the colours themselves).
  return static_cast<uint8_t>(nearest_text_colour(cell.foreground) | nearest_text_colour(cell.background) << 4);
}

bool picture_needs_exact_look(const formats::ArtPicture& picture) {
  return (picture.palette && *picture.palette != kTextColours8) ||
         (picture.font && picture.font->glyphs > 256) || picture.true_colour_cells;
}

void exact_row(const formats::ArtPicture& picture, int row0, int first_col0, int count, platform::ExactCell* exact) {
  const std::array<formats::Colour, 16>& palette = palette_of(picture);
  const int background_mask = picture_ice_colours(picture) ? 0x0F : 0x07;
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

void exact_page_row(const Page& page, int row0, int first_col0, int count, bool ice_colours,
                    platform::ExactCell* exact) {
  const uint8_t* cells = page.row(row0) + first_col0 * 2;
  const TrueColours* colours = page.true_colours_row(row0);
  if (colours != nullptr) colours += first_col0;
  const int background_mask = ice_colours ? 0x0F : 0x07;
  for (int i = 0; i < count; ++i, ++exact) {
    const uint8_t glyph = cells[i * 2], attribute = cells[i * 2 + 1];
    if (colours != nullptr && colours[i].set) {
      *exact = {glyph, rgb(colours[i].foreground), rgb(colours[i].background), true};
      continue;
    }
    *exact = {glyph, rgb(kTextColours8[attribute & 0x0F]), rgb(kTextColours8[(attribute >> 4) & background_mask]),
              true};
  }
}

void picture_onto_page(const formats::ArtPicture& picture, Page& page) {
  const bool ice = picture_ice_colours(picture);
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
      const uint8_t foreground = nearest_of<16>(palette[a & 0x0F]);
      const uint8_t background = ice ? nearest_of<16>(palette[(a >> 4) & 0x0F]) : nearest_of<8>(palette[(a >> 4) & 0x07]);
      attribute_shown[a] = static_cast<uint8_t>(foreground | background << 4 | (ice ? 0 : a & 0x80));
    }
  }
  uint8_t* at = page.fill(cols, rows);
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
  return picture.ice_colours || picture.true_colour_cells;
}

}  // namespace sb
