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

const std::string kCompiler = std::string(DASK_BIN_DIR) + "/font_compiler";

using Bytes = std::vector<uint8_t>;

Bytes read_gzip(const std::string& path) {
  Bytes bytes;
  gzFile file = gzopen(path.c_str(), "rb");
  if (file == nullptr) return bytes;
  uint8_t buffer[4096];
  for (int n; (n = gzread(file, buffer, sizeof buffer)) > 0;) bytes.insert(bytes.end(), buffer, buffer + n);
  gzclose(file);
  return bytes;
}

void write_gzip(const std::string& path, const Bytes& bytes) {
  gzFile file = gzopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(gzwrite(file, bytes.data(), static_cast<unsigned>(bytes.size())), static_cast<int>(bytes.size()));
  gzclose(file);
}

struct CompilerRun {
  int status = -1;
  std::string err;
};

CompilerRun compile(const std::string& font, const std::string& output) {
  int err[2];
  if (::pipe(err) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(err[1], 2);
    ::close(err[0]);
    ::execl(kCompiler.c_str(), kCompiler.c_str(), font.c_str(), output.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(err[1]);
  CompilerRun run;
  char buffer[4096];
  for (ssize_t n; (n = ::read(err[0], buffer, sizeof buffer)) > 0;) run.err.append(buffer, static_cast<size_t>(n));
  ::close(err[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
  return run;
}

// Where the Unicode table of a PSF 1 font of 256 glyphs of 16 lines starts.
constexpr size_t kTableStart = 4 + 256 * 16;

// The offset of glyph `code`'s first table entry.
size_t table_entry_of(const Bytes& font, int code) {
  size_t at = kTableStart;
  for (int glyph = 0; glyph < code; ++glyph) {
    while (!(font[at] == 0xFF && font[at + 1] == 0xFF)) at += 2;
    at += 2;
  }
  return at;
}

struct FontCase {
  const char* name;
  std::function<void(Bytes&)> spoil;
  std::string message;  // a part of what the compiler says
};

const FontCase kFontCases[] = {
    {"NotAPsfFont", [](Bytes& f) { f[0] = 0x72; }, "not a PSF 1 font"},
    {"FiveHundredTwelveGlyphs", [](Bytes& f) { f[2] |= 0x01; }, "holds 512 glyphs"},
    {"EightLinesHigh", [](Bytes& f) { f[3] = 8; }, "glyphs 8 lines high, not 16"},
    {"NoUnicodeTable", [](Bytes& f) { f[2] &= static_cast<uint8_t>(~0x02); }, "has no Unicode table"},
    {"TheSmileyAtTheWrongCode",
     [](Bytes& f) {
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

void PrintTo(const FontCase& c, std::ostream* os) { *os << c.name; }

class SpoiltFont : public ::testing::TestWithParam<FontCase> {};

TEST_P(SpoiltFont, StopsTheBuildSayingWhy) {
  const FontCase& c = GetParam();
  dask_test::TempFolder folder;
  Bytes font = read_gzip(DASK_VGA_FONT);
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
  for (size_t at = 0; (at = source.find("},  // ", at)) != std::string::npos; ++at) ++glyphs;
  EXPECT_EQ(glyphs, 256u);
  EXPECT_NE(source.find("},  // DB U+2588\n"), std::string::npos);  // the full block at 219
}

TEST(FontCompiler, AMissingFontIsNamed) {
  dask_test::TempFolder folder;
  const CompilerRun run = compile("nowhere.psf.gz", "vga_font.cpp");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "font_compiler: nowhere.psf.gz: cannot be opened\n");
}

}  // namespace
