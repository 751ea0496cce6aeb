// SB's interpreter under libFuzzer: any bytes, laid out on a fresh page.
// After every byte the cursor must stay on the page's 80 columns and below
// the row limit, and the page no longer than the limit.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "sb/text_ansi.h"

namespace {

void check(uint8_t byte) {
  const int row0 = sb::cursor_row0();
  const int col0 = sb::cursor_col0();
  const int rows = sb::page_rows();
  if (row0 < 0 || row0 >= sb::kRowLimit || col0 < 0 || col0 >= sb::kPageCols || rows < 1 ||
      rows > sb::kRowLimit) {
    std::fprintf(stderr, "sb_fuzz: after byte %d: cursor %d,%d, %d rows\n", byte, row0, col0, rows);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  sb::reset();
  for (size_t i = 0; i < size; ++i) {
    sb::text_ansiout(data[i]);
    check(data[i]);
  }
  // Every row laid out can be read whole.
  unsigned sum = 0;
  for (int row0 = 0; row0 < sb::page_rows(); ++row0) sum += sb::page_row(row0)[sb::kPageCols * 2 - 1];
  return sum == 0xFFFFFFFFu ? 1 : 0;
}
