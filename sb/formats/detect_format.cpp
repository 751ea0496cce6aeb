// Which format a file is. Four rules, the first that answers decides:
//
//   1. An identifier at the file's start proves its format, whatever the
//      name or the record says: XBin, iCE Draw and TundraDraw begin with
//      one. A record or a name that claims one of these three formats
//      without its identifier is not believed, so such a file is never
//      decoded as noise.
//   2. The SAUCE record's data type and file type (kSauceTypes).
//   3. The name's extension, in any case (kExtensions).
//   4. What the bytes hold (content_format).

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <optional>

#include "sb/formats/formats.h"

namespace sb::formats {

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

struct Extension {
  const char* extension;
  Format format;
  const char* note;
};

constexpr Extension kExtensions[] = {
    {"ANS", Format::Ansi, "ANSI art"},
    {"BIN", Format::Bin, "BIN has no identifier: the name is all it has"},
    {"XB", Format::XBin, "believed only with its identifier"},
    {"ADF", Format::ArtWorx, "no identifier either"},
    {"IDF", Format::IceDraw, "believed only with its identifier"},
    {"TND", Format::Tundra, "believed only with its identifier"},
    {"PCB", Format::PcBoard, "PCBoard's colour-coded text"},
    {"AVT", Format::Avatar, "Avatar/0"},
    {"ASC", Format::Ascii, "text"},
    {"NFO", Format::Ascii, "a release's information file: text"},
    {"DIZ", Format::Ascii, "FILE_ID.DIZ, the BBS's description: text"},
    {"TXT", Format::Ascii, "text"},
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

std::optional<Format> extension_format(std::string_view name) {
  const std::string_view extension = extension_of(name);
  for (const Extension& known : kExtensions) {
    if (extension.size() == std::strlen(known.extension) &&
        strncasecmp(extension.data(), known.extension, extension.size()) == 0)
      return believed(known.format);
  }
  return std::nullopt;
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

// The last rule, for a file nothing else has named: an escape sequence
// makes it ANSI, a PCBoard colour code (@X and two hex digits) PCBoard,
// Avatar's set-attribute command (^V ^A) Avatar. ANSI comes first because
// ANSI art may well hold an @ or a ^V among its glyphs, while colour-coded
// BBS text holds no escape. Anything else is text.
Format content_format(std::span<const uint8_t> bytes) {
  if (holds_pair(bytes, kEsc, '[')) return Format::Ansi;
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
  return content_format(art_data(file, record));
}

}  // namespace sb::formats
