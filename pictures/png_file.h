#pragma once
// Pictures as PNG files, indexed (or RGB for art of more than 256 colours),
// so they hold the colours as they are: nothing is quantised or converted
// on the way.
//
// A mode 13h frame: 320 x 200 pixels of 8-bit palette indexes, exactly
// those of video memory, and a palette of the 256 colour registers on the
// 8-bit scale. A picture of text: 4-bit colour numbers and the sixteen text
// colours of text_palette(), or for art of other colours the layout its
// caller gives (write_picture_png).
//
// Each file is replaced whole or not at all (see file_replacement.h),
// without a flush to the disk: a picture is made again from its file at
// any time, and the flush would cost more than the picture itself. The
// name given is the one replaced, a link there included. The writers
// return false and say why in `reason` (as strerror would, "Permission
// denied") when they cannot.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "host/file_replacement.h"
#include "render/pixel_shape.h"
#include "render/text_picture.h"
#include "render/vga_frame.h"

namespace platform {

inline constexpr ReplacementRules kPictureFile = {
    .link = LinkAtName::kReplaced, .flush = Flush::kNone, .sweep = Sweep::kFirstSaveOfProcess};

bool write_png(const std::string& path, const VgaFrame& frame, std::string& reason);

bool write_png(const std::string& path, const TextPicture& picture, std::string& reason);

// How a picture's pixels are kept: colour numbers of a palette of up to 16
// colours (4 bits a pixel) or up to 256 (8 bits), or red, green and blue
// bytes, for art of more colours than that.
enum class PngPixels : uint8_t { Index4, Index8, Rgb };
struct PngLayout {
  PngPixels pixels = PngPixels::Index4;
  std::vector<Rgb8> palette;  // none for Rgb
  // The shape a pixel is to be shown in, in a pHYs chunk of no unit, for
  // art drawn for a monitor whose dots were not square; none for square
  // pixels. The pixels themselves stay one a dot.
  std::optional<PixelAspect> pixel_aspect;
};

// The pixels of picture lines [first_line, first_line + count), a byte a
// pixel (three for Rgb), row after row: drawn into `scratch`, or found
// elsewhere. The writer asks for at most 16 lines at a time, starting at a
// multiple of 16, so what is drawn stays in the processor's cache until it
// is compressed; it may ask from several threads at once.
using PictureLines = std::function<const uint8_t*(int first_line, int count, TextPicture& scratch)>;

// A picture of `width` x `height` pixels from `lines`, drawn and compressed
// a band of rows at a time on several threads.
bool write_picture_png(const std::string& path, int width, int height, const PngLayout& layout,
                       const PictureLines& lines, std::string& reason);

// The picture that draw_text makes of `rows` rows of `cols` cells in
// `font`, drawn and compressed a band of rows at a time: a file of 100,000
// rows needs no picture of a gigabyte in memory. `pixel_aspect` as in
// PngLayout.
bool write_text_png(const std::string& path, std::span<const uint8_t> cells, int cols, int rows,
                    const TextFont& font, const TextLook& look, std::optional<PixelAspect> pixel_aspect,
                    std::string& reason);

}  // namespace platform
