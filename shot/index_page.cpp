#include "shot/index_page.h"

#include <cstdint>
#include <cstring>

#include "formats/font_name.h"
#include "platform/cp437.h"
#include "platform/utf8.h"
#include "platform/visible_text.h"

namespace shot {
namespace {

constexpr const char* kStyle =
    "html{background:#181818;color:#d8d8d8}\n"
    "body{margin:0;padding:16px;font:13px/18px sans-serif}\n"
    "h1{margin:0 0 16px;height:40px;font-size:22px;line-height:40px;overflow:hidden;white-space:nowrap}\n"
    "main{display:grid;grid-template-columns:repeat(auto-fill,320px);grid-auto-rows:300px;gap:16px}\n"
    "figure{margin:0;overflow:hidden}\n"
    "figure img{display:block;width:320px;height:200px;image-rendering:pixelated}\n"
    "figcaption div{white-space:nowrap;overflow:hidden;text-overflow:ellipsis}\n"
    "a{color:#8cc8ff}\n";

// An attribute's value: the file names are ours (picture_names.h), of
// letters, digits and - _ . ~ / alone; they are escaped all the same.
std::string attribute(std::string_view text) { return html_text(text); }

void add_line(std::string& page, const char* css_class, const std::string& text) {
  if (text.empty()) return;
  page += "<div class=\"";
  page += css_class;
  page += "\">" + html_text(text) + "</div>";
}

}  // namespace

std::string html_text(std::string_view text) {
  std::string html;
  for (const char ch : platform::visible_text(text)) {
    switch (ch) {
      case '&': html += "&amp;"; break;
      case '<': html += "&lt;"; break;
      case '>': html += "&gt;"; break;
      case '"': html += "&quot;"; break;
      case '\'': html += "&#39;"; break;
      default: html += ch;
    }
  }
  return html;
}

std::string sauce_field_text(const char* field, platform::CodePage page) {
  size_t length = ::strlen(field);
  while (length > 0 && field[length - 1] == ' ') --length;
  std::string text;
  for (size_t i = 0; i < length; ++i) {
    const auto code = static_cast<uint8_t>(field[i]);
    if (code < 0x80) {
      text += static_cast<char>(code);
    } else {
      platform::utf8::append(text, platform::to_unicode(page, code));
    }
  }
  return text;
}

std::string index_page(const std::string& title, const std::vector<IndexEntry>& entries) {
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + html_text(title) +
      "</title>\n<style>\n" + kStyle + "</style>\n</head>\n<body>\n<h1>" + html_text(title) + "</h1>\n<main>\n";
  for (const IndexEntry& entry : entries) {
    page += "<figure><a href=\"" + attribute(entry.picture) + "\"><img src=\"" + attribute(entry.thumbnail) +
            "\" width=\"320\" height=\"200\" alt=\"" + html_text(entry.member) + "\"></a><figcaption>";
    page += "<div class=\"name\"><a href=\"" + attribute(entry.picture) + "\">" + html_text(entry.member) + "</a></div>";
    if (entry.record.present) {
      const platform::CodePage characters = sauce::record_code_page(entry.record);
      add_line(page, "title", sauce_field_text(entry.record.title, characters));
      std::string by = sauce_field_text(entry.record.author, characters);
      const std::string group = sauce_field_text(entry.record.group, characters);
      if (!group.empty()) by += by.empty() ? group : " / " + group;
      add_line(page, "by", by);
      add_line(page, "date", sauce_field_text(entry.record.date));
    }
    add_line(page, "font", entry.font);
    page += "</figcaption></figure>\n";
  }
  page += "</main>\n</body>\n</html>\n";
  return page;
}

}  // namespace shot
