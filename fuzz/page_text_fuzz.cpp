// SB's page written as text under libFuzzer: any bytes, laid out on a page
// as wide as the first byte picks, then written in each colour form and as
// HTML. Every line must hold glyphs of well-formed UTF-8 and, in the
// coloured forms, SGR sequences only: no other byte below 32, no DEL, no
// ESC but one that opens ESC [ digits and semicolons m. The HTML page holds
// no ESC at all, and no '<' or '&' but its own tags and entities.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "render/terminal_colours.h"
#include "host/utf8.h"
#include "sb/page_text.h"
#include "sb/text_ansi.h"

namespace {

constexpr int kWidths[] = {80, 1, 40, 132, 160};

[[noreturn]] void fail(const char* what, size_t at) {
  std::fprintf(stderr, "page_text_fuzz: %s at byte %zu\n", what, at);
  std::abort();
}

std::string written(bool html, platform::ColourForm form) {
  char* bytes = nullptr;
  size_t size = 0;
  std::FILE* out = open_memstream(&bytes, &size);
  if (out == nullptr) std::abort();
  const bool done = html ? sb::write_page_html(out, "fuzz") : sb::write_page_text(out, form);
  std::fclose(out);
  if (!done) fail("the write failed", 0);
  std::string text(bytes, size);
  std::free(bytes);
  return text;
}

void check_text(const std::string& text, bool sgr_allowed) {
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\n') continue;
    if (c == 0x1B) {
      if (!sgr_allowed || i + 1 >= text.size() || text[i + 1] != '[') fail("an ESC that opens no SGR", i);
      size_t end = i + 2;
      while (end < text.size() && (std::strchr("0123456789;", text[end]) != nullptr && text[end] != '\0')) ++end;
      if (end >= text.size() || text[end] != 'm') fail("a sequence other than SGR", i);
      i = end;
      continue;
    }
    if (c < 32 || c == 0x7F) fail("a control byte", i);
  }
  if (!platform::utf8::decode(text)) fail("text that is not UTF-8", 0);
}

void check_html(const std::string& page) {
  check_text(page, false);
  const size_t body = page.find("<pre>\n");
  const size_t end = page.rfind("</pre>");
  if (body == std::string::npos || end == std::string::npos) fail("no <pre>", 0);
  constexpr std::string_view kTags[] = {"<span style=\"", "</span>"};
  constexpr std::string_view kEntities[] = {"&amp;", "&lt;", "&gt;", "&quot;", "&#39;"};
  for (size_t i = body + 6; i < end; ++i) {
    const std::string_view rest(page.data() + i, end - i);
    if (page[i] == '<') {
      bool known = false;
      for (const std::string_view tag : kTags) known = known || rest.starts_with(tag);
      if (!known) fail("a '<' that is no tag of the page's", i);
      i = page.find('>', i);
    } else if (page[i] == '&') {
      bool known = false;
      for (const std::string_view entity : kEntities) known = known || rest.starts_with(entity);
      if (!known) fail("a '&' that is no entity", i);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  sb::reset_interpreter();
  if (size == 0) return 0;
  sb::set_layout_cols(kWidths[data[0] % std::size(kWidths)]);
  sb::text_ansiout(data + 1, size - 1);
  for (const platform::ColourForm form : {platform::ColourForm::Direct, platform::ColourForm::Palette256,
                                          platform::ColourForm::Sixteen, platform::ColourForm::None})
    check_text(written(false, form), form != platform::ColourForm::None);
  check_html(written(true, platform::ColourForm::Direct));
  return 0;
}
