#include "sb/file_layout.h"

#include <algorithm>
#include <climits>
#include <string>

#include "formats/font_name.h"
#include "formats/sauce_file.h"
#include "pc/dos.h"
#include "pc/program.h"
#include "host/visible_text.h"
#include "sb/art_file.h"
#include "formats/formats.h"
#include "sb/picture_page.h"
#include "sb/text_ansi.h"

namespace sb {
namespace {

namespace dos = platform::dos;

struct {
  std::string file;
  dos::Stream* text = nullptr;  // the file, its record read and then its text
  int chunk_at = 0, chunk_end = 0;  // the bytes of buffers.chunk still to be laid out
  long file_bytes = 0;          // the file's length
  long text_left = 0;           // bytes of text still to be read, up to the SAUCE trailer
  // The file's end, its byte 26 or the row limit reached. The next chunk is
  // read as soon as one is laid out, so the last byte is known as the last.
  bool all_laid_out = false;
  sauce::Record record;
  // The file's first bytes, which tell most formats with the record and
  // the name.
  uint8_t head[formats::kFormatHeadBytes] = {};
  int head_bytes = 0;
  // The file read to tell its format, and its picture when decoded: kept
  // from one decoded file to the next, as the page is, so their memory is
  // made once. The bytes of an ANSI file are let go at once.
  WholeFile whole;
  formats::ArtPicture picture;
  bool decoded = false;  // a format of its own, shown as its decoded picture
  bool ice_colours = false;
  std::string problem;
} state = {};

// The two large buffers, beside the state and not cleared with it: the
// chunk's bytes count only from chunk_at to chunk_end, the comments' lines
// only up to their count, which a reset sets to none. Clearing their 33 KB
// with the rest would write every page of them afresh at every start;
// "= {}" has them zero as the program is loaded, where the comments'
// constructors ran at start.
struct {
  uint8_t chunk[16 * 1024];  // read a chunk at a time
  sauce::Comments comments;
} buffers = {};

void open_or_end(dos::Stream*& stream) {
  stream = dos::open(state.file.c_str(), "rb");
  if (stream != nullptr) return;
  // The program's entry made sure the file opened; it has gone since.
  platform::write_standard_output(("SB: cannot open " + platform::visible_text(state.file)).c_str());
  platform::exit_program(1);
}

// The bytes of the file (`length` in all) before its SAUCE trailer (the
// comment block and the record). Most editors put a byte 26 in front of
// the trailer, which ends the text anyway; some do not, and their record
// would otherwise be laid out as a line of noise at the foot of the
// picture.
long text_length(long length) {
  if (!state.record.present) return length;
  const long comment_block =
      buffers.comments.lines > 0 ? 5 + static_cast<long>(sauce::kCommentLineBytes) * state.record.comment_count : 0;
  return std::max(0L, length - sauce::kRecordBytes - comment_block);
}

// The file is opened once: its text, or the whole of a file of another
// format, is read from the same stream afterwards (see start_file and
// decode_onto_page), as an open costs more than laying out a small file's
// first kilobytes. A stream `opened` already is that one open.
void read_sauce(dos::Stream* opened) {
  if (opened != nullptr) state.text = opened;
  else open_or_end(state.text);
  dos::Stream* file = state.text;
  state.head_bytes = dos::read_bytes(file, state.head, static_cast<int>(sizeof state.head));
  state.record = sauce::read_record(file);
  sauce::read_comments(file, state.record, buffers.comments);
  state.file_bytes = dos::file_length(file);
  state.text_left = text_length(state.file_bytes);
}

// The next chunk of the file, once the one before is laid out; false at the
// file's end (or its trailer's start).
bool read_chunk() {
  state.chunk_at = 0;
  const long wanted = std::min(state.text_left, static_cast<long>(sizeof buffers.chunk));
  state.chunk_end = wanted > 0 ? dos::read_bytes(state.text, buffers.chunk, static_cast<int>(wanted)) : 0;
  state.text_left -= state.chunk_end;
  return state.chunk_end > 0;
}

// After bytes of the chunk are laid out: whether that was the last of them.
void note_progress() {
  if (layout_done() || (state.chunk_at == state.chunk_end && !read_chunk())) state.all_laid_out = true;
}

// Tells the file's format and, when it is not ANSI, decodes it onto the
// page; false for ANSI, which the interpreter lays out.
bool decode_onto_page() {
  // Most ANSI files are told by their start, record or name: they are not
  // read whole for it, as the interpreter reads them a chunk at a time.
  const std::optional<formats::Format> told = formats::format_told_by_head(
      std::span<const uint8_t>(state.head, static_cast<size_t>(std::max(state.head_bytes, 0))), state.record,
      state.file);
  if (told == formats::Format::Ansi) return false;
  WholeFile& whole = state.whole;
  dos::seek_from_end(state.text, -state.file_bytes);  // back to the file's first byte
  read_art_stream(state.text, whole, kMostDecodedBytes);
  const formats::Format format = formats::detect_format(whole.bytes, whole.record, state.file);
  if (format == formats::Format::Ansi) {
    whole.bytes = {};  // the interpreter reads the file itself, a chunk at a time
    return false;
  }
  formats::ArtPicture& picture = state.picture;
  if (!formats::decode(format, art_bytes(whole), whole.record, picture)) return false;
  state.ice_colours = picture_ice_colours(picture);
  picture_onto_page(picture, page());
  state.problem = picture.cut_short ? picture.problem
                  : whole.whole    ? std::string()
                                   : "longer than SB reads: its first 4 MB are shown";
  return true;
}

}  // namespace

void start_file(const char* file, dos::Stream* opened) {
  close_file();
  reset_interpreter();
  state.file = file;
  state.decoded = false;
  state.problem.clear();
  read_sauce(opened);
  // An ANSI file is laid out as wide as its record says; a record that
  // claims more than a page may hold has that said on the status line.
  const formats::TextColumns columns = formats::text_columns(state.record);
  set_layout_cols(columns.cols);
  state.problem = columns.problem;
  state.ice_colours = sauce::ice_colours(state.record);
  set_record_ice_colours(state.ice_colours);
  if (decode_onto_page()) {
    close_file();
    state.decoded = true;
    state.all_laid_out = true;
    return;
  }
  dos::seek_from_end(state.text, -state.file_bytes);  // back to the text's first byte
  state.all_laid_out = !read_chunk();
}

bool lay_out_next_byte() {
  if (state.all_laid_out) return false;
  text_ansiout(buffers.chunk[state.chunk_at++]);
  note_progress();
  return true;
}

long lay_out_bytes(long most) {
  long laid_out = 0;
  while (!state.all_laid_out && laid_out < most) {
    const int bytes = static_cast<int>(std::min<long>(most - laid_out, state.chunk_end - state.chunk_at));
    text_ansiout(buffers.chunk + state.chunk_at, static_cast<size_t>(bytes));
    state.chunk_at += bytes;
    laid_out += bytes;
    note_progress();
  }
  return laid_out;
}

void lay_out_rest() { lay_out_bytes(LONG_MAX); }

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
platform::CodePage file_code_page() { return sauce::record_code_page(state.record); }
bool file_decoded() { return state.decoded; }
const formats::ArtPicture* file_picture() { return state.decoded ? &state.picture : nullptr; }
bool file_ice_colours() {
  // An ANSI file may turn them on or off itself, over its record's flag.
  if (!state.decoded) return ice_colours_asked().value_or(state.ice_colours);
  return state.ice_colours;
}
const std::string& file_problem() { return state.problem; }

void reset_file_layout() {
  close_file();
  state = {};
  buffers.comments.lines = 0;
  reset_interpreter();
}

}  // namespace sb
