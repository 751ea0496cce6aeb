#pragma once
// The decoders of the formats that are read as a stream of bytes onto a
// page 80 columns wide (an ASCII file's as wide as its record says), the
// way SB lays ANSI out: TundraDraw's 24-bit
// pictures and the BBS text formats PCBoard, Avatar/0 and plain ASCII.
//
// Each takes the file's bytes without its SAUCE record, its comments and
// the end-of-file byte before them, and fills `picture` from scratch. They
// return false only when the bytes cannot be this format at all; a file cut
// inside a code gives what came before it, with `cut_short` and a
// `problem`. Nothing is read past the end of `data`.

#include <cstdint>
#include <span>

#include "formats/sauce.h"
#include "formats/art_picture.h"

namespace formats {

// TundraDraw (.TND): byte 24 and "TUNDRA24", then glyphs and the codes that
// place the cursor and set 24-bit colours. False without that header.
bool decode_tundra(std::span<const uint8_t> data, const sauce::Record& record, ArtPicture& picture);

// PCBoard (.PCB): text with @X colour codes, @CLS@ and @POS:n@. Every
// byte string is such a text.
bool decode_pcboard(std::span<const uint8_t> data, const sauce::Record& record, ArtPicture& picture);

// Avatar/0 (.AVT): text with ^V commands, ^Y repeats and ^L clears. Every
// byte string is such a text.
bool decode_avatar(std::span<const uint8_t> data, const sauce::Record& record, ArtPicture& picture);

// ASCII (.ASC, .NFO, .DIZ, .TXT): the bytes as code page 437 glyphs, light
// grey on black, as many to a row as the record's width (text_columns).
// Every byte string is such a text.
bool decode_ascii(std::span<const uint8_t> data, const sauce::Record& record, ArtPicture& picture);

}  // namespace formats
