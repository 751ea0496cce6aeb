// The build's font compiler on the console font and on fonts spoilt one way
// each: a font that is not laid out as code page 437 stops the build with
// a message that names the fault, and leaves no source behind.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace {

// Runs the built font_compiler as a child process and judges it by its exit status, its standard
// error text and the source it writes. Compile converts one font and gather picks glyphs from
// several; both end in run_compiler. The spoilt font cases unpack the console font, damage a copy
// in memory and pack it again. Tests make their TempFolder first, because the output names are
// relative and folder.read looks for them there.
const std::string kCompiler = std::string(DASK_BIN_DIR) + "/font_compiler";

using Bytes = std::vector<uint8_t>;

// An unopened file gives empty bytes, and a read error gives those read so far, so the caller has
// to check the size before indexing.
Bytes read_gzip(const std::string& path) {
  Bytes bytes;
  gzFile file = gzopen(path.c_str(), "rb");
  if (file == nullptr) return bytes;
  uint8_t buffer[4096];
  for (int n; (n = gzread(file, buffer, sizeof buffer)) > 0;) bytes.insert(bytes.end(), buffer, buffer + n);
  gzclose(file);
  return bytes;
}

// The ASSERT macros need a function that returns void; a failure here leaves this helper only, not
// the test that called it.
void write_gzip(const std::string& path, const Bytes& bytes) {
  gzFile file = gzopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(gzwrite(file, bytes.data(), static_cast<unsigned>(bytes.size())), static_cast<int>(bytes.size()));
  gzclose(file);
}

struct CompilerRun {
  // Stays -1 when no pipe could be made or a signal ended the child, so neither can pass for an
  // exit status, which is 0 to 255.
  int status = -1;
  std::string err;
};

