// ASCII (.ASC, .NFO, .DIZ, .TXT): no codes at all. Every byte is a glyph of
// code page 437 in light grey on black, as DOS's TYPE showed it, except the
// few controls a text file's lines are made of (CR, LF, TAB, BS) and
// byte 26, which ends the text. An ESC is the arrow glyph the PC's font has
// for it: a text file sets no colours, so "ESC [ ? 33 h" in one is shown as
// the six glyphs it is and turns nothing on; iCE colours come only from the
// SAUCE record's flag (and change nothing, as every cell is light grey on
// black).
//
// The page is as wide as the SAUCE record of an ASCII file says (TInfo1),
// as an ANSI file's is: a text drawn 132 columns wide keeps its lines
// whole. Without a width, 80.

#include "formats/formats.h"
#include "formats/stream_formats.h"
#include "formats/text_page.h"

namespace formats {

bool decode_ascii(std::span<const uint8_t> data, const sauce::Record& record, ArtPicture& picture) {
  const TextColumns columns = text_columns(record);
  TextPage page = begin_page(picture, record, columns.cols);
  if (!columns.problem.empty()) tell_problem(page, columns.problem);
  for (size_t at = 0; at < data.size() && !page_done(page); ++at) put_text(page, data[at]);
  end_page(page);
  return true;
}

}  // namespace formats
