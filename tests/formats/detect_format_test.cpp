// Which format a file is: its identifier, its SAUCE record, its name, its
// contents, in that order, and a claim of a format with an identifier is
// never believed without it.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "formats/formats.h"
#include "tests/formats/format_bytes.h"

namespace {

using namespace dask_test;
using formats::detect_format;
using formats::Format;

// Runs tables of file, record, name and expected format through detect_format, and through
// format_told_by_head with just the start of each file. Many rows set the sources against each
// other, such as ANSI bytes under a .BIN name, so that the expected answer shows which source won.
// When changing a row, keep that conflict, or the row may pass for the wrong reason. The format
// names made here serve the failure messages.
const char* name_of(Format format) {
  // There is no default case, so a compiler that warns about unhandled enumerators can point out a
  // format added without a name.
  switch (format) {
    case Format::Ansi: return "Ansi";
    case Format::Ascii: return "Ascii";
    case Format::Bin: return "Bin";
    case Format::XBin: return "XBin";
    case Format::ArtWorx: return "ArtWorx";
    case Format::IceDraw: return "IceDraw";
    case Format::Tundra: return "Tundra";
    case Format::PcBoard: return "PcBoard";
    case Format::Avatar: return "Avatar";
  }
  return "?";
}

const Bytes kXBin = xbin_header(80, 1, 16, 0);
const Bytes kIceDraw = icedraw_header(79, 0);
const Bytes kTundra = bytes_of("\x18TUNDRA24");
const Bytes kAnsi = bytes_of("\x1b[1;31mHello");
// Holds the single signs that begin a colour code or an escape sequence, but none of them
// completed, so by its contents it is plain text.
const Bytes kText = bytes_of("Hello, @ and ^ and \x1b alone\r\n");
// Text that the contents rule would take for PCBoard: only a name tells it
// is text.
const Bytes kColourCodedText = bytes_of("@X1FHello");

// SAUCE data types, which decide how the record's file type is read: 5 means Avatar under
// kCharacter, but would be half the width under kBinaryText.
constexpr uint8_t kNone = 0, kCharacter = 1, kBitmap = 2, kBinaryText = 5, kXBinType = 6;

struct Case {
  const char* note;
  Bytes file;
  sauce::Record record;
  const char* name;
  Format expected;
};

// Checks each row twice, once with the whole file and once with its head. The head may decline to
// answer, but an answer that differs from the expected format is a failure.
void expect_detected(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    const Bytes exact = c.file;
    const Format got = detect_format(exact, c.record, c.name);
    EXPECT_EQ(got, c.expected) << c.note << ": " << name_of(got) << " rather than " << name_of(c.expected);
    // The file's head, its record and its name tell the same, or leave it
    // to the contents; SB reads only the head of a file they call ANSI.
    const std::span<const uint8_t> head(exact.data(), std::min(exact.size(), formats::kFormatHeadBytes));
    // An empty optional passes here for any row, so a head that never told anything would go
    // unnoticed; the last two checks of the text file test pin down one case of each kind.
    const std::optional<Format> told = formats::format_told_by_head(head, c.record, c.name);
    if (told) {
      EXPECT_EQ(*told, c.expected) << c.note << ": the head tells " << name_of(*told);
    }
  }
}

// The iCE Draw 1.3 row writes its literal in two pieces because a hex escape takes in all the hex
// digits after it: in one piece, the 1 would become part of the escape.
TEST(DetectFormat, AnIdentifierProvesTheFormatWhateverElseIsSaid) {
  expect_detected({
      {"XBin by name and identifier", kXBin, no_record(), "PIC.XB", Format::XBin},
      {"a .ANS that starts with XBin's identifier", kXBin, no_record(), "PIC.ANS", Format::XBin},
      {"a record of ANSi over an XBin", kXBin, record_of(kCharacter, 1), "PIC.ANS", Format::XBin},
      {"iCE Draw named .BIN", kIceDraw, no_record(), "PIC.BIN", Format::IceDraw},
      {"iCE Draw 1.3", bytes_of("\x04" "1.3rest"), no_record(), "PIC", Format::IceDraw},
      {"TundraDraw with a record of binary text", kTundra, record_of(kBinaryText, 80), "PIC.BIN", Format::Tundra},
  });
}

