/*
 * Sorts files into art and the rest by a chain of tests in which the first that applies decides.
 * The verdict is a reason text whose empty value means art, and the yes-or-no form asks only
 * whether that text is empty, so the two cannot disagree.
 */
#include "shot/art_member.h"

#include <algorithm>

#include "host/packs/pack.h"
#include "formats/formats.h"

namespace shot {
namespace {

// Bytes below 32 that text art holds as what they do, not as glyphs.
bool is_text_control(uint8_t byte) {
  return byte == '\t' || byte == '\n' || byte == '\f' || byte == '\r' || byte == 27 || byte == 26;
}

bool is_text(std::span<const uint8_t> art) {
  if (std::find(art.begin(), art.end(), uint8_t{0}) != art.end()) return false;
  const auto controls =
      std::count_if(art.begin(), art.end(), [](uint8_t byte) { return (byte < 32 && !is_text_control(byte)) || byte == 127; });
  // Of 160 bytes, 10 controls still pass and 11 do not. Empty data passes too, since 0 <= 0.
  return static_cast<size_t>(controls) * 16 <= art.size();
}

}  // namespace

std::string why_not_art(std::span<const uint8_t> file, const sauce::Record& record, std::string_view name) {
  if (file.empty()) return "it is empty";
  if (platform::packs::is_pack(file)) return "it is a pack";
  if (formats::format_told_by_head(file.first(std::min(file.size(), formats::kFormatHeadBytes)), record, name))
    return {};
  return is_text(formats::art_data(file, record)) ? "" : "it is neither art nor text";
}

bool is_art(std::span<const uint8_t> file, const sauce::Record& record, std::string_view name) {
  return why_not_art(file, record, name).empty();
}

}  // namespace shot
