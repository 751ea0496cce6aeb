#pragma once
// Bytes of art files for the format tests, built byte by byte, and the
// decoders run over an exactly sized heap copy, so that the sanitizer
// build catches any read past the end.
//
// The patterns below are also what tools/make_format_samples.py writes;
// formats_samples_test.cpp checks the files it makes against them.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/sauce.h"
#include "formats/sauce_file.h"
#include "formats/art_picture.h"
#include "formats/formats.h"

namespace dask_test {

using Bytes = std::vector<uint8_t>;
using formats::ArtPicture;
using formats::Cell;
using formats::Colour;

inline Bytes bytes_of(std::string_view text) { return Bytes(text.begin(), text.end()); }

inline void append(Bytes& to, const Bytes& more) { to.insert(to.end(), more.begin(), more.end()); }

inline void append16(Bytes& to, int value) {
  to.push_back(static_cast<uint8_t>(value & 0xFF));
  to.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

// The cells of the samples: cell i (row after row) has this glyph and attribute.
inline uint8_t pattern_glyph(int i) { return static_cast<uint8_t>((i * 37 + 11) % 256); }
inline uint8_t pattern_attribute(int i) { return static_cast<uint8_t>((i * 53 + 7) % 256); }

// Character and attribute pairs of cells `first` to `first + count - 1`.
inline Bytes pattern_pairs(int count, int first = 0) {
  Bytes pairs;
  for (int i = first; i < first + count; ++i) {
    pairs.push_back(pattern_glyph(i));
    pairs.push_back(pattern_attribute(i));
  }
  return pairs;
}

// Line `line` of glyph `glyph` of the samples' fonts.
inline uint8_t pattern_font_line(int glyph, int line) { return static_cast<uint8_t>((glyph * 7 + line * 29 + 3) % 256); }

inline Bytes pattern_font(int glyphs, int height) {
  Bytes font;
  for (int glyph = 0; glyph < glyphs; ++glyph)
    for (int line = 0; line < height; ++line) font.push_back(pattern_font_line(glyph, line));
  return font;
}

// Colour k of the samples' 16-colour palettes, as 6-bit values.
inline std::array<uint8_t, 3> pattern_colour(int k) {
  return {static_cast<uint8_t>(k * 4), static_cast<uint8_t>(63 - k * 4), static_cast<uint8_t>((k * 11) % 64)};
}

inline Bytes pattern_palette() {
  Bytes palette;
  for (int k = 0; k < 16; ++k)
    for (uint8_t value : pattern_colour(k)) palette.push_back(value);
  return palette;
}

// Entry e of ArtWorx's 64-entry palette in the samples.
inline std::array<uint8_t, 3> pattern_ega_entry(int e) {
  return {static_cast<uint8_t>(e), static_cast<uint8_t>(63 - e), static_cast<uint8_t>((e * 5) % 64)};
}

inline uint8_t to_8bit(uint8_t six_bits) { return static_cast<uint8_t>((six_bits * 255 + 31) / 63); }

inline Colour colour_of(std::array<uint8_t, 3> six_bits) {
  return Colour{to_8bit(six_bits[0]), to_8bit(six_bits[1]), to_8bit(six_bits[2])};
}

inline Cell cell(int glyph, int attribute) {
  Cell c;
  c.glyph = static_cast<uint16_t>(glyph);
  c.attribute = static_cast<uint8_t>(attribute);
  return c;
}

inline Cell pattern_cell(int i) { return cell(pattern_glyph(i), pattern_attribute(i)); }

// A cell no file byte reached: the end of a row a file left unfinished.
inline Cell blank() { return Cell{}; }

// The XBin header: identifier, width, height, font height, flags.
inline Bytes xbin_header(int width, int height, int font_height, uint8_t flags) {
  Bytes header = bytes_of(std::string_view("XBIN\x1a", 5));
  append16(header, width);
  append16(header, height);
  header.push_back(static_cast<uint8_t>(font_height));
  header.push_back(flags);
  return header;
}

inline Bytes icedraw_header(int right_col0, int bottom_row0, std::string_view version = "1.4") {
  Bytes header{4};
  append(header, bytes_of(version));
  append16(header, 0);
  append16(header, 0);
  append16(header, right_col0);
  append16(header, bottom_row0);
  return header;
}

// What a file's SAUCE record says, as sauce::read_record would give it.
inline sauce::Record record_of(uint8_t data_type, uint8_t file_type, uint8_t flags = 0, uint8_t comment_count = 0) {
  sauce::Record record;
  record.present = true;
  record.data_type = data_type;
  record.file_type = file_type;
  record.flags = flags;
  record.comment_count = comment_count;
  return record;
}

inline const sauce::Record& no_record() {
  static const sauce::Record none;
  return none;
}

// The tail a drawing program appends: the end-of-file byte, `comment_lines`
// lines of comment block, the 128-byte record.
inline Bytes sauce_tail(uint8_t data_type, uint8_t file_type, uint8_t flags = 0, int comment_lines = 0) {
  Bytes tail{26};
  if (comment_lines > 0) {
    append(tail, bytes_of("COMNT"));
    tail.insert(tail.end(), static_cast<size_t>(sauce::kCommentLineBytes * comment_lines), ' ');
  }
  Bytes record = bytes_of("SAUCE00");
  record.resize(sauce::kRecordBytes, 0);
  record[94] = data_type;
  record[95] = file_type;
  record[104] = static_cast<uint8_t>(comment_lines);
  record[105] = flags;
  append(tail, record);
  return tail;
}

// The fields of the record in a file's last 128 bytes that the formats
// use, read the way sauce::read_record reads them.
inline sauce::Record record_in(std::span<const uint8_t> file) {
  sauce::Record record;
  if (file.size() < static_cast<size_t>(sauce::kRecordBytes)) return record;
  const std::span<const uint8_t> tail = file.last(sauce::kRecordBytes);
  if (std::string_view(reinterpret_cast<const char*>(tail.data()), 5) != "SAUCE") return record;
  sauce::Record record_read = record_of(tail[94], tail[95], tail[105], tail[104]);
  for (size_t i = 0; i < 4; ++i)  // TInfo1 to 4, a text's width among them
    record_read.type_info[i] = static_cast<uint16_t>(tail[96 + 2 * i] | tail[97 + 2 * i] << 8);
  return record_read;
}

using Decoder = bool (*)(std::span<const uint8_t>, const sauce::Record&, ArtPicture&);

struct Decoded {
  bool recognised = false;
  ArtPicture picture;
};

// Runs `decoder` over an exactly sized heap copy of `data`.
inline Decoded decode_with(Decoder decoder, const Bytes& data, const sauce::Record& record = no_record()) {
  const Bytes exact(data.begin(), data.end());
  Decoded decoded;
  decoded.recognised = decoder(std::span<const uint8_t>(exact.data(), exact.size()), record, decoded.picture);
  return decoded;
}

inline Bytes first_bytes(const Bytes& data, size_t count) {
  return Bytes(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(count));
}

}  // namespace dask_test
