#pragma once
// What every art format decoder must give under libFuzzer, whatever the
// bytes: a grid of exactly rows * width cells within the limits, a
// problem told exactly when the picture is cut short (on one line), a
// font of 256 or 512 glyphs whose lines are all there, and no glyph
// beyond the font.

#include <cstdio>
#include <cstdlib>

#include "formats/art_picture.h"

namespace dask_fuzz {

[[noreturn]] inline void fail(const char* target, const char* what) {
  std::fprintf(stderr, "%s: %s\n", target, what);
  std::abort();
}

inline void check_picture(const char* target, const formats::ArtPicture& picture) {
  using namespace formats;
  if (picture.width < 0 || picture.width > kMaxWidth) fail(target, "width beyond the limits");
  if (picture.rows < 0 || picture.rows > kMaxRows) fail(target, "rows beyond the limits");
  if (picture.cells.size() != static_cast<size_t>(picture.rows) * static_cast<size_t>(picture.width))
    fail(target, "the cells are not rows * width");
  if (picture.cut_short == picture.problem.empty()) fail(target, "cut short without a problem, or the reverse");
  if (picture.problem.find('\n') != std::string::npos) fail(target, "a problem of more than one line");
  int glyphs = 256;
  if (picture.font) {
    const Font& font = *picture.font;
    if (font.glyphs != 256 && font.glyphs != 512) fail(target, "a font of neither 256 nor 512 glyphs");
    if (font.height < 1 || font.height > 32) fail(target, "a font height the VGA could not load");
    if (font.lines.size() != static_cast<size_t>(font.glyphs) * static_cast<size_t>(font.height))
      fail(target, "the font's lines are not glyphs * height");
    glyphs = font.glyphs;
  }
  for (const Cell& cell : picture.cells)
    if (cell.glyph >= glyphs) fail(target, "a glyph beyond the font");
}

}  // namespace dask_fuzz
