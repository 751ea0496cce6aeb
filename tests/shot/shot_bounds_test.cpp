// daskview-shot --text on inputs far larger than any art, under a limit of
// address space a user may have set (ulimit -v): it reads no more of a
// file than SB does, lays out no more rows, draws no taller picture than
// PNG readers take, says on standard error what it left out, and when the
// memory runs out all the same it says so in one line and ends with 1.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"
#include "tests/shot/shot_process.h"

namespace {

// The sanitizers reserve terabytes of address space at start: a limit of
// it cannot be tried under them.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kLimitsCanBeTried = false;
#else
constexpr bool kLimitsCanBeTried = true;
#endif

struct Limited {
  int status;
  std::string err;
};

// daskview-shot --text INPUT out.png in the current folder, with at most
// `kilobytes` of address space.
Limited shot_within(const dask_test::TempFolder& folder, int kilobytes, const std::string& input) {
  const std::string command = "ulimit -v " + std::to_string(kilobytes) + "; exec '" + dask_test::kShot +
                              "' --text '" + input + "' out.png 2>err.txt";
  const int status = std::system(("sh -c \"" + command + "\"").c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, folder.read("err.txt")};
}

// The size a PNG file's header gives, its pixels not read.
bool png_size(const std::string& path, png_uint_32& width, png_uint_32& height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  width = image.width;
  height = image.height;
  png_image_free(&image);
  return true;
}

// A file of `bytes` bytes, all of them 0, taking no room on the disk.
void sparse_file(const std::string& name, off_t bytes) {
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, bytes), 0);
  ::close(fd);
}

// A TundraDraw file of 10 KB whose last position code sends a glyph far
// down: a picture of 100,000 rows of 24-bit colours.
std::string tall_tundra() {
  std::string file = "\x18TUNDRA24";
  const auto big_endian = [](uint32_t v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                       static_cast<char>(v)};
  };
  for (uint32_t i = 0; i < 1000; ++i) file += '\x06' + std::string("A") + big_endian(0xFF0000 + i) + big_endian(i * 77);
  return file + '\x01' + big_endian(99999) + big_endian(0) + "Z";
}

TEST(ShotBounds, AGigabyteAndAFarPositionGiveABoundedPictureAndSaySo) {
  if (!kLimitsCanBeTried) GTEST_SKIP() << "a limit of address space cannot be tried under the sanitizers";
  dask_test::TempFolder folder;
  sparse_file("huge.bin", off_t{1} << 30);
  sparse_file("huge.ans", off_t{1} << 30);
  folder.write("tall.tnd", tall_tundra());
  struct Case {
    const char* input;
    const char* said;  // on standard error
    png_uint_32 width, height;
  } cases[] = {
      // 4 MB of the binary text's 1 GB: 2 million cells of its 160 columns,
      // the last row cut short.
      {"huge.bin", "huge.bin: longer than daskview-shot reads: its first 4 MB are drawn", 160 * 8,
       ((4u << 20) / 2 + 159) / 160 * 16},
      // NUL glyphs, 80 a row: SB's 100,000 rows, of which a picture of
      // 1,000,000 lines holds 62,500.
      {"huge.ans", "huge.ans: reaches past row 100000: the rest is cut; cut at 62500 rows", 80 * 8, 1000000},
      {"tall.tnd", "tall.tnd: cut at 62500 rows, the most a picture of 1000000 lines holds", 80 * 8, 1000000},
  };
  for (const Case& c : cases) {
    const Limited run = shot_within(folder, 800000, c.input);
    EXPECT_EQ(run.status, 0) << c.input << ": " << run.err;
    EXPECT_NE(run.err.find(c.said), std::string::npos) << c.input << ": " << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << c.input << ": one line: " << run.err;
    png_uint_32 width = 0, height = 0;
    ASSERT_TRUE(png_size("out.png", width, height)) << c.input;
    EXPECT_EQ(width, c.width) << c.input;
    EXPECT_EQ(height, c.height) << c.input;
    std::remove("out.png");
  }
}

TEST(ShotBounds, MemoryThatRunsOutAllTheSameIsOneLineAndStatusOne) {
  if (!kLimitsCanBeTried) GTEST_SKIP() << "a limit of address space cannot be tried under the sanitizers";
  dask_test::TempFolder folder;
  sparse_file("huge.ans", off_t{1} << 30);
  const Limited run = shot_within(folder, 60000, "huge.ans");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "daskview-shot: out of memory\n");
}

}  // namespace
