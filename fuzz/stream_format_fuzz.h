#pragma once
// What the stream formats' fuzz targets check of any bytes, besides what
// every decoder must give (art_picture_checks.h): the page is 80 columns
// and at least one row, the file brings no font, palette or iCE colours of
// its own, every cell is of the format's kind (24-bit colours for
// TundraDraw, attributes for the rest), and decoding into a picture that
// held another file gives the same picture as a fresh one.
// libFuzzer's input is an exactly sized heap buffer, so AddressSanitizer
// stops any read past its end.

#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/art_picture_checks.h"
#include "formats/sauce.h"
#include "formats/art_picture.h"
#include "formats/stream_formats.h"

namespace dask_fuzz {

using Decoder = bool (*)(std::span<const uint8_t>, const sauce::Record&, formats::ArtPicture&);

inline void check(const char* target, bool holds, const char* what) {
  if (!holds) fail(target, what);
}

// Decodes `data` into a fresh picture, then with a record asking for iCE
// colours into one that another file's decoder left full.
inline void check_decoder(const char* target, Decoder decode, bool true_colour, const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  sauce::Record ice;
  ice.present = true;
  ice.flags = 0x01;

  formats::ArtPicture fresh;
  const bool taken = decode(bytes, {}, fresh);
  if (!taken) return;
  check_picture(target, fresh);
  check(target, fresh.width == 80 && fresh.rows >= 1, "not a page of 80 columns and at least one row");
  check(target, !fresh.palette && !fresh.font && !fresh.ice_colours, "the picture has what the file cannot carry");
  for (const formats::Cell& cell : fresh.cells)
    check(target, cell.true_colour == true_colour, "a cell of the wrong kind");

  formats::ArtPicture reused;
  reused.width = 160;
  reused.rows = 2;
  reused.cells.assign(320, formats::Cell{'x', 0x1F, !true_colour});
  reused.palette.emplace();
  reused.font.emplace();
  reused.cut_short = true;
  reused.problem = "another file's";
  check(target, decode(bytes, ice, reused), "a decoder changed its mind about the same bytes");
  check(target, reused.ice_colours, "the record's iCE flag is lost");
  check(target,
        reused.cells == fresh.cells && reused.rows == fresh.rows && reused.width == fresh.width &&
            reused.problem == fresh.problem && !reused.palette && !reused.font,
        "a reused picture decodes differently");
}

}  // namespace dask_fuzz
