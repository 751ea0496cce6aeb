// SB's ANSI layout and the stream formats' page drive one cursor: a text
// of glyphs and line controls comes out cell for cell the same through SB's
// interpreter and through the ASCII decoder, but for the wrap after the
// last column, which each chooses.

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>

#include "formats/stream_formats.h"
#include "sb/text_ansi.h"

namespace {

struct Layouts {
  formats::ArtPicture ascii;
  int ansi_rows = 0;
  bool ansi_cut = false;
};

// `text` through both layouts; SB's page stays laid out for reading.
Layouts lay_out(const std::string& text) {
  Layouts layouts;
  const auto bytes = std::as_bytes(std::span(text));
  formats::decode_ascii({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, {}, layouts.ascii);
  sb::reset_interpreter();
  for (const char c : text) sb::text_ansiout(static_cast<uint8_t>(c));
  layouts.ansi_rows = sb::page_rows();
  layouts.ansi_cut = sb::rows_cut();
  return layouts;
}

// Every cell of the decoded picture against SB's page, which holds as many
// rows of 80 columns.
void expect_same_cells(const Layouts& layouts, const std::string& note) {
  ASSERT_EQ(layouts.ascii.rows, layouts.ansi_rows) << note;
  ASSERT_EQ(sb::page_cols(), layouts.ascii.width) << note;
  for (int row0 = 0; row0 < layouts.ascii.rows; ++row0) {
    const uint8_t* row = sb::page_row(row0);
    for (int col0 = 0; col0 < layouts.ascii.width; ++col0) {
      const formats::Cell& cell = layouts.ascii.at(col0, row0);
      EXPECT_EQ(row[col0 * 2], cell.glyph) << note << ": glyph at row " << row0 << ", column " << col0;
      EXPECT_EQ(row[col0 * 2 + 1], cell.attribute) << note << ": attribute at row " << row0 << ", column " << col0;
    }
  }
}

TEST(TextLayouts, TheLineControlsGiveTheSamePageInBoth) {
  const std::string line79(79, 'w');
  struct Case {
    const char* note;
    std::string text;
  } cases[] = {
      {"CR LF and a lone LF", "one\r\ntwo\nthree\r\n\r\nfive"},
      {"CR returns to overwrite", "abcdef\rXY"},
      {"BS moves back without erasing, and stops at column 1", "\b\bab\b\bZ\bQ"},
      {"TAB stops every 8 columns", "a\tb\t\tc\r\n\tx"},
      {"TAB at the last stop goes to the last column", std::string(75, '-') + "\tE"},
      {"BEL is a glyph", "a\ab\a\a"},
      {"byte 26 ends the text", "seen\r\nseen\x1anever\r\nnever"},
      {"other controls are glyphs", std::string("\x01\x02\x0c\x0e\x7f\xfe", 6)},
      {"a row of 79 glyphs and a line end", line79 + "\r\nnext"},
      {"line ends after the last glyph make no rows", "end\r\n\r\n\r\n"},
      {"an empty text is one blank row", ""},
  };
  for (const Case& c : cases) expect_same_cells(lay_out(c.text), c.note);
}

TEST(TextLayouts, OnlyTheWrapAfterTheLastColumnTellsThemApart) {
  const std::string full_row(80, 'F');
  // DOS's console wrapped at once, so a line end after 80 glyphs gives an
  // empty row in ANSI; the text formats wait for the next glyph.
  const Layouts layouts = lay_out(full_row + "\r\nnext");
  EXPECT_EQ(layouts.ascii.rows, 2);
  EXPECT_EQ(layouts.ascii.at(0, 1).glyph, 'n');
  EXPECT_EQ(layouts.ansi_rows, 3);
  EXPECT_EQ(sb::page_row(1)[0], ' ');
  EXPECT_EQ(sb::page_row(2)[0], 'n');
  // Glyphs that run on past the last column land alike in both.
  expect_same_cells(lay_out(full_row + "more"), "glyphs running on");
  // A TAB, a BS or a CR cancels the wrap that is due in the text formats;
  // in ANSI the cursor is already on the next row.
  const Layouts tabbed = lay_out(full_row + "\tT");
  EXPECT_EQ(tabbed.ascii.rows, 1);
  EXPECT_EQ(tabbed.ascii.at(79, 0).glyph, 'T');
  EXPECT_EQ(tabbed.ansi_rows, 2);
  EXPECT_EQ(sb::page_row(1)[8 * 2], 'T');
}

TEST(TextLayouts, BothStopAtTheRowLimit) {
  // LF after LF runs the cursor past the last row: nothing after is laid out.
  const Layouts layouts = lay_out("top" + std::string(formats::kMaxRows, '\n') + "below");
  EXPECT_TRUE(layouts.ascii.cut_short);
  EXPECT_TRUE(layouts.ansi_cut);
  expect_same_cells(layouts, "past the row limit");
}

}  // namespace
