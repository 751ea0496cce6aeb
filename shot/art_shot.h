#pragma once
// daskview-shot's picture of an art file of a format other than ANSI: the
// decoder's cells in the file's own font and palette (or the VGA's), drawn
// by the same draw_cells as every other picture of text.

#include <optional>
#include <string>

#include "render/pixel_shape.h"
#include "render/text_picture.h"
#include "formats/art_picture.h"

namespace shot {

// Writes `picture` to `path` as a PNG: 4-bit indexed when its colours are
// those of a 16-colour palette (the file's or the text colours), else
// 8-bit indexed when it has at most 256 colours, else RGB. It is drawn in
// its own font, or else in `font`; `pixel_aspect` as in platform::PngLayout.
// `stretched`: 27 lines for every 20 (the last ones left out, as ansilove's
// -d does), each line of the picture drawn as often as it falls, so the
// text's colours stay whole: the 4:3 monitor's shape in square pixels.
// False, with `reason`, when it cannot.
//
// With a `thumbnail` path it also writes the gallery's thumbnail there:
// the top of the same picture, its lines taken as they are drawn for the
// PNG, scaled to kThumbnailWidth pixels across (each pixel the mean of the
// pixels it stands for), at most kThumbnailHeight high, in RGB.
bool write_art_png(const std::string& path, const formats::ArtPicture& picture, platform::CellWidth cell_width,
                   const platform::TextFont& font, std::optional<platform::PixelAspect> pixel_aspect,
                   bool stretched, std::string& reason, const std::string* thumbnail = nullptr);

inline constexpr int kThumbnailWidth = 320;
inline constexpr int kThumbnailHeight = 200;

}  // namespace shot
