#pragma once
// The code pages an art file's text may be in, as its SAUCE record's font
// name tells them ("IBM VGA 866", "Amiga Topaz 1"), and each one's bytes
// as the characters a terminal shows for them.

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

enum class CodePage : uint8_t {
  Cp437,  // the PC's own
  Cp737,
  Cp775,
  Cp850,
  Cp852,
  Cp855,
  Cp857,
  Cp858,
  Cp860,
  Cp861,
  Cp862,
  Cp863,
  Cp864,
  Cp865,
  Cp866,
  Cp869,
  Mik,
  Latin1,  // ISO 8859-1, the Amiga's
};
inline constexpr int kCodePageCount = static_cast<int>(CodePage::Latin1) + 1;

// The character a terminal shows for `code` in `page`: for every page the
// PC's symbols at codes 1 to 31 and 127 (as its fonts draw them), and a
// blank at 0; the page's own characters above 127, as glibc's iconv gives
// them at build time. A code the page leaves without a character is a
// blank, and Latin-1's controls (128 to 159) show code page 437's glyphs,
// so no code reaches a terminal as a control.
char32_t to_unicode(CodePage page, uint8_t code);

// The page of one of the names a SAUCE font name ends in ("866", "MIK"),
// or "LATIN1"; nothing for a page iconv has no table of (720, 872, KAM,
// MAZ), whose text shows as code page 437's.
std::optional<CodePage> code_page_named(std::string_view name);

// The name code_page_named takes for `page`.
std::string_view code_page_name(CodePage page);

}  // namespace platform
