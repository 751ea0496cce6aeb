#include "sb/page_text.h"

#include <algorithm>
#include <string>
#include <vector>

#include "formats/art_picture.h"

#include "pc/code_page.h"
#include "host/utf8.h"
#include "host/visible_text.h"
#include "sb/file_layout.h"
#include "sb/page.h"
#include "sb/picture_page.h"
#include "sb/text_ansi.h"

namespace sb {
namespace {

using platform::CellColours;
using platform::ColourForm;
using platform::ShownCell;

// The one place the page is read: row `row0` as SB's screen shows it, the
// cells' codes and attributes, and their exact looks where the viewer
// shows exact looks (a decoded picture's own palette or font, or an ANSI
// page's colours of 24 bits or of the 256).
class PageRows {
 public:
  PageRows()
      : cols_(page_cols()),
        rows_(page_rows()),
        blinks_(!file_ice_colours()),
        code_page_(file_code_page()),
        exact_look_((file_picture() != nullptr && picture_needs_exact_look(*file_picture())) ||
                    page_has_true_colours()),
        exact_(exact_look_ ? static_cast<size_t>(cols_) : 0),
        cells_(static_cast<size_t>(cols_)) {}

  int rows() const { return rows_; }
  bool blinks() const { return blinks_; }
  // The character a cell's byte stands for, in the file's code page.
  char32_t character(const ShownCell& cell) const { return platform::to_unicode(code_page_, cell.code); }

  const std::vector<ShownCell>& row(int row0) {
    const uint8_t* bytes = page_row(row0);
    if (exact_look_) {
      if (const formats::ArtPicture* picture = file_picture(); picture != nullptr)
        exact_row(*picture, row0, 0, cols_, exact_.data());
      else
        exact_page_row(page(), row0, 0, cols_, !blinks_, exact_.data());
    }
    for (size_t col0 = 0; col0 < cells_.size(); ++col0) {
      ShownCell& cell = cells_[col0];
      cell.code = bytes[col0 * 2];
      cell.attribute = bytes[col0 * 2 + 1];
      cell.exact = exact_look_;
      if (exact_look_) {
        cell.ink = exact_[col0].ink;
        cell.paper = exact_[col0].paper;
      }
    }
    return cells_;
  }

