#pragma once
// A DOS code page's characters as Unicode, for the build's tools: the lower
// half is the PC's own (code page 437's symbols for codes 1 to 31 and the
// house at 127, which every DOS code page's fonts draw alike), the upper
// half as glibc's iconv converts it. Our names of the pages are the ones the
// SAUCE font names end in ("850", "MIK") and "LATIN1", the Amiga's.

#include <iconv.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "pc/cp437.h"

namespace tools {

// iconv's name of one of our code pages, or nothing for one it lacks.
inline std::optional<std::string> iconv_name(std::string_view page) {
  struct Name {
    std::string_view ours, iconvs;
  };
  constexpr Name kNames[] = {
      {"737", "CP737"},   {"775", "CP775"},   {"850", "IBM850"}, {"852", "IBM852"}, {"855", "IBM855"},
      {"857", "IBM857"},  {"860", "IBM860"},  {"861", "IBM861"}, {"862", "IBM862"}, {"863", "IBM863"},
      {"865", "IBM865"},  {"866", "IBM866"},  {"869", "IBM869"}, {"MIK", "MIK"},    {"LATIN1", "ISO-8859-1"},
      {"858", "IBM858"},  {"864", "IBM864"},
  };
  for (const Name& name : kNames)
    if (name.ours == page) return std::string(name.iconvs);
  return std::nullopt;
}

// The code page's 256 characters; nothing when iconv lacks the page (the
// message says why). A code the page leaves without a character (0xD5 of
// 857) is 0 here; one iconv gives a control character for (Latin-1's 128
// to 159) keeps the PC's glyph of that code, so no code shows as a control.
inline std::optional<std::array<char32_t, 256>> code_page_table(std::string_view page, std::string& why) {
  std::array<char32_t, 256> table{};
  for (int code = 0; code < 256; ++code) table[static_cast<size_t>(code)] = platform::cp437::to_unicode(static_cast<uint8_t>(code));
  if (page == "437") return table;
  const std::optional<std::string> name = iconv_name(page);
  if (!name) {
    why = "code page " + std::string(page) + " is not one we know";
    return std::nullopt;
  }
  iconv_t convert = iconv_open("UTF-32LE", name->c_str());
  if (convert == reinterpret_cast<iconv_t>(-1)) {
    why = "iconv does not know " + *name;
    return std::nullopt;
  }
  for (int code = 0x80; code < 256; ++code) {
    char in = static_cast<char>(code);
    unsigned char out[8];
    char* in_at = &in;
    char* out_at = reinterpret_cast<char*>(out);
    size_t in_left = 1, out_left = sizeof out;
    if (iconv(convert, &in_at, &in_left, &out_at, &out_left) == static_cast<size_t>(-1) || out_left != 4) {
      table[static_cast<size_t>(code)] = 0;
      iconv(convert, nullptr, nullptr, nullptr, nullptr);  // back to the start after the failure
      continue;
    }
    const char32_t ch = static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | static_cast<uint32_t>(out[3]) << 24);
    if (ch >= 0x80 && ch < 0xA0) continue;  // a control: the PC's glyph stays
    table[static_cast<size_t>(code)] = ch;
  }
  iconv_close(convert);
  return table;
}

}  // namespace tools
