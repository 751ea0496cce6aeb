#include "pc/dos_names.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <unordered_map>
#include <unordered_set>

namespace platform::dos_names {
namespace {

constexpr std::size_t kBaseChars = 8;
constexpr std::size_t kExtensionChars = 3;
constexpr std::size_t kAliasBaseChars = 6;

bool is_ascii_letter_or_digit(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// The characters a DOS directory entry can hold besides letters and digits.
bool is_dos_char(unsigned char c) {
  constexpr std::string_view kPunctuation = "!#$%&'()-@^_`{}~";
  return is_ascii_letter_or_digit(c) || kPunctuation.find(static_cast<char>(c)) != std::string_view::npos;
}

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool all_dos_chars(std::string_view part) {
  return std::all_of(part.begin(), part.end(), [](char c) { return is_dos_char(static_cast<unsigned char>(c)); });
}

// What Windows keeps of a long name's part for its alias, up to `most`
// characters (an alias holds no more of it). UTF-8 continuation bytes are
// dropped so that one character becomes one "_".
std::string alias_chars(std::string_view part, std::size_t most) {
  std::string kept;
  for (const char c : part) {
    if (kept.size() == most) break;
    const auto byte = static_cast<unsigned char>(c);
    if (is_dos_char(byte))
      kept += upper(c);
    else if (byte == ' ' || byte == '.' || (byte >= 0x80 && byte < 0xC0))
      continue;
    else
      kept += '_';
  }
  return kept;
}

// The parts of a name that its aliases are made of, whatever their number:
// read once for a name that must try several.
struct AliasParts {
  std::string base, extension;
};

AliasParts alias_parts(std::string_view name) {
  // Leading dots mark a hidden name on Linux; they are no part of its base.
  name.remove_prefix(std::min(name.find_first_not_of('.'), name.size()));
  const auto last_dot = name.rfind('.');
  AliasParts parts;
  parts.base = alias_chars(name.substr(0, last_dot), kAliasBaseChars);
  if (last_dot != std::string_view::npos) parts.extension = alias_chars(name.substr(last_dot + 1), kExtensionChars);
  return parts;
}

std::string alias_of(const AliasParts& parts, int number) {
  const std::string tail = "~" + std::to_string(number);
  if (tail.size() > kBaseChars) return {};
  const std::size_t base_kept = std::min({parts.base.size(), kAliasBaseChars, kBaseChars - tail.size()});
  std::string result = parts.base.substr(0, base_kept) + tail;
  if (!parts.extension.empty()) result += "." + parts.extension;
  return result;
}

// A name as the 11 bytes of a DOS directory entry: the base padded to 8
// with spaces, then the extension padded to 3. In a pattern "*" fills the
// rest of its field with "?".
std::array<char, kBaseChars + kExtensionChars> directory_entry_form(std::string_view name) {
  std::array<char, kBaseChars + kExtensionChars> entry{};
  entry.fill(' ');
  const auto fill_field = [&](std::string_view part, std::size_t first, std::size_t size) {
    for (std::size_t i = 0; i < size && i < part.size(); ++i) {
      if (part[i] == '*') {
        std::fill(entry.begin() + static_cast<std::ptrdiff_t>(first + i),
                  entry.begin() + static_cast<std::ptrdiff_t>(first + size), '?');
        return;
      }
      entry[first + i] = upper(part[i]);
    }
  };
  const auto dot = name.find('.');
  fill_field(name.substr(0, dot), 0, kBaseChars);
  if (dot != std::string_view::npos) fill_field(name.substr(dot + 1), kBaseChars, kExtensionChars);
  return entry;
}

}  // namespace

bool fits_8_3(std::string_view name) {
  const auto dot = name.find('.');
  const std::string_view base = name.substr(0, dot);
  if (base.empty() || base.size() > kBaseChars || !all_dos_chars(base)) return false;
  if (dot == std::string_view::npos) return true;
  const std::string_view extension = name.substr(dot + 1);
  return !extension.empty() && extension.size() <= kExtensionChars && all_dos_chars(extension);
}

int compare_names(std::string_view a, std::string_view b) {
  const auto lower = [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 'A' && byte <= 'Z' ? byte - 'A' + 'a' : byte;
  };
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i)
    if (const int difference = lower(a[i]) - lower(b[i]); difference != 0) return difference;
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

bool listed_before(std::string_view a, std::string_view b) {
  const int by_name = compare_names(a, b);
  return by_name != 0 ? by_name < 0 : a < b;
}

std::string upper_case(std::string_view name) {
  std::string result(name);
  for (char& c : result) c = upper(c);
  return result;
}

std::string alias(std::string_view name, int number) {
  if (number < 1) return {};
  return alias_of(alias_parts(name), number);
}

std::vector<std::string> dos_names_for(std::span<const std::string> real_names, const GivenNames& given) {
  std::vector<std::string> names(real_names.size());
  std::unordered_set<std::string> taken;
  taken.reserve(real_names.size() + given.size());
  if (!given.empty()) {
    std::unordered_map<std::string_view, std::string_view> given_to;  // real name -> DOS name
    for (const auto& [dos, real] : given) {
      taken.insert(dos);
      given_to.emplace(real, dos);
    }
    for (std::size_t i = 0; i < real_names.size(); ++i)
      if (const auto kept = given_to.find(real_names[i]); kept != given_to.end()) names[i] = kept->second;
  }

  const auto claim_plain_names = [&](bool only_those_in_upper_case) {
    for (std::size_t i = 0; i < real_names.size(); ++i) {
      const std::string& real = real_names[i];
      if (!names[i].empty() || !fits_8_3(real)) continue;
      std::string dos = upper_case(real);
      if (only_those_in_upper_case && dos != real) continue;
      if (taken.insert(dos).second) names[i] = std::move(dos);
    }
  };
  claim_plain_names(true);
  claim_plain_names(false);

  // Every number below the one kept here is taken for names that share a
  // first alias (the same base and extension), so each search starts there.
  // Most long names of a folder have a first alias of their own, which
  // they take at once, and need no place kept.
  std::unordered_map<std::string, int> next_number;
  for (std::size_t i = 0; i < real_names.size(); ++i) {
    if (!names[i].empty()) continue;
    const AliasParts parts = alias_parts(real_names[i]);
    std::string first = alias_of(parts, 1);
    if (!first.empty() && taken.insert(first).second) {
      names[i] = std::move(first);
      continue;
    }
    int& number = next_number.try_emplace(std::move(first), 2).first->second;
    for (std::string candidate; !(candidate = alias_of(parts, number)).empty(); ++number) {
      if (taken.insert(candidate).second) {
        names[i] = std::move(candidate);
        ++number;
        break;
      }
    }
  }
  return names;
}

bool matches_pattern(std::string_view pattern, std::string_view dos_name) {
  const auto wanted = directory_entry_form(pattern);
  const auto entry = directory_entry_form(dos_name);
  for (std::size_t i = 0; i < wanted.size(); ++i)
    if (wanted[i] != '?' && wanted[i] != entry[i]) return false;
  return true;
}

}  // namespace platform::dos_names
