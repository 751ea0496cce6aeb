// daskview-shot, the real program on real files: its PNG read back with
// libpng and compared, every pixel and every palette entry, with a picture
// worked out here from the miniature's rules alone.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "tests/support/as_nobody.h"
#include "pc/ansi_colours.h"
#include "tests/support/temp_folder.h"
#include "tests/shot/shot_process.h"
#include "tests/xga/vga/colour_files.h"

namespace {

using dask_test::names_in;
using dask_test::Png;
using dask_test::read_png;
using dask_test::PngColour;
using dask_test::run_shot;
using dask_test::ShotRun;

// ---- The picture as the rules make it --------------------------------------------

// A file as this test writes it: runs of text, each in one colour pair,
// "\n" for a line end (written as DOS writes it, 13 then 10).
struct Span {
  int fg, bg;  // text colour numbers: fg 0-15, bg 0-7
  std::string text;
};

// The ANSI colour order that SGR 30-37 and 40-47 count in, for each of the
// PC's text colours 0-7: the one table, which is its own inverse.
constexpr auto& kAnsiOfPc = platform::kAnsiToTextColour;

std::string file_bytes(const std::vector<Span>& spans) {
  std::string bytes;
  for (const Span& s : spans) {
    bytes += "\x1b[0;";
    if (s.fg >= 8) bytes += "1;";
    bytes += "3" + std::to_string(kAnsiOfPc[s.fg % 8]) + ";4" + std::to_string(kAnsiOfPc[s.bg]) + "m";
    for (char c : s.text) bytes += c == '\n' ? std::string("\r\n") : std::string(1, c);
  }
  return bytes;
}

// The palette and the blends the view starts from.
struct ColourStore {
  std::vector<int> palette = dask_test::default_palette_values();  // 768 DAC values
  std::map<std::tuple<int, int, int>, int> blends;                // (fg, bg, slot) -> entry
  int next_entry = 16;
};

// The miniature: cells one pixel wide and two high, 80 to a row, 99 rows
// to a column, columns 88 pixels apart, each pixel written at 320 y + x of
// a 64 KB window that wraps.
class Miniature {
 public:
  explicit Miniature(ColourStore store) : store_(std::move(store)) {}

  void draw(const std::vector<Span>& spans) {
    for (const Span& s : spans)
      for (char c : s.text) {
        if (c == '\n')
          line_feed();
        else
          cell(static_cast<uint8_t>(c), s.fg, s.bg);
      }
  }

  uint8_t pixel(int x, int y) const { return window_[static_cast<size_t>(y * 320 + x)]; }
  // What the colour registers show on an 8-bit scale; the DAC keeps the
  // low six bits of a value.
  PngColour shown(int entry) const {
    auto scale = [](int v) { return ((v & 63) * 255 + 31) / 63; };
    return {scale(store_.palette[3 * entry]), scale(store_.palette[3 * entry + 1]),
            scale(store_.palette[3 * entry + 2])};
  }

 private:
  void put(int x, int y, int index) { window_[static_cast<size_t>((y * 320 + x) & 0xFFFF)] = static_cast<uint8_t>(index); }

  void cell(uint8_t code, int fg, int bg) {
    int top = bg, bottom = fg;  // a letter: background over ink
    if (code == 32) top = bottom = bg;
    if (code == 219) top = bottom = fg;
    if (code == 223) std::swap(top, bottom);
    if (code == 178) top = bottom = blend(fg, bg, 0);
    if (code == 177 || code == 221 || code == 222) top = bottom = blend(fg, bg, 1);
    if (code == 176) top = bottom = blend(fg, bg, 2);
    put(x_, 2 * row_, top);
    put(x_, 2 * row_ + 1, bottom);
    if (++x_ > left_ + 79) next_row();
  }

  void line_feed() { next_row(); }

  void next_row() {
    if (++row_ > 98) {
      row_ = 0;
      left_ += 88;
    }
    x_ = left_;
  }

  // Quarters of foreground: 3 for the dark shade, 2 for the medium one and
  // the half blocks, 1 for the light shade.
  int blend(int fg, int bg, int slot) {
    const auto key = std::make_tuple(fg, bg, slot);
    if (auto found = store_.blends.find(key); found != store_.blends.end()) return found->second;
    const int quarters = 3 - slot;
    const int entry = store_.next_entry++;
    for (int c = 0; c < 3; ++c)
      store_.palette[3 * entry + c] = (quarters * store_.palette[3 * fg + c] +
                                       (4 - quarters) * store_.palette[3 * bg + c]) / 4;
    store_.blends[key] = entry;
    return entry;
  }

