// SB's layout fed a run of bytes at a time, as the viewer feeds it a chunk
// of the file at a time, against the same bytes fed one by one: the page,
// the cursor, the colours and the tunes come out the same wherever the runs
// are cut, on every file of the real art corpus and the examples, and on
// the spots where a run taken whole must stop and hand over to the bytes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "sb/text_ansi.h"
#include "tests/support/file_bytes.h"

namespace {

struct Layout {
  int rows = 0, cols = 0, cursor_row0 = 0, cursor_col0 = 0;
  uint8_t attribute = 0;
  bool text_ended = false, rows_cut = false;
  int ice_asked = -1;
  std::vector<uint8_t> cells;
  std::vector<uint8_t> true_colours;  // each cell's, as bytes, when the page has them
  std::vector<std::string> tunes;
  bool operator==(const Layout&) const = default;
};

// `bytes` laid out on a fresh page `cols` wide, `run` bytes to a call (0:
// one byte at a time, through the one-byte call).
Layout lay_out(const std::string& bytes, int cols, size_t run, bool keep_tunes) {
  sb::reset_interpreter();
  sb::set_layout_cols(cols);
  sb::keep_tunes(keep_tunes);
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  if (run == 0) {
    for (size_t at = 0; at < bytes.size(); ++at) sb::text_ansiout(data[at]);
  } else {
    for (size_t at = 0; at < bytes.size(); at += run) sb::text_ansiout(data + at, std::min(run, bytes.size() - at));
  }
  Layout layout;
  layout.rows = sb::page_rows();
  layout.cols = sb::page_cols();
  layout.cursor_row0 = sb::cursor_row0();
  layout.cursor_col0 = sb::cursor_col0();
  layout.attribute = sb::current_attribute();
  layout.text_ended = sb::text_ended();
  layout.rows_cut = sb::rows_cut();
  if (const auto asked = sb::ice_colours_asked()) layout.ice_asked = *asked ? 1 : 0;
  const auto row_bytes = static_cast<size_t>(layout.cols) * 2;
  for (int row0 = 0; row0 < layout.rows; ++row0) {
    const uint8_t* row = sb::page_row(row0);
    layout.cells.insert(layout.cells.end(), row, row + row_bytes);
    if (const sb::TrueColours* colours = sb::page_true_colours_row(row0))
      for (int col0 = 0; col0 < layout.cols; ++col0) {
        const sb::TrueColours& c = colours[col0];
        layout.true_colours.insert(layout.true_colours.end(),
                                   {c.foreground.red, c.foreground.green, c.foreground.blue, c.background.red,
                                    c.background.green, c.background.blue, static_cast<uint8_t>(c.set)});
      }
  }
  layout.tunes = sb::take_tunes();
  return layout;
}

// Whole files and their parts are compared at these run lengths: a byte,
// runs that cut nearly every sequence somewhere, the viewer's chunk, and
// the whole file in one call.
constexpr size_t kRuns[] = {1, 2, 3, 5, 8, 13, 16 * 1024, SIZE_MAX};

void expect_same_in_runs(const std::string& bytes, int cols, bool keep_tunes, const std::string& name) {
  const Layout by_byte = lay_out(bytes, cols, 0, keep_tunes);
  for (const size_t run : kRuns) {
    const Layout in_runs = lay_out(bytes, cols, std::min(run, std::max<size_t>(bytes.size(), 1)), keep_tunes);
    EXPECT_TRUE(in_runs == by_byte) << name << " at width " << cols << ", runs of " << run << ": " << in_runs.rows
                                    << " rows against " << by_byte.rows << ", cursor " << in_runs.cursor_row0 << ","
                                    << in_runs.cursor_col0 << " against " << by_byte.cursor_row0 << ","
                                    << by_byte.cursor_col0;
  }
}

// The places where a run of glyphs or a whole sequence must stop, and the
// bytes take over.
TEST(LayoutInRuns, StopsWhereTheBytesMustTakeOver) {
  struct Case {
    const char* note;
    std::string bytes;
    int cols;
  };
  const std::string long_row(200, 'x');
  const Case cases[] = {
      {"glyphs past the last column wrap at once", long_row + "\r\n" + long_row, 80},
      {"a narrow layout wraps its runs", long_row, 7},
      {"a wide page", long_row + "\x1b[5;150H" + long_row, 160},
      {"controls among glyphs are glyphs", std::string("ab\x01\x02\x1f\x7f\xdb\xff" "cd", 10), 80},
      {"CR, LF, TAB and BS between runs", "abc\rde\nfg\thi\bj\r\n\tk", 80},
      {"bells among glyphs, sequences and the wrap", "a\a\ab\x1b[31m\a\x1b[5C\a\r\n" + std::string(79, '-') + "\a\a", 80},
      {"byte 26 ends the text in a run", std::string("abc\x1a" "def", 7), 80},
      {"byte 26 ends it inside a sequence", std::string("ab\x1b[1;3\x1a" "1mcd", 12), 80},
      {"ESC ESC [", "a\x1b\x1b[31mb", 80},
      {"ESC then no bracket", "a\x1bxb\x1b", 80},
      {"empty parameters", "\x1b[;5H*\x1b[;;1m*\x1b[m*\x1b[5;m*", 80},
      {"numbers past the ceiling", "\x1b[123456789C*\x1b[99999;3H*", 80},
      // Moves with the bytes after them to read at once, of every count of
      // digits, of none, past the ceiling and of two numbers.
      {"moves of one number or none", "\x1b[40C*\x1b[C*\x1b[0C*\x1b[007D*\x1b[3B*\x1b[1234567D*\x1b[2;9C*"
           "\x1b[A*\x1b[12345B*\x1b[3:4C*\x1b[1A\x1b[76C*\x1b[1;2A*" + std::string(40, '.'), 80},
      {"seventeen parameters and more", "\x1b[1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;31m*\x1b[0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;41m*", 80},
      {"private and intermediate bytes", "\x1b[?33h*\x1b[?7l*\x1b[ q*\x1b[=5h*\x1b[?33l*", 80},
      {"a control breaks a sequence off", "\x1b[3\n1m*\x1b[\xdb*", 80},
      {"a sequence begun over another", "\x1b[31\x1b[42m*", 80},
      {"cursor moves, saves and erases", "abc\x1b[s\x1b[10;10Hxyz\x1b[u\x1b[K\x1b[2A\x1b[3B\x1b[1J\x1b[0J\x1b[2Jq", 80},
      {"colours of 24 bits and of the 256", "\x1b[1;200;10;10t*\x1b[0;5;6;7t*\x1b[38;5;200m*\x1b[48;2;1;2;3m*\x1b[0m*", 80},
      // The same renditions met again over other renditions: each time
      // with every part of what came before (reverse, bold, blink, the
      // colours), and after a colour of its own.
      {"renditions met again", std::string(3, '.') +
           "\x1b[7m\x1b[31mA\x1b[31mB\x1b[27m\x1b[31mC\x1b[7m\x1b[31mD\x1b[1m\x1b[32mE\x1b[22m\x1b[32mF"
           "\x1b[5m\x1b[44mG\x1b[25m\x1b[44mH\x1b[0;1;5;7;33;41mI\x1b[0;1;5;7;33;41mJ\x1b[38;5;9m\x1b[31mK"
           "\x1b[1;9;9;9t\x1b[31mL\x1b[0m\x1b[31mM\x1b[48;5;3m\x1b[31mN" + std::string(40, '.'), 80},
      // A colour of its own met again once iCE colours have turned on
      // or off: its background comes nearest to another of the 16.
      {"colours of their own met again over iCE colours", std::string(3, '.') +
           "\x1b[0;250;250;80tA\x1b[?33h\x1b[0;250;250;80tB\x1b[?33l\x1b[0;250;250;80tC\x1b[?33h"
           "\x1b[48;2;250;250;80mD\x1b[?33l\x1b[48;2;250;250;80mE" + std::string(40, '.'), 80},
      // Bold over the same colour of its own, given once by PabloDraw's
      // sequence (which bold then takes back) and once by xterm's.
      {"bold over a colour of its own met again", std::string(3, '.') +
           "\x1b[0m\x1b[1;9;9;9t\x1b[1mA\x1b[0m\x1b[38;2;9;9;9m\x1b[1mB\x1b[0m\x1b[1;9;9;9t\x1b[1mC" +
           std::string(40, '.'), 80},
      {"a tune and the text after it", "ab\x1b[MFT120L4CDE\x0e" "cd\x1b[NO3A\x1b[1mx", 80},
      {"a tune cut by byte 26", std::string("\x1b[MBCDE\x1a" "x", 9), 80},
      {"the row limit", std::string("\x1b[99998;1H") + long_row + "\n\n\nq", 80},
  };
  for (const Case& c : cases)
    for (const bool keep_tunes : {false, true}) expect_same_in_runs(c.bytes, c.cols, keep_tunes, c.note);
}

TEST(LayoutInRuns, EveryFileOfTheRealArtAndTheExamplesComesOutTheSame) {
  std::vector<std::filesystem::path> files;
  for (const char* folder : {DASK_ART_CORPUS, DASK_SOURCE_DIR "/examples"})
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      if (entry.is_regular_file()) files.push_back(entry.path());
  ASSERT_GT(files.size(), 40u) << "the art corpus is fetched by scripts/fetch_art_corpus.sh";
  for (const auto& file : files) {
    std::string bytes = dask_test::read_file(file);
    // The record behind byte 26 ends the layout; the joined text goes on.
    expect_same_in_runs(bytes, 80, false, file.filename().string());
    bytes.erase(std::remove(bytes.begin(), bytes.end(), '\x1a'), bytes.end());
    expect_same_in_runs(bytes, 132, true, file.filename().string() + " without its end marks");
  }
}

}  // namespace
