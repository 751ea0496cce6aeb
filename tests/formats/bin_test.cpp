// BIN: pairs of character and attribute, as wide as the SAUCE record says
// or 160 columns without one.

#include <gtest/gtest.h>

#include "formats/formats.h"
#include "tests/formats/format_bytes.h"
#include "tests/formats/picture_checks.h"

namespace {

using namespace dask_test;
using formats::decode_bin;

// Decodes runs of generated character and attribute pairs with decode_bin and checks the size,
// cells and flags of the picture. The pairs have no header before them, so the tests vary the two
// things that shape the result: the number of bytes and the SAUCE record passed beside them. The
// width comes first, the row count is the pairs divided by it and rounded up, and blanks fill the
// last row. The constants are the SAUCE data types these records carry.
constexpr uint8_t kBinaryText = 5, kCharacter = 1;

TEST(Bin, EveryCellOfAFileWithoutARecordIn160Columns) {
  // Two whole rows and 10 cells of a third.
  const Decoded decoded = decode_with(decode_bin, pattern_pairs(2 * 160 + 10));
  ASSERT_TRUE(decoded.recognised);
  const ArtPicture& picture = decoded.picture;
  expect_well_formed(picture, "bin");
  EXPECT_EQ(picture.width, 160);
  ASSERT_EQ(picture.rows, 3);
  // 330 pairs make two full rows and 10 cells of a third, so cells 330 to 479 must be blank.
  for (int i = 0; i < 3 * 160; ++i)
    EXPECT_EQ(picture.cells[i], i < 2 * 160 + 10 ? pattern_cell(i) : blank()) << "cell " << i;
  EXPECT_FALSE(picture.cut_short);
  EXPECT_FALSE(picture.ice_colours);
  EXPECT_FALSE(picture.palette.has_value());
  EXPECT_FALSE(picture.font.has_value());
}

// In a binary text record the file type is half the width: 255 gives 510 columns, and 0 falls back
// to 160. Under the character data type the same field names a kind of text and must not set the
// width.
TEST(Bin, TheWidthIsTwiceTheRecordsFileType) {
  struct Case {
    const char* note;
    sauce::Record record;
    int width;
  } cases[] = {
      {"no record", no_record(), 160},
      {"binary text, file type 40", record_of(kBinaryText, 40), 80},
      {"binary text, file type 80", record_of(kBinaryText, 80), 160},
      {"binary text, file type 1", record_of(kBinaryText, 1), 2},
      {"binary text, file type 255", record_of(kBinaryText, 255), 510},
      {"binary text, file type 0 says no width", record_of(kBinaryText, 0), 160},
      {"a character file's file type is not a width", record_of(kCharacter, 40), 160},
  };
  for (const Case& c : cases) {
    // Three full rows tie the row count to the width: file type 40 gives 240 cells, which a wrong
    // width of 160 would lay out in 2 rows.
    const int cells = 3 * c.width;
    const Decoded decoded = decode_with(decode_bin, pattern_pairs(cells), c.record);
    expect_well_formed(decoded.picture, c.note);
    EXPECT_EQ(decoded.picture.width, c.width) << c.note;
    EXPECT_EQ(decoded.picture.rows, 3) << c.note;
    EXPECT_EQ(decoded.picture.at(c.width - 1, 2), pattern_cell(cells - 1)) << c.note;
  }
}

// Only bit 0 of the flags turns iCE colours on; 0x1E sets the four bits above it and must change
// nothing.
TEST(Bin, TheRecordsIceFlagGivesSixteenBackgrounds) {
  struct Case {
    const char* note;
    sauce::Record record;
    bool ice;
  } cases[] = {
      {"no record: blink", no_record(), false},
      {"binary text without the flag", record_of(kBinaryText, 80, 0x00), false},
      {"binary text with the flag", record_of(kBinaryText, 80, 0x01), true},
      {"binary text, other flags only", record_of(kBinaryText, 80, 0x1E), false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(decode_with(decode_bin, pattern_pairs(4), c.record).picture.ice_colours, c.ice) << c.note;
}

TEST(Bin, AFileEndingInsideAPairShowsTheWholePairsAndSaysSo) {
  const Bytes whole = pattern_pairs(2 * 160 + 3);
  const ArtPicture full = decode_with(decode_bin, whole).picture;
  for (size_t size = 0; size <= whole.size(); ++size) {
    const std::string note = "the first " + std::to_string(size) + " bytes";
    const Decoded cut = decode_with(decode_bin, first_bytes(whole, size));
    ASSERT_TRUE(cut.recognised) << note;
    expect_well_formed(cut.picture, note.c_str());
    EXPECT_EQ(cut.picture.cut_short, size % 2 == 1) << note;
    // Whole pairs, rounded up to rows of 160: 321 bytes hold 160 pairs and give 1 row, 322 hold
    // 161 and give 2, and 0 or 1 byte gives no row.
    EXPECT_EQ(cut.picture.rows, static_cast<int>((size / 2 + 159) / 160)) << note;
    expect_beginning_of(cut.picture, full, note.c_str());
  }
}

// No byte ends the data early here, unlike in the ASCII and Avatar text formats, where 26 does.
TEST(Bin, AByte26IsACharacterOrAnAttributeLikeAnyOther) {
  const Decoded decoded = decode_with(decode_bin, Bytes{26, 26, 'A', 26});
  EXPECT_EQ(decoded.picture.cells[0], cell(26, 26));
  EXPECT_EQ(decoded.picture.cells[1], cell('A', 26));
}

TEST(Bin, RowsBeyondTheLimitAreCutAndSaidToBe) {
  // Two columns a row (file type 1), one row more than the picture takes.
  const Bytes data = pattern_pairs(2 * (formats::kMaxRows + 1));
  const Decoded decoded = decode_with(decode_bin, data, record_of(kBinaryText, 1));
  expect_well_formed(decoded.picture, "too long");
  EXPECT_EQ(decoded.picture.rows, formats::kMaxRows);
  EXPECT_TRUE(decoded.picture.cut_short);
  // The cut drops the last row and no other: of 200,002 cells the last one kept is at index
  // 199,999.
  EXPECT_EQ(decoded.picture.cells.back(), pattern_cell(2 * formats::kMaxRows - 1));

  const Decoded exactly = decode_with(decode_bin, pattern_pairs(2 * formats::kMaxRows), record_of(kBinaryText, 1));
  EXPECT_EQ(exactly.picture.rows, formats::kMaxRows);
  EXPECT_FALSE(exactly.picture.cut_short) << "a file of exactly the limit is whole";
}

TEST(Bin, APictureUsedBeforeIsFilledFromScratch) {
  // An XBin with its own palette and font, iCE colours, cut short.
  Bytes xbin = xbin_header(300, 9, 16, 0x01 | 0x02 | 0x08);
  append(xbin, pattern_palette());
  append(xbin, pattern_font(256, 16));
  // The header promises 300 x 9 = 2700 cells and only 301 follow, which is what makes this picture
  // cut short.
  append(xbin, pattern_pairs(301));
  ArtPicture picture;
  const Bytes exact_xbin = xbin;
  ASSERT_TRUE(formats::decode_xbin(exact_xbin, no_record(), picture));
  // The checks below prove something only if the picture really carries these leftovers first.
  ASSERT_TRUE(picture.cut_short && picture.palette && picture.font && picture.ice_colours);

  const Bytes bin = pattern_pairs(170);
  ASSERT_TRUE(decode_bin(bin, no_record(), picture));
  const ArtPicture fresh = decode_with(decode_bin, bin).picture;
  EXPECT_EQ(picture.width, fresh.width);
  EXPECT_EQ(picture.rows, fresh.rows);
  EXPECT_EQ(picture.cells, fresh.cells);
  EXPECT_FALSE(picture.palette.has_value());
  EXPECT_FALSE(picture.font.has_value());
  EXPECT_FALSE(picture.ice_colours);
  EXPECT_FALSE(picture.cut_short);
  EXPECT_EQ(picture.problem, "");
}

}  // namespace