 private:
  int cols_, rows_;
  bool blinks_;
  platform::CodePage code_page_;
  bool exact_look_;
  std::vector<platform::ExactCell> exact_;
  std::vector<ShownCell> cells_;
};

// A blank on the screen's black, which a line can leave to the terminal's
// own background: the trimmed end of a row. Its ink and blink show nothing.
bool default_blank(const PageRows& page, const ShownCell& cell, ColourForm form) {
  if (page.character(cell) != U' ') return false;
  const bool blinks = page.blinks();
  if (form == ColourForm::None) return true;
  const CellColours colours = platform::cell_colours(form, cell, blinks);
  if (colours.exact) return colours.paper == platform::exact_colour_number(form, platform::Rgb8{0, 0, 0});
  return colours.paper == platform::text_colour_number(form, 0);
}

size_t shown_length(const PageRows& page, const std::vector<ShownCell>& cells, ColourForm form) {
  size_t length = cells.size();
  while (length > 0 && default_blank(page, cells[length - 1], form)) --length;
  return length;
}

bool write(std::FILE* out, const std::string& text) {
  return std::fwrite(text.data(), 1, text.size(), out) == text.size();
}

void append_escaped(std::string& out, char32_t glyph) {
  switch (glyph) {
    case U'&': out += "&amp;"; return;
    case U'<': out += "&lt;"; return;
    case U'>': out += "&gt;"; return;
    case U'"': out += "&quot;"; return;
    case U'\'': out += "&#39;"; return;
    default: platform::utf8::append(out, glyph);
  }
}

void append_hex(std::string& out, int rgb) {
  static constexpr char kDigits[] = "0123456789abcdef";
  out += '#';
  for (int shift = 20; shift >= 0; shift -= 4) out += kDigits[(rgb >> shift) & 0xF];
}

// The page's look: the VGA's black behind the text, and fonts that draw
// the box-drawing and block glyphs to the full cell, rows touching. A line
// feed right after <pre> is no part of its text (HTML drops it): the one
// written there keeps a first row that is empty.
constexpr const char* kHtmlHead =
    "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>";
constexpr const char* kHtmlStyle =
    "</title>\n<style>\n"
    "body { margin: 0; background: #000000; }\n"
    "pre { margin: 0; padding: 8px; background: #000000; color: #aaaaaa; line-height: 1;\n"
    "      font-family: \"DejaVu Sans Mono\", \"Cascadia Mono\", Consolas, \"Menlo\", \"Noto Sans Mono\",\n"
    "                   \"Liberation Mono\", monospace; font-size: 16px; font-variant-ligatures: none; }\n"
    "</style>\n</head>\n<body>\n<pre>\n";

}  // namespace

std::string page_problem() {
  std::string problem = file_problem();
  if (rows_cut())
    problem += (problem.empty() ? "" : "; ") + std::string("reaches past row ") +
               std::to_string(std::min(kRowLimit, formats::max_rows(page_cols()))) + ": the rest is cut";
  return problem;
}

bool write_page_text(std::FILE* out, ColourForm form) {
  PageRows page;
  std::string line;
  for (int row0 = 0; row0 < page.rows(); ++row0) {
    const std::vector<ShownCell>& cells = page.row(row0);
    const size_t length = shown_length(page, cells, form);
    line.clear();
    CellColours last;
    for (size_t col0 = 0; col0 < length; ++col0) {
      const CellColours colours = platform::cell_colours(form, cells[col0], page.blinks());
      if (col0 == 0 || colours != last) platform::append_sgr(line, form, colours);
      last = colours;
      platform::utf8::append(line, page.character(cells[col0]));
    }
    // Every line in colours ends in a reset, an empty one too, so that any
    // line taken alone (head, grep, a paste) leaves the terminal as it was.
    if (form != ColourForm::None) line += "\x1B[0m";
    line += '\n';
    if (!write(out, line)) return false;
  }
  return std::fflush(out) == 0 && !std::ferror(out);
}

bool write_page_html(std::FILE* out, std::string_view title) {
  PageRows page;
  std::string text = kHtmlHead;
  for (const char32_t ch : platform::utf8::decode(platform::visible_text(title)).value_or(U"art"))
    append_escaped(text, ch);
  text += kHtmlStyle;
  if (!write(out, text)) return false;
  // The VGA's own colours, as a true-colour terminal shows them. A blink
  // has no form in HTML that every browser draws: blinking cells show
  // in their visible phase.
  constexpr ColourForm form = ColourForm::Direct;
  for (int row0 = 0; row0 < page.rows(); ++row0) {
    const std::vector<ShownCell>& cells = page.row(row0);
    const size_t length = shown_length(page, cells, form);
    text.clear();
    CellColours last;
    for (size_t col0 = 0; col0 < length; ++col0) {
      CellColours colours = platform::cell_colours(form, cells[col0], page.blinks());
      colours.blink = false;
      colours.exact = false;
      if (col0 == 0 || colours != last) {
        if (col0 != 0) text += "</span>";
        text += "<span style=\"color:";
        append_hex(text, colours.ink);
        text += ";background:";
        append_hex(text, colours.paper);
        text += "\">";
      }
      last = colours;
      append_escaped(text, page.character(cells[col0]));
    }
    if (length > 0) text += "</span>";
    text += '\n';
    if (!write(out, text)) return false;
  }
  if (!write(out, "</pre>\n</body>\n</html>\n")) return false;
  return std::fflush(out) == 0 && !std::ferror(out);
}

}  // namespace sb
