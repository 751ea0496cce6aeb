#pragma once
// The art formats SB reads besides ANSI: which one a file is, the bytes of
// the picture without the SAUCE record, and the decoders of the formats
// that are memory images of the text screen (BIN, XBin, ArtWorx, iCE Draw).
// The stream formats (TundraDraw, PCBoard, Avatar, ASCII) are declared in
// stream_formats.h.
//
// Every decoder takes the file's bytes without the SAUCE record (see
// art_data) and fills `picture` from scratch. It returns false only when
// the bytes are not its format at all (a wrong identifier); a file that
// ends before what its header promises gives what is there, with
// `cut_short` and a one-line `problem`. No decoder reads past `data`.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "formats/sauce.h"
#include "formats/art_picture.h"

namespace formats {

enum class Format { Ansi, Ascii, Bin, XBin, ArtWorx, IceDraw, Tundra, PcBoard, Avatar };

// The bytes of the picture: everything before the SAUCE record and the
// comment block in front of it, and before the single end-of-file byte 26
// that precedes both. Without a record, the whole file: a 26 in BIN, XBin,
// ArtWorx or iCE Draw data is an ordinary character or attribute, so only
// the one right before a record is taken as the end-of-file mark.
std::span<const uint8_t> art_data(std::span<const uint8_t> file, const sauce::Record& record);

// Which format `file` (the whole file, record included) holds: the
// identifier at its start where the format has one, the SAUCE record's
// data and file type, the extension of `name` (a file name or a path), the
// contents, in that order (the table is in detect_format.cpp).
Format detect_format(std::span<const uint8_t> file, const sauce::Record& record, std::string_view name);

// The bytes at a file's start that hold every format's identifier.
inline constexpr std::size_t kFormatHeadBytes = 16;

// The format as far as the file's first kFormatHeadBytes (or all of a
// shorter file), its record and its name tell it, as detect_format tells
// it; nothing when only the contents can, which takes the whole file.
std::optional<Format> format_told_by_head(std::span<const uint8_t> head, const sauce::Record& record,
                                          std::string_view name);

// The columns a text is laid out in: the width its SAUCE record gives
// (sauce::text_width, for ASCII, ANSi and ANSiMation), or the screen's 80
// without one. A width past kMaxWidth is laid out kMaxWidth wide, and
// `problem` says so in one line (empty for every other record): a record
// with a blank-padded number in TInfo1 claims thousands of columns.
struct TextColumns {
  int cols = 80;
  std::string problem;
};
TextColumns text_columns(const sauce::Record& record);

// Decodes `data` (from art_data) as `format`. Format::Ansi gives false:
// SB lays ANSI out itself.
bool decode(Format format, std::span<const uint8_t> data, const sauce::Record& record, ArtPicture& picture);

bool decode_bin(std::span<const uint8_t> data, const sauce::Record& record, ArtPicture& picture);
bool decode_xbin(std::span<const uint8_t> data, const sauce::Record& record, ArtPicture& picture);
bool decode_artworx(std::span<const uint8_t> data, const sauce::Record& record, ArtPicture& picture);
bool decode_icedraw(std::span<const uint8_t> data, const sauce::Record& record, ArtPicture& picture);

}  // namespace formats
