#include "sb/file_layout.h"

#include <string>

#include "platform/dos.h"
#include "platform/program.h"
#include "sb/text_ansi.h"

namespace sb {
namespace {

namespace dos = platform::dos;

struct {
  std::string file;
  dos::Stream* text = nullptr;  // the file, laid out byte by byte
  uint8_t chunk[16 * 1024];     // read a chunk at a time
  int chunk_at = 0, chunk_end = 0;
  int next_byte = -1;           // read ahead, so the last byte is known as the last
  bool all_laid_out = false;    // the file's end, its byte 26 or the row limit reached
  sauce::Record record;
  sauce::Comments comments;
} state = {};

void open_or_end(dos::Stream*& stream) {
  stream = dos::open(state.file.c_str(), "rb");
  if (stream != nullptr) return;
  // The program's entry made sure the file opened; it has gone since.
  platform::write_standard_output(("SB: cannot open " + state.file).c_str());
  platform::exit_program(1);
}

void read_sauce() {
  dos::Stream* file = nullptr;
  open_or_end(file);
  state.record = sauce::read_record(file);
  sauce::read_comments(file, state.record, state.comments);
  dos::close(file);
}

// The file's next byte, or -1 at its end.
int read_text_byte() {
  if (state.chunk_at == state.chunk_end) {
    state.chunk_at = 0;
    state.chunk_end = dos::read_bytes(state.text, state.chunk, static_cast<int>(sizeof state.chunk));
    if (state.chunk_end == 0) return -1;
  }
  return state.chunk[state.chunk_at++];
}

}  // namespace

void start_file(const char* file) {
  close_file();
  reset();
  state.file = file;
  read_sauce();
  open_or_end(state.text);
  state.chunk_at = state.chunk_end = 0;
  state.next_byte = read_text_byte();
  state.all_laid_out = state.next_byte < 0;
}

bool lay_out_next_byte() {
  if (state.all_laid_out) return false;
  text_ansiout(static_cast<uint8_t>(state.next_byte));
  state.next_byte = read_text_byte();
  if (state.next_byte < 0 || layout_done()) state.all_laid_out = true;
  return true;
}

void lay_out_rest() {
  while (lay_out_next_byte()) {
  }
}

bool file_laid_out() { return state.all_laid_out; }

void close_file() {
  if (state.text != nullptr) dos::close(state.text);
  state.text = nullptr;
}

void lay_out_file(const char* file) {
  start_file(file);
  lay_out_rest();
  close_file();
}

const sauce::Record& file_record() { return state.record; }
const sauce::Comments& file_comments() { return state.comments; }

void reset_file_layout() {
  close_file();
  state = {};
  reset();
}

}  // namespace sb