// A claim that fails is dropped and the next source decides. A record of XBin over plain text
// falls to the name when that is PIC.BIN, giving Bin, but with PIC.XB the name's claim fails too
// and the contents decide. Four bytes of XBin's five-byte identifier do not count as the
// identifier.
TEST(DetectFormat, AClaimOfAFormatWithAnIdentifierNeedsTheIdentifier) {
  expect_detected({
      {"a .XB without the identifier", kText, no_record(), "PIC.XB", Format::Ascii},
      {"a .XB of ANSI", kAnsi, no_record(), "PIC.XB", Format::Ansi},
      {"a record of XBin, no identifier", kAnsi, record_of(kXBinType, 0), "PIC.XB", Format::Ansi},
      {"a record of XBin on a .BIN without the identifier", kText, record_of(kXBinType, 0), "PIC.BIN",
       Format::Bin},
      {"a .IDF without the identifier", kAnsi, no_record(), "PIC.IDF", Format::Ansi},
      {"a .TND without the header", kText, no_record(), "PIC.TND", Format::Ascii},
      {"a record of TundraDraw without the header", kAnsi, record_of(kCharacter, 8), "PIC.TND", Format::Ansi},
      {"the identifier cut short", Bytes(kXBin.begin(), kXBin.begin() + 4), no_record(), "PIC.XB", Format::Ascii},
  });
}

// The names and bytes disagree with the records: ANSI bytes named PIC.ANS are still Ascii when the
// record says so. For binary text the file type is a width, so even 0 means Bin. HTML and Source
// are shown as plain text.
TEST(DetectFormat, TheRecordsDataAndFileTypeComeBeforeTheName) {
  expect_detected({
      {"Character, ASCII", kAnsi, record_of(kCharacter, 0), "PIC.ANS", Format::Ascii},
      {"Character, ANSi", kText, record_of(kCharacter, 1), "PIC.TXT", Format::Ansi},
      {"Character, ANSiMation", kText, record_of(kCharacter, 2), "PIC.TXT", Format::Ansi},
      {"Character, PCBoard", kText, record_of(kCharacter, 4), "PIC.ANS", Format::PcBoard},
      {"Character, Avatar", kText, record_of(kCharacter, 5), "PIC.ANS", Format::Avatar},
      {"Character, HTML", kText, record_of(kCharacter, 6), "PIC.ANS", Format::Ascii},
      {"Character, Source", kText, record_of(kCharacter, 7), "PIC.ANS", Format::Ascii},
      {"Binary text", kAnsi, record_of(kBinaryText, 80), "PIC.ANS", Format::Bin},
      {"Binary text of any width", kAnsi, record_of(kBinaryText, 0), "PIC", Format::Bin},
      // Types that name no format of ours leave it to the name.
      {"Character, RIPscrip", kText, record_of(kCharacter, 3), "PIC.ANS", Format::Ansi},
      {"Character, a file type beyond the list", kText, record_of(kCharacter, 9), "PIC.BIN", Format::Bin},
      {"None, as ArtWorx's records say", kText, record_of(kNone, 0), "PIC.ADF", Format::ArtWorx},
      {"Bitmap", kText, record_of(kBitmap, 0), "PIC.BIN", Format::Bin},
  });
}

