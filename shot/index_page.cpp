/*
 * Builds the gallery's HTML pages as strings in memory; writing them to disk is left to the
 * caller. Each of the three page functions starts from head(), appends its parts to one growing
 * string and closes with kEnd. Text taken from a file goes in raw and is escaped once, at the
 * point where it joins the page. A SAUCE field passes through sauce_field_text first, to become
 * UTF-8, and then through html_text. The functions share constants and no changing state, so
 * pack_shot.cpp can build several pages at once from the same entries.
 */
#include "shot/index_page.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "formats/font_name.h"
#include "pc/cp437.h"
#include "host/utf8.h"
#include "host/visible_text.h"

namespace shot {
namespace {

// One sheet serves the three kinds of page and goes into head() unescaped. Its selectors must
// match the class names written below, and its 320px tiles match the width="320" that pack_page
// gives a thumbnail.
constexpr const char* kStyle =
    "html{background:#181818;color:#d8d8d8}\n"
    "body{margin:0;padding:16px;font:13px/18px sans-serif}\n"
    "h1{margin:0 0 16px;font-size:22px;line-height:40px;overflow-wrap:anywhere}\n"
    "a{color:#8cc8ff}\n"
    "header.pack{display:flex;flex-wrap:wrap;gap:16px;align-items:flex-start;margin-bottom:16px}\n"
    "header.pack img{display:block;image-rendering:pixelated}\n"
    "dl{display:grid;grid-template-columns:max-content auto;gap:2px 12px;margin:0}\n"
    "dt{color:#a0a0a0}dd{margin:0;overflow-wrap:anywhere}\n"
    "main.tiles{display:grid;grid-template-columns:repeat(auto-fill,320px);gap:16px}\n"
    "figure{margin:0;overflow:hidden}\n"
    "figure img{display:block;width:320px;image-rendering:auto;background:#000}\n"
    "figcaption div{white-space:nowrap;overflow:hidden;text-overflow:ellipsis}\n"
    "nav{margin:0 0 12px}nav a{margin-right:16px}\n"
    "img.full{display:block;max-width:100%;image-rendering:pixelated;margin:12px 0}\n"
    "table.packs td{vertical-align:top;padding:4px 8px}table.packs td.date{white-space:nowrap}table.packs img{width:160px;margin-right:4px}\n"
    ".diz{white-space:pre;font-family:monospace}\n";

// Takes the title raw and escapes it here; a title already escaped would show its entities as
// text. The body it opens is closed by kEnd.
std::string head(const std::string& title) {
  return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + html_text(title) +
         "</title>\n<style>\n" + kStyle + "</style>\n</head>\n<body>\n";
}

constexpr const char* kEnd = "</body>\n</html>\n";

// An attribute's value: the file names are ours (picture_names.h), of
// letters, digits and - _ . ~ / alone; they are escaped all the same.
std::string attribute(std::string_view text) { return html_text(text); }

// An empty text adds nothing, so a tile has no blank line for a missing title or date. `css_class`
// is not escaped and must be a plain literal.
void add_line(std::string& page, const char* css_class, const std::string& text) {
  if (text.empty()) return;
  page += "<div class=\"";
  page += css_class;
  page += "\">" + html_text(text) + "</div>";
}

// Unlike add_line, this writes its row even when `text` is empty, so a blank author still shows
// its term. The caller must have a <dl> open.
void add_fact(std::string& page, const char* term, const std::string& text) {
  page += "<dt>";
  page += term;
  page += "</dt><dd>" + html_text(text) + "</dd>\n";
}

// The author and group, in the characters of the code page the record's
// font names.
std::string by_of(const sauce::Record& record) {
  const platform::CodePage characters = sauce::record_code_page(record);
  std::string by = sauce_field_text(record.author, characters);
  const std::string group = sauce_field_text(record.group, characters);
  // Author and group give "A / G", a group alone gives "G", and neither gives "", which add_line
  // then drops.
  if (!group.empty()) by += by.empty() ? group : " / " + group;
  return by;
}

std::string count_of(std::uint64_t n, const char* one, const char* many) {
  std::string digits = std::to_string(n), grouped;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where the digits still to come are a multiple of three: for 1234567 that is
    // at i = 1 (six left) and i = 4 (three left), giving "1,234,567". The test i > 0 keeps 123
    // from becoming ",123".
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped + " " + (n == 1 ? one : many);
}

void add_pack_facts(std::string& page, const PackFacts& pack, size_t drawn) {
  page += "<dl class=\"facts\">\n";
  add_fact(page, "Members", count_of(drawn, "picture", "pictures") + " of " + count_of(pack.files, "file", "files"));
  add_fact(page, "Size", count_of(pack.bytes, "byte", "bytes"));
  if (!pack.date.empty()) add_fact(page, "Date", pack.date);
  page += "</dl>\n";
}

// The record's flags as words: iCE colours, the letter spacing and the
// aspect ratio it asks for, each only when it says one.
std::string record_flags(const sauce::Record& record) {
  // Blink is the other meaning of the same flag, so the text is never empty. The two switches add
  // to it just where the record says something, as in "iCE colours, 9-dot letters".
  std::string flags = sauce::ice_colours(record) ? "iCE colours" : "blink";
  switch (sauce::letter_spacing(record)) {
    case sauce::LetterSpacing::Eight: flags += ", 8-dot letters"; break;
    case sauce::LetterSpacing::Nine: flags += ", 9-dot letters"; break;
    case sauce::LetterSpacing::Unsaid: break;
  }
  switch (sauce::aspect_ratio(record)) {
    case sauce::AspectRatio::Legacy: flags += ", a legacy monitor's pixels"; break;
    case sauce::AspectRatio::Square: flags += ", square pixels"; break;
    case sauce::AspectRatio::Unsaid: break;
  }
  return flags;
}

}  // namespace

std::string html_text(std::string_view text) {
  std::string html;
  // The switch sees what visible_text returns, so that output is escaped too. Going byte by byte
  // is sound for UTF-8: the bytes of a multi-byte character are all 0x80 or above and fall through
  // to the default unchanged.
  for (const char ch : platform::visible_text(text)) {
    switch (ch) {
      case '&': html += "&amp;"; break;
      case '<': html += "&lt;"; break;
      case '>': html += "&gt;"; break;
      // Both quotes are escaped so that the same result can stand inside a quoted attribute, as
      // attribute() and the alt texts need.
      case '"': html += "&quot;"; break;
      case '\'': html += "&#39;"; break;
      default: html += ch;
    }
  }
  return html;
}

std::string sauce_field_text(const char* field, platform::CodePage page) {
  // The field must end in a NUL. Trailing spaces are padding and are cut, leading ones stay, and a
  // field of spaces alone comes out empty.
  size_t length = ::strlen(field);
  while (length > 0 && field[length - 1] == ' ') --length;
  std::string text;
  for (size_t i = 0; i < length; ++i) {
    // Where char is signed, a byte such as 0x81 would be negative and pass the test below as
    // ASCII.
    const auto code = static_cast<uint8_t>(field[i]);
    if (code < 0x80) {
      text += static_cast<char>(code);
    } else {
      // In code page 437, byte 0x81 is U+00FC, which becomes the two bytes C3 BC.
      platform::utf8::append(text, platform::to_unicode(page, code));
    }
  }
  return text;
}

std::string sauce_date(std::string_view date) {
  // The test is for eight digits, not for a real day: "19960704" gives "1996-07-04", and
  // "19961301" would give "1996-13-01".
  if (date.size() == 8 && std::all_of(date.begin(), date.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
    return std::string(date.substr(0, 4)) + "-" + std::string(date.substr(4, 2)) + "-" + std::string(date.substr(6, 2));
  return std::string(date);
}

std::string pack_page(const PackFacts& pack, const std::vector<MemberEntry>& entries, int diz) {
  std::string page = head(pack.name) + "<h1>" + html_text(pack.name) + "</h1>\n<header class=\"pack\">\n";
  // `diz` is not checked against the size, so it must be -1 or a valid index. The heading shows
  // the full picture, where the tiles show thumbnails.
  if (diz >= 0) {
    const MemberEntry& entry = entries[static_cast<size_t>(diz)];
    page += "<a class=\"diz\" href=\"" + attribute(entry.page) + "\"><img class=\"diz\" src=\"" +
            attribute(entry.picture) + "\" alt=\"" + html_text(entry.member) + "\"></a>\n";
  }
  // The count includes the DIZ, so ten entries with a DIZ read "10 pictures" above nine tiles.
  add_pack_facts(page, pack, entries.size());
  if (!pack.link.empty()) page += "<a class=\"download\" href=\"" + attribute(pack.link) + "\">The pack itself</a>\n";
  page += "</header>\n<main class=\"tiles\">\n";
  for (size_t i = 0; i < entries.size(); ++i) {
    // With `diz` at -1 no index matches, and each entry gets a tile.
    if (static_cast<int>(i) == diz) continue;
    const MemberEntry& entry = entries[i];
    page += "<figure><a href=\"" + attribute(entry.page) + "\"><img src=\"" + attribute(entry.thumbnail) +
            "\" width=\"320\" alt=\"" + html_text(entry.member) + "\" data-picture=\"" + attribute(entry.picture) +
            "\"></a><figcaption>";
    page += "<div class=\"name\"><a href=\"" + attribute(entry.page) + "\">" + html_text(entry.member) + "</a></div>";
    if (entry.record.present) {
      add_line(page, "title", sauce_field_text(entry.record.title, sauce::record_code_page(entry.record)));
      add_line(page, "by", by_of(entry.record));
      add_line(page, "date", sauce_date(sauce_field_text(entry.record.date)));
    }
    // Outside the test for a record, since --font can name a font for a file that has none.
    add_line(page, "font", entry.font);
    page += "</figcaption></figure>\n";
  }
  page += "</main>\n";
  page += kEnd;
  return page;
}

std::string member_page(const PackFacts& pack, const std::vector<MemberEntry>& entries, size_t at) {
  const MemberEntry& entry = entries[at];
  std::string page = head(entry.member + " - " + pack.name) + "<nav>";
  // Previous and Next follow the order of `entries`, the DIZ included. The first page has no
  // Previous and the last no Next; `at` itself must be a valid index.
  if (at > 0) page += "<a rel=\"prev\" href=\"" + attribute(entries[at - 1].page) + "\">Previous</a>";
  page += "<a rel=\"up\" href=\"index.html\">" + html_text(pack.name) + "</a>";
  if (at + 1 < entries.size()) page += "<a rel=\"next\" href=\"" + attribute(entries[at + 1].page) + "\">Next</a>";
  page += "</nav>\n<h1>" + html_text(entry.member) + "</h1>\n<dl>\n";
  const sauce::Record& record = entry.record;
  if (record.present) {
    const platform::CodePage characters = sauce::record_code_page(record);
    add_fact(page, "Title", sauce_field_text(record.title, characters));
    add_fact(page, "Author", sauce_field_text(record.author, characters));
    add_fact(page, "Group", sauce_field_text(record.group, characters));
    add_fact(page, "Date", sauce_date(sauce_field_text(record.date)));
    add_fact(page, "Type", std::string(sauce::data_type_name(record.data_type)) + ", " +
                               sauce::file_type_name(record.data_type, record.file_type));
    add_fact(page, "Type info", std::to_string(record.type_info[0]) + ", " + std::to_string(record.type_info[1]) +
                                    ", " + std::to_string(record.type_info[2]) + ", " +
                                    std::to_string(record.type_info[3]));
    add_fact(page, "Font name", sauce_field_text(record.type_name));
    add_fact(page, "Flags", record_flags(record));
    add_fact(page, "Record's size", count_of(record.file_size, "byte", "bytes"));
  } else {
    add_fact(page, "SAUCE", "none");
  }
  // From here the facts tell how the picture was drawn, which may differ from what the record
  // above asks for. The same holds for the file size below and the size the record states.
  const Drawing& drawing = entry.drawing;
  add_fact(page, "Width", count_of(static_cast<std::uint64_t>(drawing.cols), "column", "columns") + ", " +
                              count_of(static_cast<std::uint64_t>(drawing.rows), "row", "rows"));
  // The font's name is left out when entry.font is empty, giving just "8 x 16 dots"; a named one
  // gives "IBM VGA 866, 9 x 16 dots".
  add_fact(page, "Font", (drawing.own_font ? std::string("the file's own, ")
                          : entry.font.empty() ? std::string()
                                               : entry.font + ", ") +
                             std::to_string(drawing.cell_dots) + " x " + std::to_string(drawing.font_height) + " dots");
  add_fact(page, "iCE colours", drawing.ice_colours ? "on" : "off");
  add_fact(page, "Spacing", std::to_string(drawing.cell_dots) + "-dot cells");
  add_fact(page, "Picture", std::to_string(drawing.width) + " x " + std::to_string(drawing.height) + " pixels");
  add_fact(page, "File size", count_of(entry.size, "byte", "bytes"));
  if (!drawing.problem.empty()) add_fact(page, "Drawn short", drawing.problem);
  page += "</dl>\n";
  if (!entry.comments.empty()) {
    page += "<div class=\"comments\">";
    // Blank comment lines keep their own div, which add_line would drop.
    for (const std::string& line : entry.comments) page += "<div class=\"comment\">" + html_text(line) + "</div>";
    page += "</div>\n";
  }
  if (!entry.copy.empty())
    page += "<p><a class=\"download\" href=\"" + attribute(entry.copy) + "\" download>The file itself</a></p>\n";
  page += "<a href=\"" + attribute(entry.picture) + "\"><img class=\"full\" src=\"" + attribute(entry.picture) +
          "\" alt=\"" + html_text(entry.member) + "\"></a>\n";
  page += kEnd;
  return page;
}

std::string archive_page(const std::vector<PackRow>& rows, PackOrder order) {
  // Pointers are sorted so that the rows, with their strings and lists, are neither copied nor
  // reordered.
  std::vector<const PackRow*> sorted;
  for (const PackRow& row : rows) sorted.push_back(&row);
  std::stable_sort(sorted.begin(), sorted.end(), [order](const PackRow* a, const PackRow* b) {
    // YYYY-MM-DD sorts by time when compared as text, and an empty date comes first. Equal dates
    // fall through to the name, and equal names keep the order of `rows`.
    if (order == PackOrder::ByDate && a->facts.date != b->facts.date) return a->facts.date < b->facts.date;
    return a->facts.name < b->facts.name;
  });
  std::string page = head("Packs") + "<h1>Packs</h1>\n<nav>Sorted by " +
                     (order == PackOrder::ByName ? std::string("name, <a href=\"by-date.html\">by date</a>")
                                                 : std::string("date, <a href=\"index.html\">by name</a>")) +
                     "</nav>\n<table class=\"packs\">\n<tr><th>Pack</th><th>Date</th><th>Pictures</th><th>FILE_ID.DIZ</th><th></th></tr>\n";
  for (const PackRow* row : sorted) {
    // Thumbnails are relative to the pack's own folder, so this prefix makes them reachable from
    // the archive's page. It is already escaped and must not be escaped again.
    const std::string folder = attribute(row->folder) + "/";
    page += "<tr><td><a href=\"" + folder + "index.html\">" + html_text(row->facts.name) + "</a></td><td class=\"date\">" +
            html_text(row->facts.date) + "</td><td>" + std::to_string(row->members) + "</td><td class=\"diz\">";
    // The line feeds show as line breaks because the sheet gives .diz white-space:pre.
    for (size_t i = 0; i < row->diz_lines.size(); ++i) page += (i > 0 ? "\n" : "") + html_text(row->diz_lines[i]);
    page += "</td><td>";
    for (const std::string& thumbnail : row->thumbnails)
      page += "<img src=\"" + folder + attribute(thumbnail) + "\" alt=\"\">";
    page += "</td></tr>\n";
  }
  page += "</table>\n";
  page += kEnd;
  return page;
}

}  // namespace shot
