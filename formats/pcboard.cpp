// PCBoard (.PCB): the text of a PCBoard BBS screen, with the board's
// @-codes in it. The text is laid out as ASCII is (text_page.h); the codes
// read here are:
//
//   @X bf     colours: b and f are hex digits, the background and
//             foreground of a PC text attribute (X and the digits in
//             either case), so @X1F is bright white on blue; a
//             background of 8 to F sets bit 7 (blink, or a bright
//             background with iCE colours)
//   @CLS@     clears the page in the current colours, the cursor home
//   @POS:n@   the cursor to column n (1-based, decimal) of its row; 0 is
//             taken as 1 and columns past 80 as 80
//
// Any other @ is text, shown as the glyph it is ("@" in an address, "@X"
// without two hex digits). A file that ends inside what can only be one of
// the codes ("@X1", "@CL", "@POS:12") ends there, cut short; the @ and what
// follows it are not shown. A lone @ as the last byte is text. The codes
// are PCBoard's only: an ESC is a glyph, so "ESC [ ? 33 h" turns nothing on
// and iCE colours come from the SAUCE record's flag alone.

#include <algorithm>
#include <string_view>

#include "formats/stream_formats.h"
#include "formats/text_page.h"

namespace formats {
namespace {

constexpr uint8_t kCodeStart = '@';
constexpr int kColumnCeiling = 9999;  // more digits keep the number here

enum class Code : uint8_t { Colour, Clear, Position };
enum class Match : uint8_t { Whole, NotACode, CutByTheEnd };

struct Reading {
  Match match = Match::NotACode;
  Code code = Code::Colour;
  size_t length = 0;  // bytes of the whole code, '@' included
};

int hex_value(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool is_digit(uint8_t c) { return c >= '0' && c <= '9'; }

// Each form is matched byte by byte from the '@' of `rest`; the file ending
// before a byte that could still fit means the code was cut.
Reading read_colour(std::span<const uint8_t> rest) {
  constexpr size_t kLength = 4;  // @ X b f
  for (size_t i = 2; i < kLength; ++i) {
    if (i >= rest.size()) return {Match::CutByTheEnd};
    if (hex_value(rest[i]) < 0) return {Match::NotACode};
  }
  return {Match::Whole, Code::Colour, kLength};
}

Reading read_clear(std::span<const uint8_t> rest) {
  constexpr std::string_view kWord = "@CLS@";
  for (size_t i = 2; i < kWord.size(); ++i) {
    if (i >= rest.size()) return {Match::CutByTheEnd};
    if (rest[i] != static_cast<uint8_t>(kWord[i])) return {Match::NotACode};
  }
  return {Match::Whole, Code::Clear, kWord.size()};
}

// @POS: then at least one digit, then @.
Reading read_position(std::span<const uint8_t> rest) {
  constexpr std::string_view kHead = "@POS:";
  for (size_t i = 2; i < kHead.size(); ++i) {
    if (i >= rest.size()) return {Match::CutByTheEnd};
    if (rest[i] != static_cast<uint8_t>(kHead[i])) return {Match::NotACode};
  }
  size_t at = kHead.size();
  while (at < rest.size() && is_digit(rest[at])) ++at;
  if (at == rest.size()) return {Match::CutByTheEnd};
  if (at == kHead.size() || rest[at] != kCodeStart) return {Match::NotACode};
  return {Match::Whole, Code::Position, at + 1};
}

// `rest` starts at an '@'; a lone '@' as the file's last byte is text.
Reading read_code(std::span<const uint8_t> rest) {
  if (rest.size() < 2) return {Match::NotACode};
  switch (rest[1]) {
    case 'X':
    case 'x': return read_colour(rest);
    case 'C': return read_clear(rest);
    case 'P': return read_position(rest);
    default: return {Match::NotACode};
  }
}

int column_of(std::span<const uint8_t> code) {
  int n = 0;
  for (const uint8_t c : code)
    if (is_digit(c)) n = std::min(kColumnCeiling, n * 10 + (c - '0'));
  return n;
}

void carry_out(TextPage& page, Code code, std::span<const uint8_t> bytes) {
  switch (code) {
    case Code::Colour:
      page.pen.attribute = static_cast<uint8_t>(hex_value(bytes[2]) << 4 | hex_value(bytes[3]));
      break;
    case Code::Clear: erase_page(page); break;
    case Code::Position: move_to(page, page.cursor.row0, std::max(1, column_of(bytes)) - 1); break;
  }
}

}  // namespace

bool decode_pcboard(std::span<const uint8_t> data, const sauce::Record& record, ArtPicture& picture) {
  TextPage page = begin_page(picture, record);
  size_t at = 0;
  while (at < data.size() && !page_done(page)) {
    if (data[at] != kCodeStart) {
      put_text(page, data[at++]);
      continue;
    }
    const auto rest = data.subspan(at);
    const Reading reading = read_code(rest);
    switch (reading.match) {
      case Match::Whole:
        carry_out(page, reading.code, rest.first(reading.length));
        at += reading.length;
        break;
      case Match::NotACode: put_glyph(page, data[at++]); break;
      case Match::CutByTheEnd: stop_cut_short(page, "the file ends inside a PCBoard @ code"); break;
    }
  }
  end_page(page);
  return true;
}

}  // namespace formats
