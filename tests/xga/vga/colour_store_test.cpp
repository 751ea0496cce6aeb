/*
 * Checks the colour store's saving, loading and number conversion against file texts that the
 * helpers in colour_files.h build on their own. A test fills the global tables in vga::colours or
 * writes a file by hand, calls Save_Colours, Load_Palette or Load_Cp, and compares the tables as
 * flat lists or the file as bytes. Because the tables are shared state, reset_colour_store runs
 * between a save and the load after it, so that the values can have come from nowhere but the
 * file. Load_Cp is tested with a palette file in the folder, since a partition without its palette
 * is reset.
 */
#include "xga/vga/colour_store.h"

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "reset/start_fresh.h"
#include "tests/support/headless_machine.h"
#include "tests/support/in_child.h"
#include "tests/support/temp_folder.h"
#include "tests/xga/vga/colour_files.h"
#include "xga/vga/colour_numbers.h"

namespace {

using dask_test::default_palette_values;
using dask_test::numbers_file;
using dask_test::TempFolder;

// Every value 0-255 at least once, in no simple order.
std::vector<int> scattered_palette_values() {
  std::vector<int> values;
  // 37 is odd and so shares no factor with 256: each run of 256 steps meets every value once, and
  // the 768 steps meet each three times. The list begins 11, 48, 85.
  for (int i = 0; i < dask_test::kPaletteValues; ++i) values.push_back((i * 37 + 11) % 256);
  return values;
}

// Every signed byte value at least once.
std::vector<int> scattered_cp_bytes() {
  std::vector<int> bytes;
  // 75 is odd too, so 1536 steps meet each of the 256 values six times. Subtracting 128 moves them
  // to -128 to 127; the list begins -125, -50, 25, 100, which makes up cell 0.
  for (int i = 0; i < dask_test::kPartitionBytes; ++i) bytes.push_back((i * 75 + 3) % 256 - 128);
  return bytes;
}

std::set<std::string> folder_names(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

class ColourStore : public dask_test::HeadlessMachine {
 protected:
  // A stream left open must not outlive the folder.
  ~ColourStore() override { app::start_fresh(); }

  // For tests of Load_Cp on a DASK.CP written by hand: without a DASK.PAL beside it the partition
  // would be set back to its defaults and the file's numbers would not be seen.
  void write_default_palette_file() const { folder.write("DASK.PAL", numbers_file(default_palette_values())); }

  TempFolder folder;
};

TEST_F(ColourStore, FirstLoadInAnEmptyFolderWritesBothFilesAsLaidOut) {
  // The palette is loaded first, as a partition can be used only with the palette its indexes
  // refer to.
  vga::Load_Palette();
  vga::Load_Cp();

  const std::string palette_file = folder.read("DASK.PAL");
  // The 768 line ends take 1536 bytes and the digits 1248, 288 numbers having one digit and 480
  // having two.
  EXPECT_EQ(palette_file.size(), 2784u);
  EXPECT_EQ(palette_file, numbers_file(default_palette_values()));
  // Entry 0 is black and entry 1 starts 0, 0, 42: five lines of three bytes and one of four make
  // the 19.
  EXPECT_EQ(palette_file.substr(0, 19), std::string("0\n\r0\n\r0\n\r0\n\r0\n\r42\n\r"));

  const std::string partition_file = folder.read("DASK.CP");
  // "16" with its line end is 4 bytes, and so is each of the 1536 lines of "69": 4 + 6144.
  EXPECT_EQ(partition_file.size(), 6148u);
  EXPECT_EQ(partition_file, numbers_file(dask_test::partition_file_numbers(16, dask_test::unblended_cp_bytes())));

  EXPECT_EQ(dask_test::palette_values(), default_palette_values());
  EXPECT_EQ(vga::colours.tc, 16);
  EXPECT_EQ(dask_test::cp_bytes(), dask_test::unblended_cp_bytes());
  EXPECT_EQ(folder_names(folder.path()), (std::set<std::string>{"DASK.CP", "DASK.PAL"}));
}

TEST_F(ColourStore, ProgramStartTablesAreTheDefaultsWithAZeroPartition) {
  vga::colours.tc = 99;
  vga::colours.palette[0] = {1, 2, 3};
  vga::colours.cp[1][2][1][3] = 5;
  vga::reset_colour_store();
  EXPECT_EQ(dask_test::palette_values(), default_palette_values());
  EXPECT_EQ(vga::colours.tc, 16);
  // Zero, not 69: the tables as the program starts carry no unblended marks. Those come from
  // loading or from mark_partition_unblended.
  EXPECT_EQ(dask_test::cp_bytes(), std::vector<int>(dask_test::kPartitionBytes, 0));
}

TEST_F(ColourStore, EveryPaletteValueComesBackFromItsFile) {
  const std::vector<int> values = scattered_palette_values();
  // The values run up to 255, past the 63 that is the default palette's highest, so a load or save
  // that cut them to six bits would fail here.
  dask_test::set_palette_values(values);
  vga::Save_Colours();
  EXPECT_EQ(folder.read("DASK.PAL"), numbers_file(values));

  vga::reset_colour_store();
  vga::Load_Palette();
  EXPECT_EQ(dask_test::palette_values(), values);
}

TEST_F(ColourStore, EveryPartitionByteAndTcComeBackFromTheirFile) {
  write_default_palette_file();
  const std::vector<int> bytes = scattered_cp_bytes();
  // 16 and 256 are the two ends of the allowed range, and 128 and 256 would come back wrong if tc
  // passed through a signed or an unsigned byte.
  for (const int16_t tc : std::initializer_list<int16_t>{16, 17, 128, 200, 255, 256}) {
    dask_test::set_cp_bytes(bytes);
    vga::colours.tc = tc;
    vga::Save_Colours();
    EXPECT_EQ(folder.read("DASK.CP"), numbers_file(dask_test::partition_file_numbers(tc, bytes))) << tc;

    vga::reset_colour_store();
    vga::Load_Cp();
    EXPECT_EQ(vga::colours.tc, tc);
    EXPECT_EQ(dask_test::cp_bytes(), bytes) << tc;
  }
}

TEST_F(ColourStore, APaletteIndexAbove127IsWrittenSignedAndLoadsBack) {
  write_default_palette_file();
  vga::mark_partition_unblended();
  int8_t(&cell)[4] = vga::colours.cp[3][5][1];  // foreground 3, background 5, char 177
  cell[0] = 10, cell[1] = 20, cell[2] = 30, cell[3] = static_cast<int8_t>(200);
  vga::Save_Colours();

  const std::vector<std::string> numbers = dask_test::number_texts_of(folder.read("DASK.CP"));
  ASSERT_EQ(numbers.size(), 1537u);
  const int first_line = 2 + 96 * 3 + 12 * 5 + 4 * 1;  // 1-based
  EXPECT_EQ(numbers[first_line - 1], "10");
  EXPECT_EQ(numbers[first_line], "20");
  EXPECT_EQ(numbers[first_line + 1], "30");
  EXPECT_EQ(numbers[first_line + 2], "-56");

  vga::reset_colour_store();
  vga::Load_Cp();
  EXPECT_EQ(static_cast<uint8_t>(vga::colours.cp[3][5][1][3]), 200);
  EXPECT_EQ(vga::colours.cp[3][5][1][0], 10);
  // The neighbour for the next character up must still be unblended, which shows that the four
  // numbers went back to their own cell and not one beside it.
  EXPECT_EQ(vga::colours.cp[3][5][0][0], 69);
}

// Blanks of every kind the conversion skips, but no line feed.
std::string blanks(size_t count) {
  // A line feed is left out because it would end the line read, and the count of bytes in a line
  // would no longer hold.
  const std::string kinds = " \t\r\v\f";
  std::string text;
  for (size_t i = 0; i < count; ++i) text += kinds[i % kinds.size()];
  return text;
}

TEST_F(ColourStore, HandEditedPaletteLinesLoadTheirLeadingNumbersLowByte) {
  struct Case {
    std::string what;
    std::string line;     // entry 1's blue, 42 in the default file
    std::vector<int> loaded;  // from entry 1's blue on; the file's later lines follow
  } cases[] = {
      {"300", "300", {44}},
      {"-1", "-1", {255}},
      {"empty", "", {0}},
      {"leading spaces", "   17", {17}},
      {"a trailing word", "23 and more", {23}},
      {"other blanks", "\t\v\f 12", {12}},
      {"plus", "+9", {9}},
      {"-56", "-56", {200}},
      {"no digits", "abc", {0}},
      {"a sign apart", "- 5", {0}},
      {"leading zeros", "007", {7}},
      {"2^32 + 1, the sum wrapping in 32 bits", "4294967297", {1}},
      // A line read takes 254 bytes, the carriage return ending the line
      // before among them: the blanks fill it and convert to 0, and what is
      // left of the line is read as the next number.
      {"300 spaces then 7", std::string(300, ' ') + "7", {0, 7}},
      {"254 spaces then 7", std::string(254, ' ') + "7", {0, 7}},
      {"253 spaces then 7", std::string(253, ' ') + "7", {0, 7}},
      {"252 spaces then 7", std::string(252, ' ') + "7", {7, 0}},  // the line feed alone is the next line
      {"254 spaces", std::string(254, ' '), {0, 0}},
      {"600 mixed blanks then 9", blanks(600) + "9", {0, 0, 9}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines;
    for (int v : default_palette_values()) lines.push_back(std::to_string(v));
    // Index 5 is entry 1's blue, 3 * 1 + 2. In the file the carriage return of the line before
    // comes directly in front of it, so that byte counts towards the 254 of the read. With 600
    // blanks the reads take the return and 253 blanks, then 254 blanks, then the last 93 and the
    // 9: hence 0, 0, 9.
    lines[5] = c.line;
    std::string file;
    for (const std::string& line : lines) file += line + "\n\r";
    folder.write("DASK.PAL", file);

    vga::reset_colour_store();
    vga::Load_Palette();
    const std::vector<int> defaults = default_palette_values();
    std::vector<int> expected(defaults.begin(), defaults.begin() + 5);
    expected.insert(expected.end(), c.loaded.begin(), c.loaded.end());
    expected.insert(expected.end(), defaults.begin() + 6, defaults.end());
    // A line read as two or three numbers pushes the later ones back by one or two places, and
    // what no longer fits in the 768 is dropped.
    expected.resize(defaults.size());
    EXPECT_EQ(dask_test::palette_values(), expected) << c.what;
  }
}

TEST_F(ColourStore, HandEditedPartitionLinesOfBlanksLongerThanALineReadAreNoEnd) {
  write_default_palette_file();
  const std::vector<int> bytes = scattered_cp_bytes();
  struct Case {
    std::string what;
    size_t line;          // 0-based: 0 is tc's
    std::string text;
    int16_t tc;
    std::vector<int> loaded;  // the bytes from cell 0 on; the file's later lines follow
  } cases[] = {
      {"300 spaces then 7 as cell 0's red", 1, std::string(300, ' ') + "7", 40, {0, 7}},
      {"600 blanks then -56 as cell 0's red", 1, blanks(600) + "-56", 40, {0, 0, -56}},
      // tc reads the blanks as 0, brought up to 16; the number behind them
      // is the first byte of the partition.
      {"300 spaces then 40 as tc", 0, std::string(300, ' ') + "40", 16, {40}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines;
    for (int n : dask_test::partition_file_numbers(40, bytes)) lines.push_back(std::to_string(n));
    lines[c.line] = c.text;
    std::string file;
    for (const std::string& line : lines) file += line + "\n\r";
    folder.write("DASK.CP", file);

    vga::reset_colour_store();
    vga::Load_Cp();
    std::vector<int> expected = c.loaded;
    expected.insert(expected.end(), bytes.begin() + static_cast<long>(c.line), bytes.end());
    expected.resize(bytes.size());
    EXPECT_EQ(vga::colours.tc, c.tc) << c.what;
    EXPECT_EQ(dask_test::cp_bytes(), expected) << c.what;
  }
}

TEST_F(ColourStore, NumberConversionTakesOneSignAndWrapsIn32Bits) {
  struct Case {
    const char* text;
    int32_t value;
  } cases[] = {
      {"2147483647", 2147483647},  {"2147483648", INT32_MIN}, {"-2147483648", INT32_MIN},
      {"4294967295", -1},          {"+-3", 0},                {"--3", 0},
      {"\r\n12\n", 12},            {"1 2", 1},                {"\x08" "5", 0},  // backspace is no blank
      {"-0", 0},
  };
  // Arithmetic wraps modulo 2^32: 2147483648 becomes the lowest value, and negating that gives it
  // again. A second sign is no digit, so the number ends there at 0. Unlike a line read, the
  // conversion itself skips a leading line feed.
  for (const Case& c : cases) EXPECT_EQ(vga::decimal_value(c.text), c.value) << c.text;
}

TEST_F(ColourStore, PaletteLineEndsInEitherOrderOrLineFeedsAloneReadTheSame) {
  const std::vector<int> values = scattered_palette_values();
  // With line feed first, the carriage return opens the next line and is skipped as a blank; with
  // it last, it stands behind the digits and ends the number.
  for (const char* line_end : {"\n\r", "\r\n", "\n"}) {
    folder.write("DASK.PAL", numbers_file(values, line_end));
    vga::reset_colour_store();
    vga::Load_Palette();
    EXPECT_EQ(dask_test::palette_values(), values) << static_cast<int>(line_end[0]) << " first";
  }
  // The last number needs no line end at all.
  std::string file = numbers_file(values);
  file.erase(file.size() - 2);
  folder.write("DASK.PAL", file);
  vga::reset_colour_store();
  vga::Load_Palette();
  EXPECT_EQ(dask_test::palette_values(), values);
}

TEST_F(ColourStore, PaletteLinesLongerThanALineReadAreReadInPieces) {
  // 300 digits: the first 254 make one number, the rest the next.
  std::vector<std::string> lines;
  for (int v : default_palette_values()) lines.push_back(std::to_string(v));
  // As the first line of the file it has no carriage return before it, so the first read is 250
  // zeros, the 7 and three zeros, 254 bytes making 7000. The zeros and the 9 behind them are the
  // second number.
  lines[0] = std::string(250, '0') + "7" + "000" + std::string(43, '0') + "9";
  std::string file;
  for (const std::string& line : lines) file += line + "\n\r";
  folder.write("DASK.PAL", file);
  vga::Load_Palette();
  std::vector<int> expected = default_palette_values();
  // 7000 - 27 * 256 = 88.
  expected[0] = 7000 % 256;
  expected[1] = 9;
  // One line gave two numbers, so the default file's second number lands in the third place and
  // its last one is dropped.
  for (size_t i = 2; i < expected.size(); ++i) expected[i] = default_palette_values()[i - 1];
  EXPECT_EQ(dask_test::palette_values(), expected);
}

TEST_F(ColourStore, APaletteFileCutShortKeepsTheDefaultsPastItsEnd) {
  const std::vector<int> values = scattered_palette_values();
  struct Case {
    const char* what;
    int numbers_kept;
    std::string tail;  // after the last whole line
    std::vector<int> loaded_extra;
  } cases[] = {
      {"empty", 0, "", {}},
      {"after 100 numbers", 100, "", {}},
      {"in the middle of a number", 100, "12", {12}},
      {"between a line feed and its carriage return", 99, "5\n", {5}},
      {"after all but one", 767, "", {}},
      // Blanks up to the end, after the carriage return of the last line: a
      // line read that fills up is a blank line, one that runs into the end
      // of the file is the end.
      {"in 252 blanks", 100, blanks(252), {}},
      {"in 253 blanks", 100, blanks(253), {0}},
      {"in 300 blanks", 100, blanks(300), {0}},
  };
  // A whole file ends in a lone carriage return, and a read that finds just that is the end, not a
  // 0. The same return counts in the last cases: with 252 blanks it makes 253 bytes, short of the
  // 254 of a full read, so nothing is loaded; with 253 the read fills and gives a 0.
  for (const Case& c : cases) {
    const std::vector<int> kept(values.begin(), values.begin() + c.numbers_kept);
    folder.write("DASK.PAL", numbers_file(kept) + c.tail);
    vga::reset_colour_store();
    vga::Load_Palette();

    std::vector<int> expected = default_palette_values();
    std::copy(kept.begin(), kept.end(), expected.begin());
    std::copy(c.loaded_extra.begin(), c.loaded_extra.end(), expected.begin() + c.numbers_kept);
    EXPECT_EQ(dask_test::palette_values(), expected) << c.what;
    // A short palette file still counts as found, so it is not replaced and no DASK.CP is created
    // beside it.
    EXPECT_EQ(folder_names(folder.path()), std::set<std::string>{"DASK.PAL"}) << c.what << ": nothing re-created";
  }
}

TEST_F(ColourStore, APartitionFileCutShortLeavesTheRestUnblended) {
  write_default_palette_file();
  const std::vector<int> bytes = scattered_cp_bytes();
  struct Case {
    const char* what;
    std::string file;
    int16_t tc;
    int cells_kept;
  } cases[] = {
      {"empty", "", 16, 0},
      {"tc alone", "37\n\r", 37, 0},
      {"two cells and half a third", numbers_file(dask_test::partition_file_numbers(40, {bytes.begin(), bytes.begin() + 10})), 40, 2},
      {"cut in the last cell's index", numbers_file(dask_test::partition_file_numbers(41, {bytes.begin(), bytes.end() - 1})), 41, 383},
  };
  // Cells are kept whole or not at all. Ten bytes are two cells and a half, and the half goes back
  // to 69; 1535 bytes are 383 cells and a last one without its index, which is dropped too. A
  // blend without its index would name a wrong palette entry.
  for (const Case& c : cases) {
    folder.write("DASK.CP", c.file);
    vga::reset_colour_store();
    vga::Load_Cp();
    std::vector<int> expected = dask_test::unblended_cp_bytes();
    std::copy(bytes.begin(), bytes.begin() + 4 * c.cells_kept, expected.begin());
    EXPECT_EQ(vga::colours.tc, c.tc) << c.what;
    EXPECT_EQ(dask_test::cp_bytes(), expected) << c.what;
    EXPECT_EQ(folder.read("DASK.CP"), c.file) << c.what << ": not re-created";
  }
}

TEST_F(ColourStore, ATcOutsideTheBlendRangeIsBroughtBackIntoIt) {
  write_default_palette_file();
  struct Case {
    const char* line;
    int16_t tc;
  } cases[] = {
      {"-5", 16},     {"0", 16},      {"15", 16},          {"16", 16},      {"256", 256},
      {"257", 256},   {"32767", 256}, {"-32768", 16},      {"65551", 16},  // low 16 bits: 15
      {"65792", 256},                                                         // low 16 bits: 256
      {"70000", 256},                                                         // low 16 bits: 4464
      {"105536", 16},                                                         // low 16 bits: 40000, negative
  };
  // The number is first cut to its low 16 bits as a signed value and then brought into 16 to 256.
  // So 70000 becomes 4464 and then 256, while 105536 becomes 40000, which as a signed value is
  // -25536, and then 16.
  for (const Case& c : cases) {
    folder.write("DASK.CP", std::string(c.line) + "\n\r" + numbers_file(dask_test::unblended_cp_bytes()));
    vga::reset_colour_store();
    vga::Load_Cp();
    EXPECT_EQ(vga::colours.tc, c.tc) << c.line;
    EXPECT_EQ(dask_test::cp_bytes(), dask_test::unblended_cp_bytes()) << c.line;
  }
}

TEST_F(ColourStore, ASaveThatFailsHalfWayLeavesThePreviousFilesWhole) {
  vga::Load_Palette();
  vga::Load_Cp();
  const std::string old_palette = folder.read("DASK.PAL");
  const std::string old_partition = folder.read("DASK.CP");

  const auto change_tables = [] {
    dask_test::set_palette_values(scattered_palette_values());
    dask_test::set_cp_bytes(scattered_cp_bytes());
    vga::colours.tc = 201;
  };
  // Files may grow to 1500 bytes: both saves run into the limit part of the
  // way through. Without SIGXFSZ's default action the write just fails.
  const int status = dask_test::run_in_child([&] {
    const rlimit limit{1500, 1500};
    // Status 2 tells a limit that could not be set from a save that failed as intended.
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
    ::signal(SIGXFSZ, SIG_IGN);
    change_tables();
    vga::Save_Colours();
    return 0;
  });
  ASSERT_EQ(status, 0);
  EXPECT_EQ(folder.read("DASK.PAL"), old_palette);
  EXPECT_EQ(folder.read("DASK.CP"), old_partition);
  EXPECT_EQ(folder_names(folder.path()), (std::set<std::string>{"DASK.CP", "DASK.PAL"})) << "no half file left";

  // With room to write, the same save goes through.
  change_tables();
  // The child changed its own copy of the tables, so they are changed again here before saving.
  // This also shows that the failure above came from the limit and not from the values.
  vga::Save_Colours();
  EXPECT_EQ(folder.read("DASK.PAL"), numbers_file(scattered_palette_values()));
  EXPECT_EQ(folder.read("DASK.CP"), numbers_file(dask_test::partition_file_numbers(201, scattered_cp_bytes())));
}

}  // namespace