// The bytes are chosen so that the contents alone would give another answer wherever the extension
// should decide: ANSI bytes for .BIN, a PCBoard colour code for the text names. In the rows where
// no extension applies, the contents must decide: art.bin/PIC is Ansi, and would be Bin if the
// folder's dot counted.
TEST(DetectFormat, TheExtensionInAnyCase) {
  expect_detected({
      {".ANS", kText, no_record(), "PIC.ANS", Format::Ansi},
      {".BIN", kAnsi, no_record(), "PIC.BIN", Format::Bin},
      {".bin", kAnsi, no_record(), "pic.bin", Format::Bin},
      {".Bin", kAnsi, no_record(), "Pic.Bin", Format::Bin},
      {".ADF", kAnsi, no_record(), "PIC.ADF", Format::ArtWorx},
      {".adf", kAnsi, no_record(), "pic.adf", Format::ArtWorx},
      {".idf with the identifier", kIceDraw, no_record(), "pic.idf", Format::IceDraw},
      {".xb with the identifier", kXBin, no_record(), "pic.xb", Format::XBin},
      {".tnd with the header", kTundra, no_record(), "pic.tnd", Format::Tundra},
      {".PCB", kAnsi, no_record(), "PIC.PCB", Format::PcBoard},
      {".AVT", kAnsi, no_record(), "PIC.AVT", Format::Avatar},
      {".ASC", kColourCodedText, no_record(), "PIC.ASC", Format::Ascii},
      {".NFO", kColourCodedText, no_record(), "GROUP.NFO", Format::Ascii},
      {".diz", kColourCodedText, no_record(), "file_id.diz", Format::Ascii},
      {".TXT", kColourCodedText, no_record(), "README.TXT", Format::Ascii},
      {"the last extension counts", kColourCodedText, no_record(), "PIC.BIN.TXT", Format::Ascii},
      {"a folder's dot is no extension", kAnsi, no_record(), "art.bin/PIC", Format::Ansi},
      {"an extension not known", kText, no_record(), "PIC.XYZ", Format::Ascii},
      {"a longer extension that starts like one", kText, no_record(), "PIC.BINX", Format::Ascii},
  });
}

// A text file's name gives way to an escape sequence in its art; no other
// sign in the bytes counts, no binary format's name is read this way, and
// an identifier or a record that names a format still comes first.
TEST(DetectFormat, ATextFilesNameGivesWayToAnEscapeSequence) {
  // The sequence starts at offset 65,536, so a search that stopped after the first 64 KB would
  // call this file Ascii.
  const Bytes ansi_after_64_kb = [] {
    Bytes file(65536, 'x');
    append(file, kAnsi);
    return file;
  }();
  const Bytes escape_in_the_comments = [] {
    Bytes file = kText;
    Bytes tail = sauce_tail(kNone, 0, 0, 1);
    // The comment text starts at offset 6 of the tail, after the end-of-file byte and the five
    // bytes of the block's identifier. Overwriting 5 bytes there leaves the length, and so the
    // place of the record, as it was.
    std::copy_n("\x1b[31m", 5, tail.begin() + 6);
    append(file, tail);
    return file;
  }();
  expect_detected({
      {".NFO with colours", bytes_of("\x1b[31mGIR\r\n"), no_record(), "GIR.NFO", Format::Ansi},
      {".ASC", kAnsi, no_record(), "PIC.ASC", Format::Ansi},
      {".diz in lower case", kAnsi, no_record(), "file_id.diz", Format::Ansi},
      {".TXT, the sequence after 64 KB", ansi_after_64_kb, no_record(), "README.TXT", Format::Ansi},
      {"the sequence last in the art, before a record", [] {
         // ESC and "[" are the last two bytes of the art, and the two alone are enough; a search
         // that ended one byte early would miss them.
         Bytes file = bytes_of("Hi\x1b[");
         append(file, sauce_tail(kNone, 0));
         return file;
       }(), record_of(kNone, 0), "GROUP.NFO", Format::Ansi},
      {"ESC alone, or before another byte", bytes_of("\x1b \x1b(B\x1b"), no_record(), "GROUP.NFO", Format::Ascii},
      {"\"[\" before ESC", bytes_of("[\x1b"), no_record(), "GROUP.NFO", Format::Ascii},
      {"a sequence in the comments only", escape_in_the_comments, record_of(kNone, 0, 0, 1), "GROUP.NFO",
       Format::Ascii},
      {"Avatar's set attribute is text", bytes_of("\x16\x01\x1fHello"), no_record(), "GROUP.NFO", Format::Ascii},
      {"a record of ASCII is believed", kAnsi, record_of(kCharacter, 0), "GROUP.NFO", Format::Ascii},
      {"a record of binary text", kAnsi, record_of(kBinaryText, 80), "GROUP.NFO", Format::Bin},
      {"a record of None leaves it to the name", kAnsi, record_of(kNone, 0), "GROUP.NFO", Format::Ansi},
      {"iCE Draw's identifier", kIceDraw, no_record(), "GROUP.NFO", Format::IceDraw},
      {"a .BIN's bytes are not read", kAnsi, no_record(), "PIC.BIN", Format::Bin},
      {"nor an ArtWorx's", kAnsi, no_record(), "PIC.ADF", Format::ArtWorx},
      {"nor PCBoard's", kAnsi, no_record(), "PIC.PCB", Format::PcBoard},
  });
  // Only the contents tell such a file, so SB reads it whole.
  const Bytes text = bytes_of("Hi\r\n");
  // The answer stays open although these four bytes are the whole file: a text name is settled
  // only by looking for an escape sequence in all of the art.
  EXPECT_EQ(formats::format_told_by_head(text, no_record(), "GROUP.NFO"), std::nullopt);
  // The extension .BIN settles the format without the contents, so the head can tell it at once.
  EXPECT_EQ(formats::format_told_by_head(text, no_record(), "PIC.BIN"), Format::Bin);
}

