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

}  // namespace

uint8_t nearest_text_colour(formats::Colour colour) {
  uint8_t nearest = 0;
  int best = squared_distance(colour, kTextColours8[0]);
  for (uint8_t k = 1; k < kTextColours8.size(); ++k) {
    const int distance = squared_distance(colour, kTextColours8[k]);
    if (distance < best) {
      best = distance;
      nearest = k;
    }
  }
  return nearest;
}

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

void picture_onto_page(const formats::ArtPicture& picture) {
  const int rows = picture.width > 0 ? picture.rows : 0;
  const int cols = rows > 0 ? std::max(kPageCols, picture.width) : kPageCols;
  uint8_t* at = picture_page(cols, rows);
  for (int row0 = 0; row0 < rows; ++row0) {
    for (int col0 = 0; col0 < picture.width; ++col0) {
      const formats::Cell& cell = picture.at(col0, row0);
      // A 512-glyph font's second half has no code page 437 glyph of its
      // own: the terminal shows the glyph of the same low 8 bits.
      *at++ = static_cast<uint8_t>(cell.glyph & 0xFF);
      *at++ = page_attribute(cell);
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
