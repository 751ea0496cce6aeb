// The catalogue's SAUCE read under libFuzzer: the input is one art file, of
// any size and contents, alone in a folder that the whole scan runs over.
// The scan must list it once, with the title and author that line reads
// over its last 128 bytes give, worked out here a second time, and every
// field must end within its record. SB's read of the comment block over the
// same file must stay within the block's 255 lines of 64 bytes.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "reset/start_fresh.h"
#include "fuzz/fuzz_folder.h"
#include "pc/dos.h"
#include "presenters/headless/unattended_presenter.h"
#include "pc/run_program.h"
#include "formats/sauce.h"
#include "formats/sauce_file.h"
#include "shell/catalogue.h"

namespace {

constexpr char kArtFile[] = "ART.ANS";
constexpr std::size_t kRecordBytes = 128;

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "catalogue_sauce_fuzz: %s\n", what);
  std::abort();
}

struct Listed {
  std::string desc = std::string(35, ' ');
  std::string name = std::string(20, ' ');
};

// Bytes up to the limit or up to and with a line feed; the text they make
// ends at the first NUL among them.
std::string line_read(const uint8_t* record, std::size_t& at, std::size_t limit) {
  std::string stored;
  while (stored.size() < limit) {
    const uint8_t byte = record[at++];
    stored += static_cast<char>(byte);
    if (byte == '\n') break;
  }
  return stored.substr(0, stored.find('\0'));
}

Listed expected_listing(const uint8_t* data, std::size_t size) {
  Listed listed;
  if (size < kRecordBytes) return listed;
  const uint8_t* record = data + size - kRecordBytes;
  for (int i = 0; i < 5; ++i)
    if ((record[i] | 0x20) != "sauce"[i]) return listed;
  std::size_t at = 5;
  line_read(record, at, 2);  // the version
  listed.desc = line_read(record, at, 35);
  listed.name = line_read(record, at, 20);
  return listed;
}

void scan() {
  platform::dos::reset();
  shell::reset_catalogue();
  shell::load_ansis();
}

void check_comments() {
  platform::dos::Stream* file = platform::dos::open(kArtFile, "rb");
  if (file == nullptr) fail("the art file does not open");
  const sauce::Record record = sauce::read_record(file);
  static sauce::Comments comments;
  sauce::read_comments(file, record, comments);
  platform::dos::close(file);
  if (comments.lines < 0 || comments.lines > record.comment_count) fail("more comment lines than counted");
  for (int i = 0; i < comments.lines; ++i)
    if (std::memchr(comments.line[i], '\0', sizeof comments.line[i]) == nullptr) fail("a comment line without its end");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static platform::UnattendedPresenter presenter;
  const dask_fuzz::InFuzzFolder in_folder("catalogue-sauce-fuzz");
  std::FILE* out = std::fopen(kArtFile, "wb");
  if (out == nullptr || std::fwrite(data, 1, size, out) != size || std::fclose(out) != 0) std::abort();

  if (platform::run_program(presenter, app::start_fresh, scan) != 0) fail("the scan ended the program");
  const shell::Catalogue& c = shell::catalogue;
  if (c.ansisindir != 1) fail("the file is not listed once");
  const shell::A& a = c.ANSi[0];
  if (std::strcmp(a.filename, kArtFile) != 0) fail("the file is listed under another name");
  if (std::memchr(a.desc, '\0', sizeof a.desc) == nullptr) fail("the title runs past its field");
  if (std::memchr(a.name, '\0', sizeof a.name) == nullptr) fail("the author runs past its field");
  const Listed expected = expected_listing(data, size);
  if (expected.desc != a.desc) fail("the title is not what line reads give");
  if (expected.name != a.name) fail("the author is not what line reads give");

  check_comments();
  platform::dos::reset();
  return 0;
}
