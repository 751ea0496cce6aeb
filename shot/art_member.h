#pragma once
// Which files of a pack (or a folder) daskview-shot draws when it draws a
// whole pack: the art, as SB would show it as art, and not the pack's other
// files. The rule, in order:
//
//   1. An empty file has nothing to draw, and a pack inside the pack is a
//      pack, not a picture: neither is art.
//   2. A file whose format its identifier, its SAUCE record or its name's
//      extension tells (ANSI, BIN, XBin, ArtWorx, iCE Draw, TundraDraw,
//      PCBoard, Avatar, or ASCII by its record) is art.
//   3. Any other file (FILE_ID.DIZ, .NFO, .ASC, .TXT, a name without an
//      extension) is art when its bytes are text: no NUL byte, and at most
//      one byte in sixteen a control byte other than tab, line feed, form
//      feed, carriage return, escape and the end-of-file byte 26. Programs,
//      pictures and sounds all hold NUL bytes in their headers; text art
//      holds a control byte now and then for its glyph (a heart, an arrow).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "formats/sauce.h"

namespace shot {

// `file` is the file's bytes, record included (as sb::read_art_file reads
// them), `name` its name or path in the pack.
bool is_art(std::span<const uint8_t> file, const sauce::Record& record, std::string_view name);

// Why a file is not art, in a few words ("it is a pack"), or "" for art:
// what the gallery says of each file it leaves out.
std::string why_not_art(std::span<const uint8_t> file, const sauce::Record& record, std::string_view name);

}  // namespace shot
