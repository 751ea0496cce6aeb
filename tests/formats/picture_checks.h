#pragma once
// Checks every format's tests make of a decoded picture.

#include <gtest/gtest.h>

#include "formats/art_picture.h"

namespace dask_test {

// The cells fill rows * width exactly, and a problem is told exactly
// when the picture is cut short.
inline void expect_well_formed(const formats::ArtPicture& picture, const char* note) {
  EXPECT_EQ(picture.cells.size(), static_cast<size_t>(picture.rows) * static_cast<size_t>(picture.width)) << note;
  EXPECT_EQ(picture.cut_short, !picture.problem.empty()) << note << ": " << picture.problem;
}

// `cut` holds the first rows of `whole`, the last of them perhaps only in
// part, finished in blanks.
inline void expect_beginning_of(const formats::ArtPicture& cut, const formats::ArtPicture& whole,
                                const char* note) {
  ASSERT_EQ(cut.width, whole.width) << note;
  ASSERT_LE(cut.rows, whole.rows) << note;
  bool blank_since = false;
  for (int row0 = 0; row0 < cut.rows; ++row0) {
    for (int col0 = 0; col0 < cut.width; ++col0) {
      const formats::Cell& got = cut.at(col0, row0);
      if (row0 == cut.rows - 1 && (blank_since || got != whole.at(col0, row0))) {
        blank_since = true;
        EXPECT_EQ(got, formats::Cell{}) << note << ": cell " << col0 << " of the last row";
      } else {
        EXPECT_EQ(got, whole.at(col0, row0)) << note << ": cell " << col0 << "," << row0;
      }
    }
  }
}

}  // namespace dask_test
