// Avatar/0 (.AVT): the codes Opus-CBCS sent in place of ANSI, one control
// byte and binary operands, in a text laid out as ASCII is (text_page.h):
//
//   ^L (12)            clears the page and sets the colours to 3 (cyan on
//                      black, Avatar's own default), the cursor home
//   ^Y (25) c n        the glyph c, n times (n from 0 to 255); c is drawn as
//                      it is, whatever its code
//   ^V (22) then one of:
//     ^A (1) a         the colours: attribute a with its blink bit cleared,
//                      as Avatar sets blink with ^B alone
//     ^B (2)           blink on (bit 7 of the attribute)
//     ^C (3)           the cursor up a row, stopping at the top
//     ^D (4)           down a row
//     ^E (5)           left a column, stopping at the first
//     ^F (6)           right a column, stopping at the last
//     ^G (7)           clears from the cursor to the end of its row
//     ^H (8) r c       the cursor to row r, column c, 1-based, the rows
//                      counted from the page's top (0 is taken as 1, a
//                      column past 80 as 80)
//   any other byte after ^V is a command of a later Avatar level and is
//   dropped with the ^V.
//
// As in SB's ANSI layout, a colour change keeps a wrap that is due after
// column 80, and every other command cancels it. Before the first ^L or
// ^V^A the text is light grey on black, the console's colours the file was
// shown in. A command cut by the file's end ends the picture there. An ESC
// is a glyph, so "ESC [ ? 33 h" turns nothing on; iCE colours come from the
// SAUCE record's flag alone.

#include <algorithm>

#include "formats/stream_formats.h"
#include "formats/text_page.h"

namespace formats {
namespace {

constexpr uint8_t kClear = 12;    // ^L
constexpr uint8_t kRepeat = 25;   // ^Y
constexpr uint8_t kCommand = 22;  // ^V
constexpr uint8_t kAvatarDefault = 0x03;
constexpr uint8_t kBlinkBit = 0x80;

constexpr uint8_t kSetColours = 1, kBlinkOn = 2, kUp = 3, kDown = 4, kLeft = 5, kRight = 6,
                  kClearToEndOfRow = 7, kMoveTo = 8;

// The bytes a command takes after its first, ^V's included.
size_t operand_bytes(std::span<const uint8_t> rest) {
  switch (rest[0]) {
    case kRepeat: return 2;
    case kCommand:
      if (rest.size() < 2) return 1;
      if (rest[1] == kSetColours) return 2;
      if (rest[1] == kMoveTo) return 3;
      return 1;
    default: return 0;
  }
}

void carry_out_command(TextPage& page, std::span<const uint8_t> command) {
  switch (command[1]) {
    case kSetColours: page.pen.attribute = static_cast<uint8_t>(command[2] & ~kBlinkBit); break;
    case kBlinkOn: page.pen.attribute |= kBlinkBit; break;
    case kUp: move_to(page, page.cursor.row0 - 1, page.cursor.col0); break;
    case kDown: move_to(page, page.cursor.row0 + 1, page.cursor.col0); break;
    case kLeft: move_to(page, page.cursor.row0, page.cursor.col0 - 1); break;
    case kRight: move_to(page, page.cursor.row0, page.cursor.col0 + 1); break;
    case kClearToEndOfRow: erase_to_end_of_row(page); break;
    case kMoveTo: move_to(page, std::max<int>(1, command[2]) - 1, std::max<int>(1, command[3]) - 1); break;
    default: break;
  }
}

}  // namespace

bool decode_avatar(std::span<const uint8_t> data, const sauce::Record& record, ArtPicture& picture) {
  TextPage page = begin_page(picture, record);
  size_t at = 0;
  while (at < data.size() && !page_done(page)) {
    const auto rest = data.subspan(at);
    const size_t length = 1 + operand_bytes(rest);
    if (length > rest.size()) {
      stop_cut_short(page, "the file ends inside an Avatar command");
      break;
    }
    switch (rest[0]) {
      case kClear:
        page.pen.attribute = kAvatarDefault;
        erase_page(page);
        break;
      case kRepeat:
        for (int n = 0; n < rest[2] && !page_done(page); ++n) put_glyph(page, rest[1]);
        break;
      case kCommand: carry_out_command(page, rest.first(length)); break;
      default: put_text(page, rest[0]); break;
    }
    at += length;
  }
  end_page(page);
  return true;
}

}  // namespace formats
