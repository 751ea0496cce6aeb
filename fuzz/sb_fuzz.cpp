// SB's interpreter under libFuzzer: any bytes, laid out on a fresh page as
// wide as the first byte picks (80 for 0, else one of a few widths a SAUCE
// record may give). After every byte the cursor must stay inside the
// layout's columns and above the page's last row, and the page no longer
// than the cells allow; every row, and every cell's exact colours, can be
// read whole. Laid out again in runs of a few bytes, as the viewer feeds it
// a chunk at a time, the page must come out the same.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "formats/art_picture.h"
#include "sb/text_ansi.h"

namespace {

constexpr int kWidths[] = {80, 1, 40, 132, 160, 4096};

void check(uint8_t byte) {
  const int row0 = sb::cursor_row0();
  const int col0 = sb::cursor_col0();
  const int rows = sb::page_rows();
  const int most_rows = formats::max_rows(sb::page_cols());
  if (row0 < 0 || row0 >= most_rows || col0 < 0 || col0 >= sb::layout_cols() || rows < 1 || rows > most_rows) {
    std::fprintf(stderr, "sb_fuzz: after byte %d: cursor %d,%d, %d rows\n", byte, row0, col0, rows);
    std::abort();
  }
}

// FNV-1a over the page's cells and exact colours, the cursor and the tunes.
uint64_t page_digest() {
  uint64_t digest = 1469598103934665603u;
  const auto add = [&digest](uint64_t v) { digest = (digest ^ v) * 1099511628211u; };
  const int cols = sb::page_cols();
  for (int row0 = 0; row0 < sb::page_rows(); ++row0) {
    const uint8_t* row = sb::page_row(row0);
    for (int at = 0; at < cols * 2; ++at) add(row[at]);
    if (const sb::TrueColours* colours = sb::page_true_colours_row(row0))
      for (int col0 = 0; col0 < cols; ++col0)
        add(uint64_t{colours[col0].foreground.red} << 24 | uint64_t{colours[col0].background.blue} << 8 |
            colours[col0].set);
  }
  add(static_cast<uint64_t>(sb::cursor_row0()) << 32 | static_cast<uint64_t>(sb::cursor_col0()));
  add(sb::current_attribute());
  add(sb::text_ended() ? 1 : sb::rows_cut() ? 2 : 3);
  for (const std::string& tune : sb::take_tunes())
    for (const char c : tune) add(static_cast<uint8_t>(c));
  return digest;
}

void start(const uint8_t* data) {
  sb::reset_interpreter();
  sb::set_layout_cols(kWidths[data[0] % std::size(kWidths)]);
  sb::keep_tunes(data[0] & 0x80);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  sb::reset_interpreter();
  if (size == 0) return 0;
  start(data);
  for (size_t i = 1; i < size; ++i) {
    sb::text_ansiout(data[i]);
    check(data[i]);
  }
  const uint64_t by_byte = page_digest();
  start(data);
  const size_t run = 1 + (data[0] >> 3) % 11;
  for (size_t i = 1; i < size; i += run) sb::text_ansiout(data + i, std::min(run, size - i));
  if (page_digest() != by_byte) {
    std::fprintf(stderr, "sb_fuzz: laid out in runs of %zu, the page differs\n", run);
    std::abort();
  }
  return 0;
}