  ColourStore store_;
  std::array<uint8_t, 65536> window_{};
  int x_ = 0, row_ = 0, left_ = 0;
};

// ---- The cases ---------------------------------------------------------------

// What the folder holds besides the art file.
enum class ColourFiles { None, PaletteAlone, BothWithBlendAt200 };

// A palette file of its own: light grey made a dull red, and entry 250
// with a red above the DAC's range.
std::vector<int> edited_palette() {
  std::vector<int> values = dask_test::default_palette_values();
  values[3 * 7 + 0] = 50, values[3 * 7 + 1] = 10, values[3 * 7 + 2] = 10;
  values[3 * 250] = 100;
  return values;
}

// Dark shade in 7 on 1 already blended into entry 200, the next blend due
// at 201.
constexpr int kStoredFg = 7, kStoredBg = 1, kStoredEntry = 200, kStoredNext = 201;

std::vector<int> partition_with_blend_at_200(const std::vector<int>& palette) {
  std::vector<int> cp = dask_test::unblended_cp_bytes();
  const int cell = 96 * kStoredFg + 12 * kStoredBg + 4 * 0;
  for (int c = 0; c < 3; ++c) cp[cell + c] = palette[3 * kStoredEntry + c];
  cp[cell + 3] = kStoredEntry - 256;  // a signed byte
  return dask_test::partition_file_numbers(kStoredNext, cp);
}

struct ShotCase {
  const char* name;
  const char* real_name;  // of the art file, in the folder
  const char* argument;   // what the program is given
  ColourFiles colour_files;
  std::vector<Span> spans;
};

std::string repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

const ShotCase kShotCases[] = {
    {"LettersSpacesAndBlocks", "art.ans", "ART.ANS", ColourFiles::None,
     {{7, 1, "A B"}, {15, 4, "\xdb\xdf\xdc x"}, {9, 0, "\xff~"}, {14, 6, "\xc4\xb3"}}},
    {"ShadesTakeEntriesFrom16", "Shades.ans", "Shades.ans", ColourFiles::None,
     {{7, 1, "\xb2\xb2"},
      {15, 0, "\xb1\xdd\xde"},
      {14, 4, "\xb0"},
      {1, 7, "\xb0"},
      {7, 1, "\xb2\xb1"},
      {7, 7, "\xb2"}}},
    {"LineFeedsAndColumnWrap", "lines.asc", "LINES.ASC", ColourFiles::None,
     {{7, 0, std::string(80, 'A') + "\nB\n\n"}, {2, 0, repeated("line\n", 100)}, {12, 1, "end"}}},
    // Four columns of text: the fourth runs off the screen's right edge and
    // lands on the left one pixel row lower, over the first.
    {"FourColumnsOfText", "wide file.ans", "WIDEFI~1.ANS", ColourFiles::None,
     {{7, 0, std::string(99 * 80, 'a')},
      {3, 5, std::string(99 * 80, 'b')},
      {10, 2, std::string(99 * 80, '\xb2')},
      {15, 1, std::string(99 * 80, 'd')}}},
    {"InputInAnotherFolder", "sub/art.ans", "sub/art.ans", ColourFiles::None, {{13, 3, "\xb1 Z"}}},
    {"PaletteFileAloneIsNotUsed", "art.ans", "art.ans", ColourFiles::PaletteAlone,
     {{7, 0, "grey"}, {7, 1, "\xb2"}}},
    {"ColourFilesWithABlendAt200", "art.ans", "art.ans", ColourFiles::BothWithBlendAt200,
     {{7, 1, "\xb2 \xb2"}, {15, 0, "\xb1"}, {7, 0, "grey"}}},
};

void PrintTo(const ShotCase& c, std::ostream* os) { *os << c.name; }

class Shot : public ::testing::TestWithParam<ShotCase> {
 protected:
  // Writes the colour files of the case and says what the view starts from.
  ColourStore set_up_colour_files(ColourFiles files) {
    ColourStore store;
    if (files == ColourFiles::None) return store;
    const std::vector<int> palette = edited_palette();
    folder.write("DASK.PAL", dask_test::numbers_file(palette));
    if (files == ColourFiles::PaletteAlone) return store;
    folder.write("DASK.CP", dask_test::numbers_file(partition_with_blend_at_200(palette)));
    store.palette = palette;
    store.blends[{kStoredFg, kStoredBg, 0}] = kStoredEntry;
    store.next_entry = kStoredNext;
    return store;
  }

