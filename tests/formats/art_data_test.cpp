// The bytes of the picture: the SAUCE record, its comment block and the
// one end-of-file byte before them taken off, and nothing else.

#include <gtest/gtest.h>

#include "formats/formats.h"
#include "tests/formats/format_bytes.h"

namespace {

using namespace dask_test;

// Hands art_data small files with SAUCE records made separately and compares the span it returns
// with the bytes that should be left. The tails are glued on by joined, which takes the picture by
// value, so the caller's copy can be used again. A record may claim more comment lines than its
// file holds.
Bytes joined(Bytes art, const Bytes& tail) {
  append(art, tail);
  return art;
}

TEST(ArtData, TheRecordItsCommentsAndOneEndOfFileByteAreTakenOff) {
  // The 26 in the middle belongs to the picture: a cut at the first 26 would leave 2 of the 5
  // bytes.
  const Bytes art = {'A', 7, 26, 0x1F, 'B'};
  Bytes tail_without_eof = sauce_tail(5, 40);
  // sauce_tail puts the end-of-file byte first, so this leaves the record alone.
  tail_without_eof.erase(tail_without_eof.begin());
  Bytes count_without_block = sauce_tail(5, 40);
  count_without_block.back() = 0;
  struct Case {
    const char* note;
    Bytes file;
    sauce::Record record;
    Bytes expected;
  } cases[] = {
      {"no record: the whole file, a last 26 too", joined(art, {26}), no_record(), joined(art, {26})},
      {"a record after the end-of-file byte", joined(art, sauce_tail(5, 40)), record_in(joined(art, sauce_tail(5, 40))),
       art},
      {"a record without an end-of-file byte", joined(art, tail_without_eof), record_in(joined(art, tail_without_eof)),
       art},
      {"only one 26 is the end-of-file byte", joined(joined(art, {26}), sauce_tail(5, 40)),
       record_in(joined(art, sauce_tail(5, 40))), joined(art, {26})},
      {"two comment lines", joined(art, sauce_tail(1, 1, 0, 2)), record_in(joined(art, sauce_tail(1, 1, 0, 2))), art},
      {"a comment count whose block is missing counts nothing", joined(art, sauce_tail(1, 1, 0, 0)),
       record_of(1, 1, 0, 3), art},
      {"a comment count larger than the file", joined(art, sauce_tail(1, 1, 0, 0)), record_of(1, 1, 0, 255), art},
      {"the record alone", sauce_tail(1, 1), record_in(sauce_tail(1, 1)), {}},
  };
  for (const Case& c : cases) {
    const Bytes exact = c.file;
    const std::span<const uint8_t> data = formats::art_data(exact, c.record);
    EXPECT_EQ(Bytes(data.begin(), data.end()), c.expected) << c.note;
    // This holds for the empty result too: the record alone must still give a span that starts at
    // the file.
    EXPECT_EQ(data.data(), exact.data()) << c.note << ": the start of the file";
  }
}

// The file is shorter than a SAUCE record's 128 bytes, so taking that size from 3 would wrap
// around. Its last 26 stays as well.
TEST(ArtData, ARecordSaidToBeThereInAShortFileTakesNothing) {
  const Bytes file = {'A', 7, 26};
  EXPECT_EQ(formats::art_data(file, record_of(1, 1)).size(), file.size());
}

}  // namespace