// Hands the arguments to execv without a shell, so paths need no quoting. Only standard error is
// caught; standard output stays the test's own.
CompilerRun run_compiler(const std::vector<std::string>& arguments) {
  // The pointers reach into kCompiler and the caller's strings, which both outlive the call; execv
  // wants the list ended by a null pointer.
  std::vector<char*> argv{const_cast<char*>(kCompiler.c_str())};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  int err[2];
  if (::pipe(err) != 0) return {};
  const pid_t child = ::fork();
  // The child leaves through _exit if execv returns, so it neither flushes the test's copied
  // output buffers nor runs its exit handlers; 127 then shows up as the status.
  if (child == 0) {
    ::dup2(err[1], 2);
    ::close(err[0]);
    ::execv(kCompiler.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(err[1]);
  CompilerRun run;
  char buffer[4096];
  // Reads to the end before waiting: a child with more to say than the pipe holds would otherwise
  // block while the parent waits for it. The end comes only because the parent closed its own
  // write end first.
  for (ssize_t n; (n = ::read(err[0], buffer, sizeof buffer)) > 0;) run.err.append(buffer, static_cast<size_t>(n));
  ::close(err[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
  return run;
}

CompilerRun compile(const std::string& font, const std::string& output) { return run_compiler({font, output}); }

// Where the Unicode table of a PSF 1 font of 256 glyphs of 16 lines starts.
constexpr size_t kTableStart = 4 + 256 * 16;

// The offset of glyph `code`'s first table entry.
size_t table_entry_of(const Bytes& font, int code) {
  // Each glyph's entries are two bytes each, low byte first, and end with FF FF. The font must
  // still hold its table as far as the glyph asked for, since only those end marks stop the walk.
  size_t at = kTableStart;
  for (int glyph = 0; glyph < code; ++glyph) {
    while (!(font[at] == 0xFF && font[at + 1] == 0xFF)) at += 2;
    // Steps over the end mark, onto the next glyph's first entry.
    at += 2;
  }
  return at;
}

struct FontCase {
  // Becomes part of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  std::function<void(Bytes&)> spoil;
  std::string message;  // a part of what the compiler says
};

// Byte 2 of the header holds the mode bits, 01 for 512 glyphs and 02 for a Unicode table, and byte
// 3 the glyph height. The glyphs start at byte 4, so 4 + 7 is the eighth line of glyph 0.
// TableCutShort keeps one byte of glyph 200's first two-byte entry.
const FontCase kFontCases[] = {
    {"NotAPsfFont", [](Bytes& f) { f[0] = 0x72; }, "not a PSF 1 font"},
    {"FiveHundredTwelveGlyphs", [](Bytes& f) { f[2] |= 0x01; }, "holds 512 glyphs"},
    {"EightLinesHigh", [](Bytes& f) { f[3] = 8; }, "glyphs 8 lines high, not 16"},
    {"NoUnicodeTable", [](Bytes& f) { f[2] &= static_cast<uint8_t>(~0x02); }, "has no Unicode table"},
    {"TheSmileyAtTheWrongCode",
     [](Bytes& f) {
       // Overwrites one entry in place, 41 00 for U+0041, so the table keeps its length and the
       // later glyphs their entries.
       const size_t at = table_entry_of(f, 1);
       f[at] = 'A';
       f[at + 1] = 0;
     },
     "code 01: expected U+263A, the font has U+0041"},
    {"ALetterWithoutItsCodePoint",
     [](Bytes& f) {
       const size_t at = table_entry_of(f, 0x86);  // å
       f[at] = 0x61;
       f[at + 1] = 0;
     },
     "code 86: expected U+00E5, the font has U+0061"},
    {"CodeZeroInked", [](Bytes& f) { f[4 + 7] = 0x18; }, "code 00: not blank"},
    {"TableCutShort", [](Bytes& f) { f.resize(table_entry_of(f, 200) + 1); }, "ends inside the entries of glyph 200"},
    {"GlyphsCutShort", [](Bytes& f) { f.resize(4 + 100 * 16); }, "ends inside its glyphs"},
};

// GoogleTest finds this by the type's namespace and prints the case's name instead of the struct's
// raw bytes.
void PrintTo(const FontCase& c, std::ostream* os) { *os << c.name; }

class SpoiltFont : public ::testing::TestWithParam<FontCase> {};

TEST_P(SpoiltFont, StopsTheBuildSayingWhy) {
  const FontCase& c = GetParam();
  dask_test::TempFolder folder;
  Bytes font = read_gzip(DASK_VGA_FONT);
  // Stops here if the font could not be read, before spoil indexes into it.
  ASSERT_GT(font.size(), kTableStart);
  c.spoil(font);
  write_gzip("font.psf.gz", font);

  const CompilerRun run = compile("font.psf.gz", "vga_font.cpp");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("font_compiler: font.psf.gz: "), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  EXPECT_FALSE(std::filesystem::exists("vga_font.cpp"));
}

INSTANTIATE_TEST_SUITE_P(Faults, SpoiltFont, ::testing::ValuesIn(kFontCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(FontCompiler, TheConsoleFontGivesAGlyphALine) {
  dask_test::TempFolder folder;
  const CompilerRun run = compile(DASK_VGA_FONT, "vga_font.cpp");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const std::string source = folder.read("vga_font.cpp");
  EXPECT_NE(source.find("const std::array<Glyph, kGlyphCount> kVgaFont"), std::string::npos);
  size_t glyphs = 0;
  // Each match is one glyph's closing brace and note; ++at moves past its start so that the next
  // search finds the next glyph.
  for (size_t at = 0; (at = source.find("},  // ", at)) != std::string::npos; ++at) ++glyphs;
  EXPECT_EQ(glyphs, 256u);
  EXPECT_NE(source.find("},  // DB U+2588\n"), std::string::npos);  // the full block at 219
}

TEST(FontCompiler, AMissingFontIsNamed) {
  dask_test::TempFolder folder;
  const CompilerRun run = compile("nowhere.psf.gz", "vga_font.cpp");
  EXPECT_EQ(run.status, 1);
  // Compared whole, so a second message or a missing line end fails as well.
  EXPECT_EQ(run.err, "font_compiler: nowhere.psf.gz: cannot be opened\n");
}

// The gathering of the EGA's and the 8-line fonts, as the build does it.
const std::string kConsoleFonts = "/usr/share/consolefonts/";

// The arguments after the output's name are the fonts, in order of preference. A font given as
// file:page is read by that code page, one without a page by its own Unicode table.
CompilerRun gather(const std::vector<std::string>& sources, const std::string& page = "437",
                   const std::string& height = "14") {
  std::vector<std::string> arguments{"--gather", "kEgaFont", height, page, "ega_font.cpp"};
  for (const std::string& source : sources) arguments.push_back(kConsoleFonts + source);
  return run_compiler(arguments);
}

// The glyph source line of `code` in a gathered source: "  // 9B U+00A2 ...".
std::string glyph_note(const std::string& source, const std::string& code) {
  const size_t at = source.find("  // " + code + " ");
  // Cut at the line's end so that tests compare the whole note, font name included; a code that is
  // not there gives an empty string.
  return at == std::string::npos ? "" : source.substr(at, source.find('\n', at) - at);
}

TEST(FontCompiler, GathersTheThreeCodesThatPage865LacksFromPage850) {
  dask_test::TempFolder folder;
  const CompilerRun run = gather({"cp865-8x14.psf.gz:865", "cp850-8x14.psf.gz:850"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string source = folder.read("ega_font.cpp");
  EXPECT_NE(source.find("const std::array<uint8_t, kGlyphCount * 14> kEgaFont"), std::string::npos);
  EXPECT_EQ(glyph_note(source, "9B"), "  // 9B U+00A2 cp850-8x14.psf.gz:850");  // ¢
  EXPECT_EQ(glyph_note(source, "9D"), "  // 9D U+00A5 cp850-8x14.psf.gz:850");  // ¥
  EXPECT_EQ(glyph_note(source, "AF"), "  // AF U+00BB cp850-8x14.psf.gz:850");  // »
  EXPECT_EQ(glyph_note(source, "9C"), "  // 9C U+00A3 cp865-8x14.psf.gz:865");  // £, in both: the first font's
  EXPECT_EQ(glyph_note(source, "01"), "  // 01 U+263A cp865-8x14.psf.gz:865");
}

// Code page 850's VGA font: the VGA's own glyph wherever 437 has the code
// point, the rest from cp850-8x16.
TEST(FontCompiler, GathersAnotherCodePageFromTheVgaFontFirst) {
  dask_test::TempFolder folder;
  // The glyphs are matched by code point and not by code: U+00B6 is code 20 in page 437 but F4 in
  // page 850, and still comes from the first font.
  const CompilerRun run = gather({"default8x16.psf.gz", "cp850-8x16.psf.gz:850"}, "850", "16");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string source = folder.read("ega_font.cpp");
  EXPECT_NE(source.find("in code page 850."), std::string::npos);
  EXPECT_EQ(glyph_note(source, "41"), "  // 41 U+0041 default8x16.psf.gz");
  EXPECT_EQ(glyph_note(source, "B3"), "  // B3 U+2502 default8x16.psf.gz");  // at 437's code too
  EXPECT_EQ(glyph_note(source, "9B"), "  // 9B U+00F8 cp850-8x16.psf.gz:850");  // ø, which 437 lacks
  EXPECT_EQ(glyph_note(source, "B5"), "  // B5 U+00C1 cp850-8x16.psf.gz:850");  // Á
  EXPECT_EQ(glyph_note(source, "F4"), "  // F4 U+00B6 default8x16.psf.gz");  // ¶, 437's code 20
}

TEST(FontCompiler, GatheringStopsAtEveryCodeNoFontHolds) {
  dask_test::TempFolder folder;
  // Without the 850 font the same three codes are left over, and the message must list them all,
  // not just the first.
  const CompilerRun run = gather({"cp865-8x14.psf.gz:865"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "font_compiler: the fonts given do not hold all of code page 437:\n"
            "  code 9B: U+00A2 is in none of them\n"
            "  code 9D: U+00A5 is in none of them\n"
            "  code AF: U+00BB is in none of them\n");
  EXPECT_FALSE(std::filesystem::exists("ega_font.cpp"));
}

TEST(FontCompiler, GatheringWantsEachFontAtTheHeightAskedAndAKnownCodePage) {
  dask_test::TempFolder folder;
  CompilerRun run = gather({"cp865-8x8.psf.gz:865"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("cp865-8x8.psf.gz: has glyphs 8 lines high, not 14"), std::string::npos) << run.err;
  run = gather({"cp865-8x14.psf.gz:999"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("cp865-8x14.psf.gz: code page 999 is not one we know"), std::string::npos) << run.err;
  run = gather({"cp865-8x14.psf.gz:865"}, "KAM");  // Kamenický: iconv has no table of it
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("code page KAM is not one we know"), std::string::npos) << run.err;
  run = gather({"cp865-8x14.psf.gz"});  // without its code page it needs a table
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("has no Unicode table"), std::string::npos) << run.err;
  // Checked once for all four runs, as none of them may have written it.
  EXPECT_FALSE(std::filesystem::exists("ega_font.cpp"));
}

}  // namespace
