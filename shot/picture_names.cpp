#include "shot/picture_names.h"

#include <cstdint>
#include <string_view>
#include <unordered_set>

namespace shot {
namespace {

// File names stay well under the 255 bytes a Linux file system takes, with
// room for ".png" and a "~N".
constexpr size_t kMostStemBytes = 200;

bool is_kept(char ch) {
  return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '-' ||
         ch == '_' || ch == '.';
}

std::string stem_of(std::string_view name) {
  std::string stem;
  for (const char ch : name) {
    const auto byte = static_cast<uint8_t>(ch);
    // A character of several bytes becomes one '_': its lead byte gives
    // it, the continuation bytes (10xxxxxx) add nothing.
    if (byte >= 0x80 && byte < 0xc0) continue;
    stem += is_kept(ch) ? ch : '_';
    if (stem.size() == kMostStemBytes) break;
  }
  if (stem.empty()) return "member";
  if (stem.front() == '.') stem.front() = '_';
  return stem;
}

std::string folded(std::string name) {
  for (char& ch : name)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  return name;
}

}  // namespace

std::vector<std::string> picture_names(const std::vector<std::string>& member_names) {
  std::vector<std::string> names;
  std::unordered_set<std::string> taken;
  for (const std::string& member : member_names) {
    const std::string stem = stem_of(member);
    std::string name = stem + ".png";
    for (int number = 2; taken.contains(folded(name)); ++number) name = stem + "~" + std::to_string(number) + ".png";
    taken.insert(folded(name));
    names.push_back(std::move(name));
  }
  return names;
}

}  // namespace shot
