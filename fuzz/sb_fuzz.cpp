// SB's interpreter under libFuzzer: any bytes, laid out on a fresh page as
// wide as the first byte picks (80 for 0, else one of a few widths a SAUCE
// record may give). After every byte the cursor must stay inside the
// layout's columns and above the page's last row, and the page no longer
// than the cells allow; every row, and every cell's exact colours, can be
// read whole.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  sb::reset();
  if (size == 0) return 0;
  sb::set_layout_cols(kWidths[data[0] % std::size(kWidths)]);
  sb::keep_tunes(data[0] & 0x80);
  for (size_t i = 1; i < size; ++i) {
    sb::text_ansiout(data[i]);
    check(data[i]);
  }
  unsigned sum = 0;
  const int last_col0 = sb::page_cols() - 1;
  for (int row0 = 0; row0 < sb::page_rows(); ++row0) {
    sum += sb::page_row(row0)[last_col0 * 2 + 1];
    if (const sb::TrueColours* colours = sb::page_true_colours_row(row0)) sum += colours[last_col0].background.red;
  }
  for (const std::string& tune : sb::take_tunes()) sum += static_cast<unsigned>(tune.size());
  return sum == 0xFFFFFFFFu ? 1 : 0;
}
