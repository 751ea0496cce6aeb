// Which format a file is. Four rules, the first that answers decides:
//
//   1. An identifier at the file's start proves its format, whatever the
//      name or the record says: XBin, iCE Draw and TundraDraw begin with
//      one. A record or a name that claims one of these three formats
//      without its identifier is not believed, so such a file is never
//      decoded as noise.
//   2. The SAUCE record's data type and file type (kSauceTypes).
//   3. The name's extension, in any case (kExtensions). The names of
//      text (.ASC, .NFO, .DIZ, .TXT) say text unless the art holds an
//      escape sequence: release groups and BBS tools gave many ANSI files
//      these names, and as text they would show every sequence as an
//      arrow and its parameters. Such a name needs the contents to tell.
//   4. What the bytes hold (content_format).

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <optional>

#include "formats/formats.h"

namespace formats {

namespace {

constexpr uint8_t kEsc = 27;
constexpr uint8_t kCtrlV = 22;  // Avatar's command byte
constexpr uint8_t kAvatarSetAttribute = 1;

struct Identifier {
  Format format;
  std::string_view bytes;
  const char* note;
};

constexpr Identifier kIdentifiers[] = {
    {Format::XBin, std::string_view("XBIN\x1a", 5), "\"XBIN\" and the end-of-file byte"},
    {Format::IceDraw, std::string_view("\x04" "1.4", 4), "byte 4 and the version iCE Draw wrote last"},
    {Format::IceDraw, std::string_view("\x04" "1.3", 4), "the version before it"},
    {Format::Tundra, std::string_view("\x18" "TUNDRA24", 9), "the version byte 24 and the name"},
};

constexpr int kAnyFileType = -1;

struct SauceType {
  uint8_t data_type;
  int file_type;
  Format format;
  const char* note;
};

// SAUCE has no type of its own for ArtWorx or iCE Draw pictures: their
// records say None (0), which tells nothing, so the name decides. RIPscrip
// (Character, 3) is vector graphics SB does not draw; the name decides too.
//
// A record of ASCII is believed as it stands, escape sequences and all,
// unlike a text file's name: the record was written by the editor that
// saved the file, which had ANSi to say for ANSI, while a name is only a
// habit of whoever uploaded the file. A text that shows escape sequences
// (a terminal's manual, say) keeps its record's word.
constexpr SauceType kSauceTypes[] = {
    {1, 0, Format::Ascii, "Character, ASCII: text as it stands"},
    {1, 1, Format::Ansi, "Character, ANSi"},
    {1, 2, Format::Ansi, "Character, ANSiMation: ANSI whose cursor moves animate it, laid out as ANSI"},
    {1, 4, Format::PcBoard, "Character, PCBoard: @X colour codes"},
    {1, 5, Format::Avatar, "Character, Avatar"},
    {1, 6, Format::Ascii, "Character, HTML: shown as the text it is"},
    {1, 7, Format::Ascii, "Character, Source: program text"},
    {1, 8, Format::Tundra, "Character, TundraDraw: believed only with its identifier"},
    {5, kAnyFileType, Format::Bin, "Binary text: BIN, its file type giving the width"},
    {6, kAnyFileType, Format::XBin, "XBin: believed only with its identifier"},
};

// What a name's extension tells: its format, or for the names of text,
// text unless the art holds an escape sequence.
enum class Told { Format, TextOrAnsi };

struct Extension {
  const char* extension;
  Format format;
  Told told;
  const char* note;
};

constexpr Extension kExtensions[] = {
    {"ANS", Format::Ansi, Told::Format, "ANSI art"},
    {"BIN", Format::Bin, Told::Format, "BIN has no identifier: the name is all it has"},
    {"XB", Format::XBin, Told::Format, "believed only with its identifier"},
    {"ADF", Format::ArtWorx, Told::Format, "no identifier either"},
    {"IDF", Format::IceDraw, Told::Format, "believed only with its identifier"},
    {"TND", Format::Tundra, Told::Format, "believed only with its identifier"},
    {"PCB", Format::PcBoard, Told::Format, "PCBoard's colour-coded text"},
    {"AVT", Format::Avatar, Told::Format, "Avatar/0"},
    {"ASC", Format::Ascii, Told::TextOrAnsi, "text"},
    {"NFO", Format::Ascii, Told::TextOrAnsi, "a release's information file: text"},
    {"DIZ", Format::Ascii, Told::TextOrAnsi, "FILE_ID.DIZ, the BBS's description: text"},
    {"TXT", Format::Ascii, Told::TextOrAnsi, "text"},
};

bool has_identifier(Format format) {
  return std::any_of(std::begin(kIdentifiers), std::end(kIdentifiers),
                     [format](const Identifier& id) { return id.format == format; });
}

std::optional<Format> identified_format(std::span<const uint8_t> file) {
  for (const Identifier& id : kIdentifiers) {
    if (file.size() >= id.bytes.size() && std::memcmp(file.data(), id.bytes.data(), id.bytes.size()) == 0)
      return id.format;
  }
  return std::nullopt;
}

// A claim about a format with an identifier is taken only with the
// identifier, and then rule 1 has answered already.
std::optional<Format> believed(Format claimed) {
  if (has_identifier(claimed)) return std::nullopt;
  return claimed;
}

std::optional<Format> sauce_format(const sauce::Record& record) {
  if (!record.present) return std::nullopt;
  for (const SauceType& type : kSauceTypes) {
    if (type.data_type == record.data_type && (type.file_type == kAnyFileType || type.file_type == record.file_type))
      return believed(type.format);
  }
  return std::nullopt;
}

std::string_view extension_of(std::string_view name) {
  const size_t slash = name.find_last_of('/');
  if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
  const size_t dot = name.find_last_of('.');
  if (dot == std::string_view::npos) return {};
  return name.substr(dot + 1);
}

const Extension* known_extension(std::string_view name) {
  const std::string_view extension = extension_of(name);
  for (const Extension& known : kExtensions) {
    if (extension.size() == std::strlen(known.extension) &&
        strncasecmp(extension.data(), known.extension, extension.size()) == 0)
      return &known;
  }
  return nullptr;
}

// The format that the name tells without the contents.
std::optional<Format> extension_format(std::string_view name) {
  const Extension* known = known_extension(name);
  if (known == nullptr || known->told == Told::TextOrAnsi) return std::nullopt;
  return believed(known->format);
}

bool named_as_text(std::string_view name) {
  const Extension* known = known_extension(name);
  return known != nullptr && known->told == Told::TextOrAnsi;
}

bool is_hex_digit(uint8_t byte) {
  return (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'F') || (byte >= 'a' && byte <= 'f');
}

bool holds_pair(std::span<const uint8_t> bytes, uint8_t first, uint8_t second) {
  for (size_t at = 0; at + 1 < bytes.size(); ++at) {
    const void* found = std::memchr(bytes.data() + at, first, bytes.size() - at - 1);
    if (found == nullptr) return false;
    at = static_cast<size_t>(static_cast<const uint8_t*>(found) - bytes.data());
    if (bytes[at + 1] == second) return true;
  }
  return false;
}

bool holds_pcboard_code(std::span<const uint8_t> bytes) {
  for (size_t at = 0; at + 3 < bytes.size(); ++at) {
    if (bytes[at] == '@' && (bytes[at + 1] == 'X' || bytes[at + 1] == 'x') && is_hex_digit(bytes[at + 2]) &&
        is_hex_digit(bytes[at + 3]))
      return true;
  }
  return false;
}

// ESC and "[" side by side, anywhere in the art: the start of every
// sequence that ANSI art uses (colours, cursor moves, clearing). ESC alone,
// or before another byte, is a glyph of text as often as not.
bool holds_escape_sequence(std::span<const uint8_t> art) { return holds_pair(art, kEsc, '['); }

// The last rule, for a file nothing else has named: an escape sequence
// makes it ANSI, a PCBoard colour code (@X and two hex digits) PCBoard,
// Avatar's set-attribute command (^V ^A) Avatar. ANSI comes first because
// ANSI art may well hold an @ or a ^V among its glyphs, while colour-coded
// BBS text holds no escape. Anything else is text.
Format content_format(std::span<const uint8_t> bytes) {
  if (holds_escape_sequence(bytes)) return Format::Ansi;
  if (holds_pcboard_code(bytes)) return Format::PcBoard;
  if (holds_pair(bytes, kCtrlV, kAvatarSetAttribute)) return Format::Avatar;
  return Format::Ascii;
}

}  // namespace

std::optional<Format> format_told_by_head(std::span<const uint8_t> head, const sauce::Record& record,
                                          std::string_view name) {
  static_assert(std::all_of(std::begin(kIdentifiers), std::end(kIdentifiers),
                            [](const Identifier& id) { return id.bytes.size() <= kFormatHeadBytes; }),
                "every identifier fits in the head");
  if (const std::optional<Format> format = identified_format(head)) return *format;
  if (const std::optional<Format> format = sauce_format(record)) return *format;
  return extension_format(name);
}

Format detect_format(std::span<const uint8_t> file, const sauce::Record& record, std::string_view name) {
  if (const std::optional<Format> format = format_told_by_head(file.first(std::min(file.size(), kFormatHeadBytes)),
                                                               record, name))
    return *format;
  const std::span<const uint8_t> art = art_data(file, record);
  // Only the escape sequence is looked for in a text file's name: an @X or
  // a ^V in a release's information file is text.
  if (named_as_text(name)) return holds_escape_sequence(art) ? Format::Ansi : Format::Ascii;
  return content_format(art);
}

}  // namespace formats
