#include "shell/catalogue.h"

#include <cstring>
#include <string>

#include "platform/console.h"
#include "platform/dos.h"
#include "platform/program.h"
#include "platform/visible_text.h"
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
  // shows as done.
  const int16_t percent =
      count == 0 ? int16_t{100} : static_cast<int16_t>(static_cast<int16_t>(index * 100) / count);
  const float per = percent;
  console::go_to(58, 5);
  console::print("%3d%%\r", static_cast<int>(per));
  const int right = static_cast<int>(per / 100 * 60 + 8);
  console::put_rect(8, 14, right, 15, bar);
}

}  // namespace

void reset_catalogue() { catalogue = {}; }

void load_ansis() {
  catalogue.ansisindir = 0;
  console::set_window(8, 12, 73, 20);
  console::set_background(kBlack);
  console::set_text_color(kDarkGrey);
  console::clear_window();
  console::print("\n\rLoading Ansis...\n\r");

  dos::FindBlock ffblk;
  int16_t count = 0;
  for (bool found = dos::find_first("*.*", 0, ffblk); found; found = dos::find_next(ffblk))
    count = static_cast<int16_t>(count + 1);
  // Only the first 200 files fit the catalogue; the bar measures those, so
  // it still ends full at the last one kept.
  if (count > kCatalogueCapacity) count = kCatalogueCapacity;
  count = static_cast<int16_t>(count - 1);

  uint8_t bar[kBarCells * 2];
  fill_bar(bar);
  draw_track();

  for (bool found = dos::find_first("*.*", 0, ffblk);
       found && catalogue.ansisindir < kCatalogueCapacity; found = dos::find_next(ffblk)) {
    A& record = catalogue.ANSi[catalogue.ansisindir];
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
      show_progress(catalogue.ansisindir, count, bar);
      catalogue.ansisindir = static_cast<int16_t>(catalogue.ansisindir + 1);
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
    show_progress(catalogue.ansisindir, count, bar);
    dos::close(file);
    catalogue.ansisindir = static_cast<int16_t>(catalogue.ansisindir + 1);
  }

  console::go_to(1, 6);
  console::print("Total of %d files loaded.\n\r", catalogue.ansisindir);
  console::pause_seconds(1);
  console::set_window(1, 1, 80, 25);
}

}  // namespace shell