  dask_test::TempFolder folder;
};

TEST_P(Shot, WritesThePictureTheRulesGive) {
  const ShotCase& c = GetParam();
  std::filesystem::create_directories(folder.path() / std::filesystem::path(c.real_name).parent_path());
  folder.write(c.real_name, file_bytes(c.spans));
  Miniature expected(set_up_colour_files(c.colour_files));
  expected.draw(c.spans);
  const std::set<std::string> before = names_in(folder.path());
  const std::string palette_file = folder.read("DASK.PAL"), partition_file = folder.read("DASK.CP");

  const ShotRun run = run_shot({c.argument, "shot.png"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out + run.err, "");

  Png png;
  ASSERT_TRUE(read_png("shot.png", png));
  EXPECT_EQ(png.width, 320u);
  EXPECT_EQ(png.height, 200u);
  EXPECT_EQ(png.bit_depth, 8);
  EXPECT_EQ(png.colour_type, PNG_COLOR_TYPE_PALETTE);
  ASSERT_EQ(png.palette.size(), 256u);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(png.palette[i], expected.shown(i)) << "palette entry " << i;
  ASSERT_EQ(png.pixels.size(), 320u * 200u);
  int wrong = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      if (png.pixels[y * 320 + x] != expected.pixel(x, y) && ++wrong <= 5)
        ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << int(png.pixels[y * 320 + x]) << ", not "
                      << int(expected.pixel(x, y));
  EXPECT_EQ(wrong, 0) << "pixels that differ";

  // The colour files are read, never written, and nothing else is left.
  EXPECT_EQ(folder.read("DASK.PAL"), palette_file);
  EXPECT_EQ(folder.read("DASK.CP"), partition_file);
  std::set<std::string> after = names_in(folder.path());
  after.erase("shot.png");
  EXPECT_EQ(after, before);
}

INSTANTIATE_TEST_SUITE_P(Files, Shot, ::testing::ValuesIn(kShotCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// A shade on a row the miniature does not have: the view works its blend
// out all the same, so the blend that the picture shows takes the entry
// after it. Colour files in the folder stay as they were all the same.
TEST(ShotOffTheScreen, AShadeAboveTheFirstRowTakesAnEntryTheNextShadeComesAfter) {
  for (const bool with_colour_files : {false, true}) {
    SCOPED_TRACE(with_colour_files ? "with colour files" : "without colour files");
    dask_test::TempFolder folder;
    // Light grey on black on row -1, then red on blue at the top left.
    folder.write("art.ans", "\x1b[0;1H\xb1\x1b[1;1H\x1b[0;31;44m\xb1");
    if (with_colour_files) {
      folder.write("DASK.PAL", dask_test::numbers_file(dask_test::default_palette_values()));
      folder.write("DASK.CP",
                   dask_test::numbers_file(dask_test::partition_file_numbers(16, dask_test::unblended_cp_bytes())));
    }
    const std::string palette_file = folder.read("DASK.PAL"), partition_file = folder.read("DASK.CP");
    const std::set<std::string> before = names_in(folder.path());

    const ShotRun run = run_shot({"art.ans", "shot.png"});
    ASSERT_EQ(run.status, 0) << run.err;
    Png png;
    ASSERT_TRUE(read_png("shot.png", png));
    ASSERT_EQ(png.pixels.size(), 320u * 200u);
    ASSERT_EQ(png.palette.size(), 256u);
    EXPECT_EQ(png.pixels[0], 17);
    EXPECT_EQ(png.pixels[320], 17);
    EXPECT_EQ(std::count_if(png.pixels.begin(), png.pixels.end(), [](auto p) { return p != 0; }), 2)
        << "the cell off the screen shows nowhere";
    // Half and half of each pair, 21 of the DAC's 63 shown as 85 of 255.
    EXPECT_EQ(png.palette[16], (PngColour{85, 85, 85})) << "grey on black";
    EXPECT_EQ(png.palette[17], (PngColour{85, 0, 85})) << "red on blue";

    EXPECT_EQ(folder.read("DASK.PAL"), palette_file);
    EXPECT_EQ(folder.read("DASK.CP"), partition_file);
    std::set<std::string> after = names_in(folder.path());
    after.erase("shot.png");
    EXPECT_EQ(after, before);
  }
}

// A second picture over an existing one replaces it whole.
TEST(ShotOutput, ReplacesAnEarlierPicture) {
  dask_test::TempFolder folder;
  folder.write("art.ans", "x");
  folder.write("shot.png", "an older picture");
  ASSERT_EQ(run_shot({"art.ans", "shot.png"}).status, 0);
  Png png;
  ASSERT_TRUE(read_png("shot.png", png));
  EXPECT_EQ(png.pixels.size(), 320u * 200u);
  EXPECT_EQ(names_in(folder.path()), (std::set<std::string>{"art.ans", "shot.png"}));
}

// ---- Failures and help --------------------------------------------------------

const std::string kUsage =
    "Usage: daskview-shot [--text [--nine]] INPUT OUTPUT.png\n"
    "       daskview-shot --text [--nine] [-j N] [--thumbs top|xga] [--redo]\n"
    "                     PACK|FOLDER|ARCHIVE OUTDIR\n"
    "       daskview-shot --index OUTDIR\n"
    "       daskview-shot --screen [--nine] header|help|note OUTPUT.png\n"
    "       daskview-shot --utf8 [--colors 16|256|truecolor|none] INPUT [OUTPUT]\n"
    "       daskview-shot --html INPUT [OUTPUT.html]\n"
    "(daskview-shot --help tells more)\n";

struct FailureCase {
  const char* name;
  std::vector<std::string> args;
  int status;
  std::string message;  // the whole of standard error
};

const FailureCase kFailureCases[] = {
    {"NoArguments", {}, 2, kUsage},
    {"OneArgument", {"art.ans"}, 2, kUsage},
    {"ThreeArguments", {"art.ans", "a.png", "b.png"}, 2, kUsage},
    {"MissingInput", {"NOPE.ANS", "out.png"}, 1,
     "daskview-shot: cannot read NOPE.ANS: No such file or directory\n"},
    {"InputIsAFolder", {"sub", "out.png"}, 1, "daskview-shot: cannot read sub: not a plain file\n"},
    {"OutputInAMissingFolder", {"art.ans", "nowhere/out.png"}, 1,
     "daskview-shot: cannot write nowhere/out.png: No such file or directory\n"},
    {"OutputIsAFolder", {"art.ans", "sub"}, 1, "daskview-shot: cannot write sub: Is a directory\n"},
    {"OutputIsADevice", {"art.ans", "/dev/null"}, 1, "daskview-shot: cannot write /dev/null: not a plain file\n"},
    {"UnknownOption", {"--txt", "art.ans", "out.png"}, 2, "daskview-shot: unknown option \"--txt\"\n" + kUsage},
    {"UnknownShortOption", {"art.ans", "-x", "out.png"}, 2, "daskview-shot: unknown option \"-x\"\n" + kUsage},
    {"NineAlone", {"--nine", "art.ans", "out.png"}, 2, kUsage},
    {"TextAndScreen", {"--text", "--screen", "art.ans", "out.png"}, 2, kUsage},
    {"TextWithOneName", {"--text", "art.ans"}, 2, kUsage},
    {"TextWithThreeNames", {"--text", "art.ans", "a.png", "b.png"}, 2, kUsage},
    {"HelpWithMore", {"--help", "art.ans"}, 2, "daskview-shot: --help takes nothing else\n" + kUsage},
    {"NoSuchScreen", {"--screen", "menu", "out.png"}, 2, kUsage},
    {"ScreenWithoutOutput", {"--screen", "header"}, 2, kUsage},
    {"RedoWithoutText", {"--redo", "sub", "out"}, 2, kUsage},
    {"ThumbsWithoutText", {"--thumbs", "xga", "sub", "out"}, 2, kUsage},
    {"IndexWithTwoNames", {"--index", "sub", "out"}, 2, kUsage},
    {"IndexWithText", {"--index", "--text", "sub"}, 2, kUsage},
    {"IndexOfNoFolder", {"--index", "art.ans"}, 1, "daskview-shot: art.ans: cannot index it: not a folder\n"},
    {"TextOfMissingInput", {"--text", "NOPE.ANS", "out.png"}, 1,
     "daskview-shot: cannot read NOPE.ANS: No such file or directory\n"},
    {"TextOfAFolder", {"--text", "--nine", "sub", "out.png"}, 1, "daskview-shot: cannot read sub: not a plain file\n"},
    {"TextIntoAFolder", {"art.ans", "--text", "sub"}, 1, "daskview-shot: cannot write sub: Is a directory\n"},
    {"ScreenIntoAMissingFolder", {"--screen", "note", "nowhere/out.png"}, 1,
     "daskview-shot: cannot write nowhere/out.png: No such file or directory\n"},
    // The page as text.
    {"ColoursWithoutUtf8", {"--colors", "16", "art.ans", "out.png"}, 2, kUsage},
    {"ColoursOfHtml", {"--html", "--colors", "16", "art.ans"}, 2, kUsage},
    {"BadColours", {"--utf8", "--colors", "mauve", "art.ans"}, 2,
     "daskview-shot: bad colours \"mauve\" (16, 256, truecolor or none)\n" + kUsage},
    {"ColoursWithoutForm", {"--utf8", "art.ans", "--colors"}, 2, "daskview-shot: --colors needs a form\n" + kUsage},
    {"Utf8AndHtml", {"--utf8", "--html", "art.ans"}, 2, kUsage},
    {"Utf8AndText", {"--utf8", "--text", "art.ans", "out.txt"}, 2, kUsage},
    {"Utf8AndNine", {"--utf8", "--nine", "art.ans"}, 2, kUsage},
    {"Utf8WithoutInput", {"--utf8"}, 2, kUsage},
    {"Utf8WithThreeNames", {"--utf8", "art.ans", "a.txt", "b.txt"}, 2, kUsage},
    {"Utf8OfMissingInput", {"--utf8", "NOPE.ANS"}, 1, "daskview-shot: cannot read NOPE.ANS: No such file or directory\n"},
    {"Utf8OfAFolder", {"--utf8", "sub", "out.txt"}, 1, "daskview-shot: cannot read sub: not a plain file\n"},
    {"Utf8IntoAMissingFolder", {"--utf8", "art.ans", "nowhere/out.txt"}, 1,
     "daskview-shot: cannot write nowhere/out.txt: No such file or directory\n"},
    {"HtmlIntoAFolder", {"--html", "art.ans", "sub"}, 1, "daskview-shot: cannot write sub: Is a directory\n"},
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class ShotFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(ShotFailure, SaysWhyInOneLineAndWritesNothing) {
  const FailureCase& c = GetParam();
  dask_test::TempFolder folder;
  folder.write("art.ans", "\xdb");
  std::filesystem::create_directory(folder.path() / "sub");
  const std::set<std::string> before = names_in(folder.path());

  const ShotRun run = run_shot(c.args);
  EXPECT_EQ(run.status, c.status);
  EXPECT_EQ(run.err, c.message);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(names_in(folder.path()), before);
}

INSTANTIATE_TEST_SUITE_P(Arguments, ShotFailure, ::testing::ValuesIn(kFailureCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// Files that root could use but another user cannot.
TEST(ShotAsAnotherUser, UnreadableInputAndUnwritableFolder) {
  dask_test::TempFolder folder;  // writable by its owner, root, alone
  folder.write("secret.ans", "x");
  ::chmod("secret.ans", 0);
  folder.write("art.ans", "x");
  folder.write("old.png", "an older picture");
  const std::set<std::string> before = names_in(folder.path());

  const dask_test::ChildResult unreadable = dask_test::run_as_nobody([](std::string& out) {
    const ShotRun run = run_shot({"secret.ans", "never.png"});
    out = run.err;
    return run.status;
  });
  EXPECT_EQ(unreadable.status, 1);
  EXPECT_EQ(unreadable.output, "daskview-shot: cannot read secret.ans: Permission denied\n");

  const dask_test::ChildResult unwritable = dask_test::run_as_nobody([](std::string& out) {
    const ShotRun run = run_shot({"art.ans", "old.png"});
    out = run.err;
    return run.status;
  });
  EXPECT_EQ(unwritable.status, 1);
  EXPECT_EQ(unwritable.output, "daskview-shot: cannot write old.png: Permission denied\n");
  EXPECT_EQ(folder.read("old.png"), "an older picture");
  EXPECT_EQ(names_in(folder.path()), before);
}

TEST(ShotHelp, TellsUsageInAFewShortLines) {
  const ShotRun run = run_shot({"--help"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out.rfind("Usage: daskview-shot INPUT OUTPUT.png\n", 0), 0u) << run.out;
  for (const std::string word : {"PNG", "DASK.PAL", "DASK.CP", "never written", "--text [--nine] INPUT",
                                 "--screen", "header", "help", "note", "iCE"})
    EXPECT_NE(run.out.find(word), std::string::npos) << word;
  size_t start = 0;
  for (size_t end; (end = run.out.find('\n', start)) != std::string::npos; start = end + 1)
    EXPECT_LE(end - start, 80u) << run.out.substr(start, end - start);
}

}  // namespace
