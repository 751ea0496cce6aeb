#include "sb/picture_page.h"

#include <algorithm>
#include <vector>

#include "platform/text_colors.h"
#include "sb/text_ansi.h"

namespace sb {
namespace {

constexpr uint8_t kBlank = ' ';
constexpr uint8_t kLightGreyOnBlack = 0x07;

int squared_distance(formats::Colour a, platform::DacColor text) {
  const int red = a.red - platform::dac_to_8bit(text.red);
  const int green = a.green - platform::dac_to_8bit(text.green);
  const int blue = a.blue - platform::dac_to_8bit(text.blue);
  return red * red + green * green + blue * blue;
}

}  // namespace

uint8_t nearest_text_colour(formats::Colour colour) {
  uint8_t nearest = 0;
  int best = squared_distance(colour, platform::kTextColors[0]);
  for (uint8_t k = 1; k < platform::kTextColors.size(); ++k) {
    const int distance = squared_distance(colour, platform::kTextColors[k]);
    if (distance < best) {
      best = distance;
      nearest = k;
    }
  }
  return nearest;
}

uint8_t page_attribute(const formats::Cell& cell) {
  if (!cell.true_colour) return cell.attribute;
  // The terminal's 16-colour form of a TundraDraw cell: the page holds PC
  // attributes only, so each 24-bit colour becomes the nearest text colour.
  // Showing the file's exact colours (true colour on the terminal, in the
  // window) is later work.
  return static_cast<uint8_t>(nearest_text_colour(cell.foreground) | nearest_text_colour(cell.background) << 4);
}

void picture_onto_page(const formats::ArtPicture& picture) {
  const int rows = picture.width > 0 ? picture.rows : 0;
  const int cols = rows > 0 ? std::max(kPageCols, picture.width) : kPageCols;
  std::vector<uint8_t> cells(static_cast<size_t>(cols) * static_cast<size_t>(rows) * 2);
  for (int row0 = 0; row0 < rows; ++row0) {
    uint8_t* at = cells.data() + static_cast<size_t>(row0) * static_cast<size_t>(cols) * 2;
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
  set_picture_page(cols, rows, std::move(cells));
}

bool picture_ice_colours(const formats::ArtPicture& picture) {
  return picture.ice_colours ||
         std::any_of(picture.cells.begin(), picture.cells.end(), [](const formats::Cell& c) { return c.true_colour; });
}

}  // namespace sb
