#include "host/visible_text.h"

#include <cstddef>
#include <cstdint>

namespace platform {
namespace {

bool continuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

// The length of the well-formed UTF-8 sequence at the start of `text`, or 0.
// Overlong forms, surrogates and code points past U+10FFFF are not well
// formed: a terminal's decoder may take them for anything, a control too.
std::size_t sequence_length(std::string_view text) {
  const auto byte = [&text](std::size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  uint8_t second_low = 0x80, second_high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) second_low = 0xA0;  // below: overlong
    if (lead == 0xED) second_high = 0x9F;  // above: surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) second_low = 0x90;  // below: overlong
    if (lead == 0xF4) second_high = 0x8F;  // above: past U+10FFFF
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  if (byte(1) < second_low || byte(1) > second_high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if (!continuation(byte(i))) return 0;
  return length;
}

void append_escaped(std::string& out, uint8_t byte) {
  constexpr char kHex[] = "0123456789abcdef";
  out += "\\x";
  out += kHex[byte >> 4];
  out += kHex[byte & 0x0F];
}

}  // namespace

std::string visible_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::string_view rest = text.substr(i);
    const std::size_t length = sequence_length(rest);
    const auto lead = static_cast<uint8_t>(rest[0]);
    const bool c0_or_del = length == 1 && (lead < 0x20 || lead == 0x7F);
    // U+0080-U+009F are the two bytes C2 80 to C2 9F.
    const bool c1 = length == 2 && lead == 0xC2 && static_cast<uint8_t>(rest[1]) <= 0x9F;
    if (length == 0) {
      // Only the byte that cannot start a sequence: what follows it may.
      append_escaped(out, lead);
      i += 1;
    } else if (c0_or_del || c1) {
      for (std::size_t k = 0; k < length; ++k) append_escaped(out, static_cast<uint8_t>(rest[k]));
      i += length;
    } else {
      out.append(rest.substr(0, length));
      i += length;
    }
  }
  return out;
}

}  // namespace platform
