#include "shell/catalogue.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "pc/console.h"
#include "pc/dos.h"
#include "pc/program.h"
#include "host/visible_text.h"
#include "formats/sauce.h"
#include "formats/sauce_file.h"
#include "formats/font_name.h"

namespace shell {

Catalogue catalogue = {};

namespace {

namespace console = platform::console;
namespace dos = platform::dos;

constexpr uint8_t kFullBlock = 219;
constexpr uint8_t kLightGreenOnBlack = 10;
constexpr int kBarCells = 150;
constexpr int kTrackColumns = 61;

constexpr int kBlack = 0, kGreen = 2, kDarkGrey = 8;

void fill_bar(uint8_t (&bar)[kBarCells * 2]) {
  for (int cell = 0; cell < kBarCells; ++cell) {
    bar[cell * 2] = kFullBlock;
    bar[cell * 2 + 1] = kLightGreenOnBlack;
  }
}

void draw_track() {
  for (int row = 3; row <= 4; ++row) {
    console::go_to(1, row);
    console::set_background(kGreen);
    for (int i = 0; i < kTrackColumns; ++i) console::print(" ");
  }
  console::set_background(kBlack);
}

void show_progress(int16_t index, int16_t count, const uint8_t* bar) {
  // A lone file has nothing to divide by; it is the whole scan, so it
  // shows as done. The percentage is worked out in 32 bits: the same as in
  // 16 for the catalogue's first 200 files (199 x 100 fits), where 16 bits
  // would wrap from the 328th file on.
  const int percent = count == 0 ? 100 : index * 100 / count;
  const float per = static_cast<float>(percent);
  console::go_to(58, 5);
  console::print("%3d%%\r", static_cast<int>(per));
  const int right = static_cast<int>(per / 100 * 60 + 8);
  console::put_rect(8, 14, right, 15, bar);
}

// Every file the scan found, each as its catalogue record: the catalogue
// lists 200 of them at a time. Only the records of the files found are
// ever written or read, so a folder of a few files keeps a few of the
// table's pages in memory, and one of thousands 70 bytes a file.
struct {
  A found[kMostFiles];
  int16_t found_count;
  int16_t first_listed;
} kept;

void forget_files_found() {
  std::memset(kept.found, 0, sizeof(A) * static_cast<std::size_t>(kept.found_count));
  kept.found_count = 0;
  kept.first_listed = 0;
}

}  // namespace

void reset_catalogue() {
  catalogue = {};
  forget_files_found();
}

int16_t files_found() { return kept.found_count; }
int16_t first_listed() { return kept.first_listed; }

void list_files_from(int16_t first) {
  if (first < 0 || first % kCatalogueCapacity != 0 || (first >= kept.found_count && first != 0)) return;
  const int16_t listed = static_cast<int16_t>(std::min(kCatalogueCapacity, kept.found_count - first));
  // The records past the last one listed stay all zero bytes, as the
  // menu's rows past the last entry expect.
  catalogue = {};
  std::memcpy(catalogue.ANSi, kept.found + first, sizeof(A) * static_cast<std::size_t>(listed));
  catalogue.ansisindir = listed;
  kept.first_listed = first;
}

std::string files_listed_text() {
  char text[40];
  std::snprintf(text, sizeof text, "Files %d-%d of %d", kept.first_listed + 1,
                kept.first_listed + catalogue.ansisindir, kept.found_count);
  return text;
}

void load_ansis() {
  catalogue.ansisindir = 0;
  forget_files_found();
  console::set_window(8, 12, 73, 20);
  console::set_background(kBlack);
  console::set_text_colour(kDarkGrey);
  console::clear_window();
  console::print("\n\rLoading Ansis...\n\r");

  dos::FindBlock ffblk;
  int16_t count = 0;
  for (bool found = dos::find_first("*.*", 0, ffblk); found && count < kMostFiles; found = dos::find_next(ffblk))
    count = static_cast<int16_t>(count + 1);
  // The bar measures every file, so it ends full at the last one.
  count = static_cast<int16_t>(count - 1);

  uint8_t bar[kBarCells * 2];
  fill_bar(bar);
  draw_track();

  for (bool found = dos::find_first("*.*", 0, ffblk); found && kept.found_count < kMostFiles;
       found = dos::find_next(ffblk)) {
    A& record = kept.found[kept.found_count];
    std::memset(record.name, ' ', 20);
    record.name[20] = '\0';
    std::memset(record.desc, ' ', 35);
    record.desc[35] = '\0';
    record.page = platform::CodePage::Cp437;
    std::memcpy(record.filename, ffblk.name, sizeof record.filename);
    record.filename[sizeof record.filename - 1] = '\0';

    dos::Stream* file = dos::open(record.filename, "rb");
    // A member of a pack that cannot be unpacked (encrypted, too large) is
    // listed as a file without a record, and says why once it is viewed.
    if (file == nullptr && dos::last_open_was_member()) {
      show_progress(kept.found_count, count, bar);
      kept.found_count = static_cast<int16_t>(kept.found_count + 1);
      continue;
    }
    if (file == nullptr) {
      platform::write_standard_output("error");
      // "error" alone does not say what to fix: which file, and why, go to
      // the standard error, which the terminal shows after the program. The
      // name is the folder's, whatever bytes it holds: written out, never
      // obeyed by the terminal.
      const std::string why = "daskview: cannot open " + platform::visible_text(dos::last_open_failure()) + "\n";
      platform::write_standard_error(why.c_str());
      platform::exit_program(1);
    }
    // Title and author by line reads, as the catalogue has always taken
    // them: a line feed inside one ends it and shifts the next.
    const sauce::Record read = sauce::read_record(file);
    sauce::read_listed_fields(read, record.desc, record.name);
    record.page = sauce::record_code_page(read);
    show_progress(kept.found_count, count, bar);
    dos::close(file);
    kept.found_count = static_cast<int16_t>(kept.found_count + 1);
  }
  list_files_from(0);

  console::go_to(1, 6);
  // Past 200 files the catalogue lists 200 at a time, and the total says
  // which it lists first.
  if (kept.found_count > kCatalogueCapacity)
    console::print("Total of %d files loaded. %s.\n\r", kept.found_count, files_listed_text().c_str());
  else
    console::print("Total of %d files loaded.\n\r", catalogue.ansisindir);
  console::pause_seconds(1);
  console::set_window(1, 1, 80, 25);
}

}  // namespace shell
