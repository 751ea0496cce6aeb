// Whole stream-format files as an art pack holds them, read as SB will
// read them: opened, the SAUCE record read, the format told from the file
// (identifier, record, name, bytes), the record and the end-of-file byte
// taken off, the picture decoded. A file whose name or record claims one
// format is shown as the one its bytes prove, and no byte of the record
// ever shows as art.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/sauce_file.h"
#include "pc/dos.h"
#include "formats/formats.h"
#include "tests/formats/stream_samples.h"

namespace {

using dask_test::expect_cells;
using dask_test::Placed;
using dask_test::rgb_cell;
using dask_test::StreamSamples;
using dask_test::text_cell;
using dask_test::text_run;
using formats::ArtPicture;
using formats::Format;

struct Read {
  Format format = Format::Ansi;
  ArtPicture picture;
};

Read read_as_sb_does(const std::string& name) {
  const std::vector<uint8_t> file = StreamSamples::get().bytes(name);
  platform::dos::Stream* stream = platform::dos::open(StreamSamples::get().path(name).c_str(), "rb");
  EXPECT_NE(stream, nullptr) << name;
  const sauce::Record record = sauce::read_record(stream);
  platform::dos::close(stream);
  Read read;
  read.format = formats::detect_format(file, record, name);
  const auto data = formats::art_data(file, record);
  const std::vector<uint8_t> exact(data.begin(), data.end());
  EXPECT_TRUE(formats::decode(read.format, exact, record, read.picture)) << name;
  return read;
}

TEST(StreamFormatFiles, EachFileIsToldDecodedAndShownWithoutItsRecord) {
  const formats::Cell blank = text_cell(' ');
  struct Case {
    const char* name;
    Format format;
    std::vector<Placed> cells;
    bool ice_colours;
    const char* note;
  };
  const Case cases[] = {
      {"SHOW.PCB", Format::PcBoard, text_run(0, 0, "Hi", 0x1F), true, "by its record, with its iCE flag"},
      {"MENU.AVT", Format::Avatar, text_run(0, 0, "Hi", 0x1E), false, "by its record"},
      {"RELEASE.NFO", Format::Ascii, text_run(0, 0, "Hi"), false, "by its record"},
      {"FILE_ID.DIZ", Format::Ascii, text_run(0, 0, "Hi"), false, "by its name"},
      {"AVATAR.PCB", Format::Avatar, text_run(0, 0, "Hi", 0x1E), false, "the record over the name"},
      {"COLOURS", Format::PcBoard, text_run(0, 0, "Hi", 0x1F), false, "by an @X code in its bytes"},
      {"CODES", Format::Avatar, text_run(0, 0, "Hi", 0x1E), false, "by a ^V^A in its bytes"},
      {"NOTES", Format::Ascii, text_run(0, 0, "Hi"), false, "plain bytes"},
  };
  for (const Case& c : cases) {
    const Read read = read_as_sb_does(c.name);
    EXPECT_EQ(read.format, c.format) << c.name << ": " << c.note;
    expect_cells(read.picture, 1, c.cells, blank, c.name);
    EXPECT_EQ(read.picture.ice_colours, c.ice_colours) << c.name;
    EXPECT_FALSE(read.picture.cut_short) << c.name << ": " << read.picture.problem;
  }
}

// A record of ASCII gives the text's width as one of ANSi does: the rows
// are as long, a full row and its line end one row. One that claims more
// than the widest picture is laid out that wide and says so.
TEST(StreamFormatFiles, AnAsciiFilesRecordGivesItsWidth) {
  const formats::Cell blank = text_cell(' ');
  struct Case {
    const char* name;
    int width, rows;
    std::vector<Placed> cells;
    const char* problem;
  };
  const Case cases[] = {
      {"WIDE.ASC", 103, 3,
       dask_test::joined({text_run(0, 0, std::string(103, 'A')), text_run(0, 1, std::string(103, 'B')),
                          text_run(0, 2, "B")}),
       ""},
      {"NARROW.ASC", 40, 2, dask_test::joined({text_run(0, 0, std::string(40, 'C')), text_run(0, 1, "CCCCC")}), ""},
      {"VERY_WIDE.ASC", formats::kMaxWidth, 1, text_run(0, 0, "Hi"),
       "wider than 4096 columns (its record says 8272): laid out 4096 wide"},
  };
  for (const Case& c : cases) {
    const Read read = read_as_sb_does(c.name);
    EXPECT_EQ(read.format, Format::Ascii) << c.name;
    expect_cells(read.picture, c.rows, c.cells, blank, c.name, c.width);
    EXPECT_EQ(read.picture.problem, c.problem) << c.name;
    EXPECT_EQ(read.picture.cut_short, *c.problem != '\0') << c.name;
  }
}

TEST(StreamFormatFiles, TundraDrawIsToldByItsHeaderWhateverItsName) {
  const formats::Cell blank = rgb_cell(' ', {170, 170, 170}, {0, 0, 0});
  for (const char* name : {"PICTURE.TND", "TUNDRA.ANS"}) {
    const Read read = read_as_sb_does(name);
    EXPECT_EQ(read.format, Format::Tundra) << name;
    expect_cells(read.picture, 1, {{0, 0, rgb_cell('A', {0x11, 0x22, 0x33}, {0x44, 0x55, 0x66})}}, blank, name);
  }
}

}  // namespace
