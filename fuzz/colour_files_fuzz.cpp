// The colour store's loaders under libFuzzer: the input is a DASK.PAL and a
// DASK.CP of any contents, either of them possibly missing, loaded as
// start-up loads them. Whatever the files held, tc must end within 16-256,
// the files written at start-up must be well-formed, and a save followed by
// a load must give back the very tables that were saved, and the same
// files again.
//
// Layout of an input: byte 0 says which files are there (bit 0 DASK.PAL,
// bit 1 DASK.CP), bytes 1 and 2 the length of DASK.PAL's part (little-
// endian, cut to what is left); DASK.CP takes the rest.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "reset/start_fresh.h"
#include "fuzz/fuzz_folder.h"
#include "pc/dos.h"
#include "presenters/headless/unattended_presenter.h"
#include "pc/reset.h"
#include "pc/run_program.h"
#include "xga/vga/colour_store.h"
#include "xga/vga/colour_tables.h"

namespace {

constexpr char kPaletteFile[] = "DASK.PAL";
constexpr char kPartitionFile[] = "DASK.CP";

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "colour_files_fuzz: %s (tc %d)\n", what, vga::colours.tc);
  std::abort();
}

void write_file(const char* name, const uint8_t* bytes, std::size_t size) {
  std::FILE* out = std::fopen(name, "wb");
  if (out == nullptr || std::fwrite(bytes, 1, size, out) != size || std::fclose(out) != 0) std::abort();
}

std::string read_file(const char* name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// One decimal number a line, each ended by a line feed and a carriage
// return, every number within [low, high]; the count of them.
int numbers_in(const std::string& file, long low, long high) {
  int count = 0;
  for (std::size_t at = 0; at < file.size(); ++count) {
    const std::size_t end = file.find("\n\r", at);
    if (end == std::string::npos) fail("a colour file line without its line end");
    const std::string text = file.substr(at, end - at);
    const std::size_t digits_at = text.starts_with('-') ? 1 : 0;
    if (text.size() <= digits_at || text.size() > digits_at + 3 ||
        text.find_first_not_of("0123456789", digits_at) != std::string::npos ||
        (text[digits_at] == '0' && text.size() > digits_at + 1))
      fail("a colour file number that is not plain decimal");
    const long value = std::stol(text);
    if (value < low || value > high) fail("a colour file number out of range");
    at = end + 2;
  }
  return count;
}

// Both files as the program writes them: 768 palette values of 0-255,
// then tc within 16-256 and the partition's 1536 bytes as signed numbers.
void check_well_formed(const std::string& palette_file, const std::string& partition_file) {
  if (numbers_in(palette_file, 0, 255) != 768) fail("DASK.PAL does not hold 768 numbers");
  const std::size_t first_end = partition_file.find("\n\r");
  if (first_end == std::string::npos) fail("DASK.CP has no first line");
  if (numbers_in(partition_file.substr(0, first_end + 2), 16, 256) != 1) fail("DASK.CP's tc out of range");
  if (numbers_in(partition_file.substr(first_end + 2), -128, 127) != 1536)
    fail("DASK.CP does not hold 1536 bytes after tc");
}

void start_up() {
  platform::dos::reset();
  vga::reset_colour_store();
  vga::Load_Palette();
  vga::Load_Cp();
}

void save_and_load_again() {
  vga::Save_Colours();
  vga::reset_colour_store();
  vga::Load_Palette();
  vga::Load_Cp();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  static platform::UnattendedPresenter presenter;
  const dask_fuzz::InFuzzFolder in_folder("colour-files-fuzz");
  const uint8_t present = data[0];
  const std::size_t rest = size - 3;
  const std::size_t palette_bytes = std::min<std::size_t>(data[1] | data[2] << 8, rest);
  if ((present & 1) != 0) write_file(kPaletteFile, data + 3, palette_bytes);
  if ((present & 2) != 0) write_file(kPartitionFile, data + 3 + palette_bytes, rest - palette_bytes);

  if (platform::run_program(presenter, app::start_fresh, start_up) != 0) fail("start-up ended the program");
  if (vga::colours.tc < 16 || vga::colours.tc > 256) fail("tc outside 16-256 after loading");
  // A file start-up had to create is laid out as the program writes it.
  if ((present & 1) == 0 || (present & 2) == 0) check_well_formed(read_file(kPaletteFile), read_file(kPartitionFile));

  // The reloads start a fresh machine but keep the tables, as the program
  // keeps them between its start and its exit.
  const vga::ColourTables loaded = vga::colours;
  if (platform::run_program(presenter, platform::reset, save_and_load_again) != 0) fail("the reload ended the program");
  if (std::memcmp(&loaded, &vga::colours, sizeof loaded) != 0) fail("a save and a load changed the tables");
  const std::string palette_file = read_file(kPaletteFile), partition_file = read_file(kPartitionFile);
  check_well_formed(palette_file, partition_file);

  if (platform::run_program(presenter, platform::reset, save_and_load_again) != 0) fail("the reload ended the program");
  if (read_file(kPaletteFile) != palette_file || read_file(kPartitionFile) != partition_file)
    fail("saving the same tables twice wrote other files");
  if (std::distance(std::filesystem::directory_iterator("."), {}) != 2) fail("a file other than the two was left");
  platform::dos::reset();
  return 0;
}
