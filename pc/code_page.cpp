/*
 * Looks characters up in a table built beforehand, by page and then by byte, and turns pages into
 * names and back through one list.
 */
#include "pc/code_page.h"

#include <array>

namespace platform {

// Made at build time by tools/code_page_compiler, in the order of CodePage.
extern const std::array<std::array<char32_t, 256>, kCodePageCount> kCodePageCharacters;

namespace {

// A name's place is its CodePage value, so both must change together.
constexpr std::array<std::string_view, kCodePageCount> kNames = {
    "437", "737", "775", "850", "852", "855", "857", "858", "860",
    "861", "862", "863", "864", "865", "866", "869", "MIK", "LATIN1",
};

}  // namespace

char32_t to_unicode(CodePage page, uint8_t code) {
  return kCodePageCharacters[static_cast<std::size_t>(page)][code];
}

std::optional<CodePage> code_page_named(std::string_view name) {
  // The match is exact, case included: "MIK" is found, "mik" is not.
  for (std::size_t i = 0; i < kNames.size(); ++i)
    if (kNames[i] == name) return static_cast<CodePage>(i);
  return std::nullopt;
}

std::string_view code_page_name(CodePage page) { return kNames[static_cast<std::size_t>(page)]; }

}  // namespace platform
