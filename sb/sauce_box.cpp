#include "sb/sauce_box.h"

#include <algorithm>
#include <optional>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "pc/bios_video.h"
#include "pc/console.h"
#include "pc/machine.h"
#include "formats/font_name.h"
#include "sb/file_layout.h"

namespace sb {
namespace {

namespace console = platform::console;

constexpr int kBoxCols = 72;
constexpr int kInnerCols = kBoxCols - 4;  // a frame and a blank on each side
constexpr uint8_t kFrame = 0x17;   // light grey on blue
constexpr uint8_t kLabel = 0x1B;   // light cyan on blue
constexpr uint8_t kText = 0x1F;    // white on blue
// Single-line frame glyphs of code page 437.
constexpr uint8_t kTopLeft = 218, kTopRight = 191, kBottomLeft = 192, kBottomRight = 217,
                  kHorizontal = 196, kVertical = 179;

struct Line {
  std::string label;  // up to 9 characters, in the label colour
  std::string text;   // bytes as they stand in the record, or SB's own in 437
  bool file_page = false;  // the record's text, in the file's code page
};

// "19950314" becomes "1995-03-14". Only the length and the digits are tested, not the calendar;
// anything else, an empty date included, comes back unchanged.
std::string dated(const char* date) {
  const std::string raw = date;
  const bool digits = raw.size() == 8 && std::all_of(raw.begin(), raw.end(), [](char c) {
                        return std::isdigit(static_cast<unsigned char>(c)) != 0;
                      });
  // CCYYMMDD, as the record keeps it.
  return digits ? raw.substr(0, 4) + "-" + raw.substr(4, 2) + "-" + raw.substr(6, 2) : raw;
}

std::string type_and_size(const sauce::Record& record) {
  std::string text = sauce::data_type_name(record.data_type);
  const std::string file_type = sauce::file_type_name(record.data_type, record.file_type);
  if (!file_type.empty()) text += " / " + file_type;
  text += ", " + std::to_string(record.file_size) + " bytes";
  return text;
}

// The lines of the box over a window of `window_rows` rows.
std::vector<Line> box_lines(const char* file, const sauce::Record& record, const sauce::Comments& comments,
                            int window_rows) {
  std::vector<Line> lines;
  if (!record.present) {
    lines.push_back({"", std::string(file) + " has no SAUCE record."});
    return lines;
  }
  lines.push_back({"", std::string("SAUCE record of ") + file});
  lines.push_back({"Title", record.title, true});
  lines.push_back({"Author", record.author, true});
  lines.push_back({"Group", record.group, true});
  lines.push_back({"Date", dated(record.date)});
  lines.push_back({"Type", type_and_size(record)});
  lines.push_back({"iCE", sauce::ice_colours(record) ? "on: sixteen background colours, no blinking"
                                                     : "off: blinking foregrounds"});
  // The font its record names, and the one drawn in its place where that
  // is not carried.
  const std::optional<sauce::NamedFont> font = sauce::record_font(record);
  std::string named = record.type_name;
  while (!named.empty() && named.back() == ' ') named.pop_back();
  if (!sauce::font_fallback_note(record).empty())
    lines.push_back({"Font", named + (font ? ": not carried, drawn in " +
                                                                           sauce::drawn_font_name(*font)
                                                                     : ": unknown, drawn in IBM VGA")});
  else if (font)
    lines.push_back({"Font", named});
  if (comments.lines == 0) return lines;
  lines.push_back({"Comments", ""});
  const int room = window_rows - 2 - static_cast<int>(lines.size());
  const int shown = comments.lines <= room ? comments.lines : room - 1;
  for (int i = 0; i < shown; ++i) lines.push_back({"", comments.line[i], true});
  if (shown < comments.lines)
    lines.push_back({"", "(" + std::to_string(comments.lines - shown) + " more lines)"});
  return lines;
}

using RowImage = std::vector<uint8_t>;

// Two bytes a cell, the character and then its attribute.
RowImage framed_row(uint8_t left, uint8_t fill, uint8_t right) {
  RowImage row(kBoxCols * 2);
  for (int i = 0; i < kBoxCols; ++i) {
    row[i * 2] = i == 0 ? left : i == kBoxCols - 1 ? right : fill;
    row[i * 2 + 1] = kFrame;
  }
  return row;
}

// Longer text is cut at the width and shorter text leaves the fill behind it. There is no check
// against the row's end, so col0 + width must stay within kBoxCols.
void put_text(RowImage& row, int col0, const std::string& text, uint8_t attribute, int width) {
  for (int i = 0; i < width && i < static_cast<int>(text.size()); ++i) {
    row[(col0 + i) * 2] = static_cast<uint8_t>(text[i]);
    row[(col0 + i) * 2 + 1] = attribute;
  }
}

}  // namespace

void draw_sauce_box(const char* file, const sauce::Record& record, const sauce::Comments& comments,
                    BoxWindow window) {
  const std::vector<Line> lines = box_lines(file, record, comments, window.rows);
  const int height = static_cast<int>(lines.size()) + 2;
  const int top = (window.rows - height) / 2 + window.first_row;
  // In the middle of the screen, a wide text mode's too.
  const int left_col = (platform::bios::text_columns() - kBoxCols) / 2 + 1;
  auto put_row = [left_col](int row, const RowImage& image) {
    console::put_rect(left_col, row, left_col + kBoxCols - 1, row, image.data());
  };
  put_row(top, framed_row(kTopLeft, kHorizontal, kTopRight));
  for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
    RowImage row = framed_row(kVertical, ' ', kVertical);
    for (int col0 = 1; col0 < kBoxCols - 1; ++col0) row[col0 * 2 + 1] = kText;
    const Line& line = lines[i];
    const int text_col0 = line.label.empty() ? 2 : 12;
    if (!line.label.empty()) put_text(row, 2, line.label, kLabel, 9);
    put_text(row, text_col0, line.text, kText, line.label.empty() ? kInnerCols : kInnerCols - 10);
    put_row(top + 1 + i, row);
    if (line.file_page) {
      // The record's text again, over its row, in the file's code page.
      console::set_writing_page(file_code_page());
      console::put_rect(left_col + text_col0, top + 1 + i, left_col + kBoxCols - 3, top + 1 + i,
                        row.data() + text_col0 * 2);
      console::set_writing_page(platform::CodePage::Cp437);
    }
  }
  put_row(top + height - 1, framed_row(kBottomLeft, kHorizontal, kBottomRight));
}

}  // namespace sb