// The names have no extension and the records name no format, which leaves the bytes. The kind of
// sign decides, not its place: in the row with both, the colour code comes first and the file is
// still Ansi. Signs cut off by the end, such as a last ^V or "@X1", count for nothing, and an
// empty file is Ascii.
TEST(DetectFormat, ContentsLast) {
  expect_detected({
      {"an escape sequence", kAnsi, no_record(), "PIC", Format::Ansi},
      {"an escape sequence after 64 KB", [] {
         Bytes file(65536, 'x');
         append(file, kAnsi);
         return file;
       }(), no_record(), "PIC", Format::Ansi},
      {"a PCBoard colour code", bytes_of("@X1FHello"), no_record(), "PIC", Format::PcBoard},
      {"a PCBoard colour code in lower case", bytes_of("Hi @x0f"), no_record(), "PIC", Format::PcBoard},
      {"@X without two hex digits", bytes_of("@XZZ @X1"), no_record(), "PIC", Format::Ascii},
      {"Avatar's set attribute", bytes_of("\x16\x01\x1fHello"), no_record(), "PIC", Format::Avatar},
      {"a ^V alone", bytes_of("\x16Hello\x16"), no_record(), "PIC", Format::Ascii},
      {"ANSI before PCBoard", bytes_of("@X1F\x1b[0m"), no_record(), "PIC", Format::Ansi},
      {"plain text", kText, no_record(), "PIC", Format::Ascii},
      {"nothing", {}, no_record(), "", Format::Ascii},
      {"a colour code in the comments is no part of the art", [] {
         Bytes file = kText;
         Bytes tail = sauce_tail(kNone, 0, 0, 1);
         // Both a colour code and an escape sequence go into the comment line, so searching past
         // the end of the art would give PcBoard or Ansi instead of Ascii.
         std::copy_n("@X1F\x1b[0m", 8, tail.begin() + 6);
         append(file, tail);
         return file;
       }(), record_of(kNone, 0, 0, 1), "PIC", Format::Ascii},
  });
}

}  // namespace
