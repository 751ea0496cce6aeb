/*
 * Lays a decoder's glyphs, moves and erasures out as rows of cells in a picture. begin_page comes
 * first, since it empties the picture and fixes the width that row offsets are computed from;
 * end_page comes last. Rows are added only when a cell on them is needed, and cuts and problems
 * are gathered in the picture's one problem text.
 */
#include "formats/text_page.h"

#include <algorithm>
#include <string>

namespace formats {
namespace {

int last_col0(const TextPage& page) { return page.cursor.cols - 1; }

size_t row_start(const TextPage& page, int row0) {
  return static_cast<size_t>(row0) * static_cast<size_t>(page.cursor.cols);
}

// The pointer holds only until the page next grows, as inserting rows may move the cells.
Cell* row_cells(TextPage& page, int row0) {
  if (row0 < page.picture.rows) return page.picture.cells.data() + row_start(page, row0);
  return detail::grown_row(page, row0);
}

// Told after what was told before, so the first problem leads.
void say(ArtPicture& picture, const std::string& problem) {
  // Read before it is set below: still false for the first problem, which so gets no "; " in
  // front.
  picture.problem += (picture.cut_short ? "; " : "") + problem;
  picture.cut_short = true;
}

// Both columns are included: 0 to 79 erases 80 cells.
void erase_cells(TextPage& page, int row0, int from_col0, int to_col0) {
  Cell* cells = row_cells(page, row0);
  Cell erased = page.pen;
  erased.glyph = ' ';
  std::fill(cells + from_col0, cells + to_col0 + 1, erased);
}

}  // namespace

TextPage begin_page(ArtPicture& picture, const sauce::Record& record, int cols) {
  cols = std::clamp(cols, 1, kMaxWidth);
  picture.width = cols;
  picture.rows = 0;
  picture.cells.clear();
  picture.palette.reset();
  picture.font.reset();
  picture.ice_colours = record.present && sauce::ice_colours(record);
  picture.true_colour_cells = false;
  picture.cut_short = false;
  picture.problem.clear();
  TextPage page{picture};
  page.cursor.cols = cols;
  page.cursor.row_limit = max_rows(cols);
  page.pen.attribute = kLightGreyOnBlack;
  // Needs cursor.cols set already, as the blank row takes its length from it.
  set_blank(page, Cell{' ', kLightGreyOnBlack});
  return page;
}

void set_blank(TextPage& page, const Cell& blank) {
  page.blank_row.assign(static_cast<size_t>(page.cursor.cols), blank);
}

void end_page(TextPage& page) {
  if (page.picture.rows == 0) row_cells(page, 0);
}

namespace detail {

// Rows are made when a cell of theirs is written or erased.
Cell* grown_row(TextPage& page, int row0) {
  // Row 3 on a page of one row adds rows 1, 2 and 3, so the cells stay rows times cols in number.
  ArtPicture& picture = page.picture;
  while (row0 >= picture.rows) {
    picture.cells.insert(picture.cells.end(), page.blank_row.begin(), page.blank_row.end());
    ++picture.rows;
  }
  return picture.cells.data() + row_start(page, row0);
}

// With the cursor on row 99, a cut at row 100 is running on; one at 499 is told as row 500. The
// sum is 64-bit because a clamped position can be the largest int.
void say_rows_cut(TextPage& page) {
  const PageCursor& cursor = page.cursor;
  // Running on past the last row, or sent far below it by a position of
  // the format's own: the page holds only the rows written, so say which.
  say(page.picture, cursor.cut_row0 == cursor.row0 + 1
                        ? "longer than " + std::to_string(cursor.row_limit) + " rows: the rest is not shown"
                        : "a position at row " + std::to_string(int64_t{cursor.cut_row0} + 1) +
                              ", past the last of " + std::to_string(cursor.row_limit) + ": the rest is not shown");
}

bool took_wrap(TextPage& page) {
  if (cursor_ready_for_glyph(page.cursor)) return true;
  say_rows_cut(page);
  return false;
}

}  // namespace detail

void put_text(TextPage& page, uint8_t c) {
  if (!carry_out_text_control(page.cursor, c)) {
    put_glyph(page, c);
    return;
  }
  // A text that simply ended stops the cursor too, but is no problem to tell.
  if (page.cursor.stop == PageCursor::Stop::RowsCut) detail::say_rows_cut(page);
}

void move_to(TextPage& page, int row0, int col0) {
  page.cursor.col0 = std::clamp(col0, 0, last_col0(page));
  if (!cursor_to_row(page.cursor, row0)) detail::say_rows_cut(page);
}

void erase_page(TextPage& page) {
  // The rows are blanked, not removed, so the picture keeps its height.
  for (int row0 = 0; row0 < page.picture.rows; ++row0) erase_cells(page, row0, 0, last_col0(page));
  page.cursor.wrap_due = false;
  page.cursor.row0 = 0;
  page.cursor.col0 = 0;
}

void erase_to_end_of_row(TextPage& page) {
  page.cursor.wrap_due = false;
  erase_cells(page, page.cursor.row0, page.cursor.col0, last_col0(page));
}

void stop_cut_short(TextPage& page, std::string problem) {
  // Makes page_done true, which tell_problem leaves alone.
  page.cursor.stop = PageCursor::Stop::TextEnded;
  say(page.picture, problem);
}

void tell_problem(TextPage& page, const std::string& problem) { say(page.picture, problem); }

}  // namespace formats
