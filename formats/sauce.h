#pragma once
// SAUCE, the record that drawing programs append to an art file: 128 bytes
// at the very end, "SAUCE" and version "00", then title 35, author 20,
// group 20, date 8 ("CCYYMMDD"), file size 4 (little-endian), data type 1,
// file type 1, four type values of 2 bytes each, the comment count 1, flags
// 1 and a type name of 22. A comment block of "COMNT" and 64 bytes a line
// may stand right before it; an end-of-file byte 26 usually precedes both,
// so DOS's TYPE never showed them.
//
// These are pure functions over a file's bytes, for the whole program: the
// catalogue takes its title and author as it always has, SB shows every
// field, daskview-shot writes them on its index page. sauce_file.h reads
// the bytes they need through the program's DOS file services.

#include <cstdint>
#include <span>

namespace sauce {

inline constexpr int kRecordBytes = 128;
inline constexpr int kCommentLineBytes = 64;
inline constexpr int kMaxCommentLines = 255;  // the count is one byte

// Field texts end in a NUL; their bytes are kept as they stand in the file
// (code page 437, trailing blanks included).
struct Record {
  bool present = false;  // the last 128 bytes start with "SAUCE" in any case
  uint8_t bytes[kRecordBytes] = {};  // the record as read, for the catalogue's reads
  char title[36] = {};
  char author[21] = {};
  char group[21] = {};
  char date[9] = {};
  uint32_t file_size = 0;
  uint8_t data_type = 0;
  uint8_t file_type = 0;
  uint16_t type_info[4] = {};
  uint8_t comment_count = 0;
  uint8_t flags = 0;
  char type_name[23] = {};
};

// Bit 0 of the flags of a character file: the picture wants the sixteen
// background colours (iCE colours) instead of blinking foregrounds.
inline bool ice_colours(const Record& record) { return (record.flags & 0x01) != 0; }

// Bits 1 and 2 of the flags: the cell width the picture was drawn for, 8
// dots (01) or the VGA's 9 (10); 00 and 11 say nothing.
enum class LetterSpacing : uint8_t { Unsaid, Eight, Nine };
inline LetterSpacing letter_spacing(const Record& record) {
  switch ((record.flags >> 1) & 0x03) {
    case 1: return LetterSpacing::Eight;
    case 2: return LetterSpacing::Nine;
    default: return LetterSpacing::Unsaid;
  }
}

// Bits 3 and 4 of the flags: the pixels the picture was drawn for. 01: a
// legacy device's, not square: the text mode's 640 or 720 dots by 350 or
// 400 lines filled a 4:3 monitor, so each dot stood taller than wide. 10:
// square pixels. 00 and 11 say nothing.
enum class AspectRatio : uint8_t { Unsaid, Legacy, Square };
inline AspectRatio aspect_ratio(const Record& record) {
  switch ((record.flags >> 3) & 0x03) {
    case 1: return AspectRatio::Legacy;
    case 2: return AspectRatio::Square;
    default: return AspectRatio::Unsaid;
  }
}

// The width a character file of text (ASCII, ANSI, ANSiMation) was drawn
// for, as its TInfo1 gives it: 0 when it gives none, as most such files'
// records do, which means the screen's 80.
inline int text_width(const Record& record) {
  constexpr uint8_t kCharacter = 1, kAnsiMation = 2;
  if (!record.present || record.data_type != kCharacter || record.file_type > kAnsiMation) return 0;
  return record.type_info[0];
}

// The record in the last 128 of `last_bytes` (a file's end, or the whole
// file). Fewer than 128 bytes, or 128 that do not start with the
// identifier, hold none: `present` stays false.
Record parse_record(std::span<const uint8_t> last_bytes);

// The title and author as the catalogue lists them: line reads from the
// record's seventh byte, 35 and then 20 bytes, so a line feed in the title
// ends it there (the line feed kept) and the author starts right after it.
// Each read stores its bytes and a NUL over the start of the buffer and
// leaves the rest as it was. Nothing is stored when there is no record.
void read_listed_fields(const Record& record, char (&desc)[36], char (&name)[21]);

struct Comments {
  int lines = 0;  // 0 when the record counts none or the block is missing
  char line[kMaxCommentLines][kCommentLineBytes + 1] = {};
};

// How many bytes before the record the comment block that `record`
// announces takes ("COMNT" and 64 a line); 0 when it announces none.
int comment_block_bytes(const Record& record);

// The comments from `block`, the comment_block_bytes(record) bytes that
// stand right before the record (fewer when the file is shorter).
void parse_comments(std::span<const uint8_t> block, const Record& record, Comments& comments);

// "Character", "Bitmap", ... for the data type, and for character files the
// file type ("ANSi", "ASCII", ...); "unknown" for numbers beyond the list.
const char* data_type_name(uint8_t data_type);
const char* file_type_name(uint8_t data_type, uint8_t file_type);

}  // namespace sauce
