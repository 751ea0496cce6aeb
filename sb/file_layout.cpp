#include "sb/file_layout.h"

#include <algorithm>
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
  int chunk_at = 0, chunk_end = 0;  // the bytes of buffers.chunk still to be laid out
  long text_left = 0;           // bytes of text still to be read, up to the SAUCE trailer
  int next_byte = -1;           // read ahead, so the last byte is known as the last
  bool all_laid_out = false;    // the file's end, its byte 26 or the row limit reached
  sauce::Record record;
} state = {};

// The two large buffers, beside the state and not cleared with it: the
// chunk's bytes count only from chunk_at to chunk_end, the comments' lines
// only up to their count, which a reset sets to none. Clearing their 33 KB
// with the rest took 8 pages afresh at every start.
struct {
  uint8_t chunk[16 * 1024];  // read a chunk at a time
  sauce::Comments comments;
} buffers;

void open_or_end(dos::Stream*& stream) {
  stream = dos::open(state.file.c_str(), "rb");
  if (stream != nullptr) return;
  // The program's entry made sure the file opened; it has gone since.
  platform::write_standard_output(("SB: cannot open " + state.file).c_str());
  platform::exit_program(1);
}

// The bytes of the file before its SAUCE trailer (the comment block and the
// record). Most editors put a byte 26 in front of the trailer, which ends
// the text anyway; some do not, and their record would otherwise be laid
// out as a line of noise at the foot of the picture.
long text_length(dos::Stream* file) {
  const long length = dos::file_length(file);
  if (!state.record.present) return length;
  const long comment_block =
      buffers.comments.lines > 0 ? 5 + static_cast<long>(sauce::kCommentLineBytes) * state.record.comment_count : 0;
  return std::max(0L, length - sauce::kRecordBytes - comment_block);
}

void read_sauce() {
  dos::Stream* file = nullptr;
  open_or_end(file);
  state.record = sauce::read_record(file);
  sauce::read_comments(file, state.record, buffers.comments);
  state.text_left = text_length(file);
  dos::close(file);
}

// The file's next byte, or -1 at its end.
int read_text_byte() {
  if (state.chunk_at == state.chunk_end) {
    state.chunk_at = 0;
    const long wanted = std::min(state.text_left, static_cast<long>(sizeof buffers.chunk));
    state.chunk_end = wanted > 0 ? dos::read_bytes(state.text, buffers.chunk, static_cast<int>(wanted)) : 0;
    state.text_left -= state.chunk_end;
    if (state.chunk_end == 0) return -1;
  }
  return buffers.chunk[state.chunk_at++];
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
const sauce::Comments& file_comments() { return buffers.comments; }

void reset_file_layout() {
  close_file();
  state = {};
  buffers.comments.lines = 0;
  reset();
}

}  // namespace sb
