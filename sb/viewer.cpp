#include "sb/viewer.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "pc/bios_video.h"
#include "pc/console.h"
#include "pc/dos.h"
#include "pc/key.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "pc/program.h"
#include "pc/speaker.h"
#include "formats/font_name.h"
#include "sb/file_layout.h"
#include "sb/music.h"
#include "sb/page.h"
#include "sb/picture_page.h"
#include "sb/sauce_box.h"
#include "sb/text_ansi.h"

namespace sb {
namespace {

namespace bios = platform::bios;
namespace console = platform::console;
namespace dos = platform::dos;
namespace keyboard = platform::keyboard;
namespace scan = platform::scan;
namespace speaker = platform::speaker;

constexpr uint8_t kStatusAttribute = 0x1F;  // white on blue
// A text found by / stands out in black on light grey, whatever its own
// colours, the way a pager shows what it found.
constexpr uint8_t kFoundAttribute = 0x70;
constexpr uint8_t kEsc = 27, kEnter = 13, kTab = 9, kCtrlC = 3, kBackspace = 8;
// The longest text / takes: what the status line of 80 columns shows
// beside its keys.
constexpr std::size_t kLongestSearch = 48;
// Left and Right move a page wider than the screen by this many columns.
constexpr int kSidewaysStep = 8;
// READ lays out at least this much of a file before its first screen, all
// of any file of that size or less: a larger one shows its first screen
// before the rest is laid out, which goes on between keys.
constexpr long kFirstScreenBytes = 1L << 20;
// Between keys the rest is laid out this much at a time, a few
// milliseconds, so that a key waits no longer than that.
constexpr long kLayoutStepBytes = 256L << 10;

struct {
  Arguments request;
  bool playing = false;         // SHOW's bytes still arriving
  bool box_shown = false;
  int top_row0 = 0;
  int left_col0 = 0;            // the page's column at the window's left edge
  bool problem_told = false;    // a cut file's problem has had the status line until the first key
  bool exact_look = false;      // the screen shows the decoded picture's own glyphs and colours
  music::TuneState tunes;       // what the file's tunes leave to the next
  bool tune_holds = false;      // a foreground tune holds the line until it has played
  bool counting = false;        // READ: the file is still being laid out between keys
  dos::Stream* opened = nullptr;  // the file, opened by the caller for the view to read
  bool prompting = false;       // the status line asks for a text to find
  std::string typed;            // what has been typed there so far
  std::string search;           // the text / looked for last
  int found_row0 = -1;          // where it was found last (-1: nowhere yet)
  int found_col0 = 0;
  std::string note;             // a search's outcome, on the status line until the next key
} state = {};

// The window's rows as they go onto the screen, as many cells as text
// memory holds (the widest or the tallest text mode). Beside the state and
// not cleared with it: only what a drawing has just filled is read.
// Initialised as "= {}" so that its cells are zero as the program is
// loaded, not constructed one by one at every start (docs/PERFORMANCE.md).
struct {
  uint8_t cells[platform::kTextMemoryBytes];
  platform::ExactCell exact[platform::kTextMemoryCells];
} drawn = {};

// The screen's columns: 80, or a wide text mode's; and its rows: 25, or a
// tall text mode's.
int screen_cols() { return bios::text_columns(); }
int screen_rows() { return bios::text_rows(); }

// --- The window ----------------------------------------------------------------

int last_top_row0() { return std::max(0, page_rows() - window_rows()); }

int last_left_col0() { return std::max(0, page_cols() - screen_cols()); }

void keep_window_on_page() {
  state.top_row0 = std::clamp(state.top_row0, 0, last_top_row0());
  state.left_col0 = std::clamp(state.left_col0, 0, last_left_col0());
}

// While bytes arrive the window scrolls as a terminal would: the cursor's
// row stays in view.
void follow_cursor() {
  const int row0 = cursor_row0();
  if (row0 < state.top_row0) state.top_row0 = row0;
  if (row0 >= state.top_row0 + window_rows()) state.top_row0 = row0 - window_rows() + 1;
}

// The cells of the text found last, where the window shows them, in the
// found look; their exact look, if any, gives way to it.
void mark_found(int cols, bool exact_look) {
  if (state.found_row0 < 0) return;
  const int row = state.found_row0 - state.top_row0;
  if (row < 0 || row >= window_rows()) return;
  const int length = static_cast<int>(state.search.size());
  for (int col0 = state.found_col0; col0 < state.found_col0 + length; ++col0) {
    const int shown0 = col0 - state.left_col0;
    if (shown0 < 0 || shown0 >= cols) continue;
    const size_t cell = static_cast<size_t>(row) * static_cast<size_t>(cols) + static_cast<size_t>(shown0);
    drawn.cells[cell * platform::kTextCellBytes + 1] = kFoundAttribute;
    if (exact_look) drawn.exact[cell].set = false;
  }
}

void draw_art() {
  const int cols = screen_cols();
  const int rows = window_rows();
  const size_t row_bytes = static_cast<size_t>(cols) * platform::kTextCellBytes;
  for (int row = 0; row < rows; ++row)
    std::memcpy(drawn.cells + static_cast<size_t>(row) * row_bytes, page_row(state.top_row0 + row) + state.left_col0 * 2,
                row_bytes);
  // The file's bytes are characters of its code page; SB's own text is 437's.
  console::set_writing_page(file_code_page());
  // An ANSI file may give its first colour of 24 bits at any byte.
  const bool exact_look = state.exact_look || page_has_true_colours();
  if (exact_look) {
    for (int row = 0; row < rows; ++row) {
      platform::ExactCell* exact = drawn.exact + static_cast<size_t>(row) * static_cast<size_t>(cols);
      if (const formats::ArtPicture* picture = file_picture(); picture != nullptr)
        exact_row(*picture, state.top_row0 + row, state.left_col0, cols, exact);
      else
        exact_page_row(page(), state.top_row0 + row, state.left_col0, cols, file_ice_colours(), exact);
    }
  }
  mark_found(cols, exact_look);
  if (!exact_look) {
    console::put_rect(1, window_first_row(), cols, status_row() - 1, drawn.cells);
    console::set_writing_page(platform::CodePage::Cp437);
    return;
  }
  console::put_rect_exact(1, window_first_row(), cols, status_row() - 1, drawn.cells, drawn.exact);
  console::set_writing_page(platform::CodePage::Cp437);
}

std::string status_text() {
  // While / asks for a text: what has been typed, and the keys that end it.
  if (state.prompting) {
    std::string text = " /" + state.typed + "_";
    const std::string right = "Enter find  Esc cancel ";
    text.resize(static_cast<size_t>(screen_cols()) - right.size(), ' ');
    return text + right;
  }
  // What a file cut short was missing takes the place of the rows and the
  // keys until the first key: the decoders' sentences need the room.
  if (!file_problem().empty() && !state.problem_told) {
    std::string problem = " " + state.request.file + "   " + file_problem();
    problem.resize(static_cast<size_t>(screen_cols()), ' ');
    return problem;
  }
  std::string left = " " + state.request.file;
  char middle[96];
  if (state.playing) {
    std::snprintf(middle, sizeof middle, "   SHOW at %.0f bit/s, any key shows the rest",
                  bits_per_second(state.request.speed));
  } else if (!state.note.empty()) {
    std::snprintf(middle, sizeof middle, "   %s", state.note.c_str());
  } else {
    const int last = std::min(page_rows(), state.top_row0 + window_rows());
    const int length =
        state.counting
            ? std::snprintf(middle, sizeof middle, "   rows %d-%d of more, counting", state.top_row0 + 1, last)
            : std::snprintf(middle, sizeof middle, "   rows %d-%d of %d%s", state.top_row0 + 1, last, page_rows(),
                            rows_cut() ? ", the rest cut" : "");
    if (page_cols() > screen_cols())
      std::snprintf(middle + length, sizeof middle - static_cast<size_t>(length), ", cols %d-%d of %d",
                    state.left_col0 + 1, state.left_col0 + screen_cols(), page_cols());
  }
  const std::string right = state.playing ? "Esc stop " : "Tab SAUCE  Esc stop ";
  std::string text = left + middle;
  const std::size_t room = static_cast<size_t>(screen_cols()) - right.size();
  text.resize(room, ' ');  // a long name gives way to the keys
  return text + right;
}

void draw_status() {
  const std::string text = status_text();
  uint8_t image[platform::kWidestTextCols * platform::kTextCellBytes];
  for (size_t col0 = 0; col0 < text.size(); ++col0) {
    image[col0 * 2] = static_cast<uint8_t>(text[col0]);
    image[col0 * 2 + 1] = kStatusAttribute;
  }
  console::put_rect(1, status_row(), static_cast<int>(text.size()), status_row(), image);
}

void draw() {
  draw_art();
  draw_status();
  if (state.box_shown)
    draw_sauce_box(state.request.file.c_str(), file_record(), file_comments(), {window_first_row(), window_rows()});
}

// --- SHOW ---------------------------------------------------------------------

// The file's tunes met so far go to the speaker. A foreground tune (MF,
// BASIC's default) held a BBS caller's screen until it had played: the
// line waits for it.
void play_tunes() {
  for (const std::string& tune : take_tunes()) {
    const std::vector<platform::Tone> tones = music::parse_tune(tune, state.tunes);
    speaker::play(tones);
    if (state.tunes.foreground && !tones.empty()) state.tune_holds = true;
  }
}

bool line_held() {
  if (state.tune_holds && speaker::queued_ms() == 0) state.tune_holds = false;
  return state.tune_holds;
}

bool is_mute_key(const platform::Key& key) { return key.ascii == 'm' || key.ascii == 'M'; }

// Esc, Enter and Ctrl+C stop viewing, during SHOW as while reading; so
// does q (and Q), the way a pager is left.
bool is_stop_key(const platform::Key& key) {
  return key.ascii == kEsc || key.ascii == kEnter || key.ascii == kCtrlC || key.ascii == 'q' || key.ascii == 'Q';
}

bool is_resize(const platform::Key& key) { return key.ascii == 0 && key.scan == scan::kScreenResized; }

void set_up_screen();

// The line's clock is the time SB has paused while no tune held it, so the
// bytes due follow the speed whatever the drawing costs, and a test can
// count the ticks. Music plays as its bytes arrive, as a caller heard it.
// False when a key stopped the viewing: the rest of the file is never
// laid out, and the view ends there.
bool play() {
  const double bytes_per_ms = bits_per_second(state.request.speed) / kBitsPerByte / 1000;
  state.playing = true;
  keep_tunes(true);
  bool go_on = true;
  long long laid_out = 0;
  for (long long line_ms = 0; !file_laid_out();) {
    const auto due = static_cast<long long>(static_cast<double>(line_ms) * bytes_per_ms);
    while (!line_held() && laid_out < due && lay_out_next_byte()) {
      ++laid_out;
      if (tune_kept()) play_tunes();
    }
    follow_cursor();
    console::set_blink_enabled(!file_ice_colours());  // the bytes may have turned iCE colours on
    draw();
    if (file_laid_out()) break;
    if (keyboard::key_waiting()) {
      // M mutes the music (and gives it back) and the bytes go on; a stop
      // key ends the viewing; any other key only hurries the rest along,
      // whose tunes are not played.
      const platform::Key key = keyboard::take_key();
      if (is_mute_key(key)) {
        speaker::mute(!speaker::muted());
        continue;
      }
      // The screen takes the terminal's new size, and the bytes go on.
      if (is_resize(key)) {
        set_up_screen();
        continue;
      }
      if (is_stop_key(key)) {
        go_on = false;
        break;
      }
      keep_tunes(false);
      take_tunes();
      lay_out_rest();
      follow_cursor();
      break;
    }
    console::pause_ms(kTickMs);
    if (!line_held()) line_ms += kTickMs;
  }
  keep_tunes(false);
  state.playing = false;
  return go_on;
}

// --- Reading ------------------------------------------------------------------

void move_window(const platform::Key& key) {
  if (key.ascii == kTab || key.ascii == 'i' || key.ascii == 'I') {
    state.box_shown = true;
    return;
  }
  // A pager's keys beside SB's own: Space and b a page, g and G the top
  // and the end, j and k a row.
  switch (key.ascii) {
    case ' ': state.top_row0 += window_rows(); return;
    case 'b': state.top_row0 -= window_rows(); return;
    case 'g': state.top_row0 = 0; return;
    case 'G': state.top_row0 = last_top_row0(); return;
    case 'j': ++state.top_row0; return;
    case 'k': --state.top_row0; return;
    default: break;
  }
  if (key.ascii != 0) return;
  switch (key.scan) {
    case scan::kUp: --state.top_row0; break;
    case scan::kDown: ++state.top_row0; break;
    case scan::kPgUp: state.top_row0 -= window_rows(); break;
    case scan::kPgDn: state.top_row0 += window_rows(); break;
    case scan::kHome: state.top_row0 = 0; break;
    case scan::kEnd: state.top_row0 = last_top_row0(); break;
    case scan::kLeft: state.left_col0 -= kSidewaysStep; break;
    case scan::kRight: state.left_col0 += kSidewaysStep; break;
    default: break;
  }
}

// The columns of the screen for the page: as many of a wider picture as
// the screen shows whole (both are 80 at least).
int wanted_cols() { return std::min(page_cols(), console::widest_text_cols()); }
// And its rows: every row the screen shows, however short the page, so
// the window keeps its place on the screen whatever the file.
int wanted_rows() { return console::tallest_text_rows(wanted_cols()); }
bool screen_as_wanted() { return wanted_cols() == screen_cols() && wanted_rows() == screen_rows(); }

// The font a file that carries none of its own is drawn in: --font's, or
// else its record's; nothing for the VGA's.
std::optional<sauce::NamedFont> chosen_font(const sauce::Record& record) {
  return state.request.font.empty() ? sauce::record_font(record) : sauce::font_option(state.request.font);
}

// The screen as the file wants it: as many columns of a wider picture as
// the screen shows whole, the file's own font or else the one its SAUCE
// record names, and the cell width and the monitor's shape the record
// names. Each is a change of the text mode that a presenter shows if it
// can (the window draws the font; a terminal keeps its own).
void set_up_screen() {
  const formats::ArtPicture* picture = file_picture();
  if (!screen_as_wanted()) bios::set_text_size(wanted_cols(), wanted_rows());
  const sauce::Record& record = file_record();
  if (picture != nullptr && picture->font) {
    const formats::Font& font = *picture->font;
    bios::load_font(font.height, font.glyphs, font.lines);
  } else if (const std::optional<sauce::NamedFont> named = chosen_font(record);
             named && (named->drawn != platform::RomFont::Vga || named->glyph_page != platform::GlyphPage::Cp437)) {
    // The font --font or the record names, where it is another than the
    // VGA's own.
    const platform::TextFont font = platform::rom_font(named->drawn, named->glyph_page);
    bios::load_font(font.height, font.glyphs, font.lines);
  }
  const std::optional<sauce::NamedFont> named = chosen_font(record);
  // An Amiga font is 8 dots wide whatever the flag says.
  if ((record.present && sauce::letter_spacing(record) == sauce::LetterSpacing::Eight) ||
      (named && sauce::always_eight_dots(*named)))
    bios::set_nine_dot_cells(false);
  if (record.present && sauce::aspect_ratio(record) == sauce::AspectRatio::Legacy) bios::set_monitor_aspect(true);
  state.exact_look = picture != nullptr && picture_needs_exact_look(*picture);
  console::set_blink_enabled(!file_ice_colours());
  console::set_cursor_shape(console::CursorShape::Hidden);
}

// Lays out up to `bytes` more of the file; once all of it is, closes it and
// takes the screen's blink from the whole file.
void lay_out_some(long bytes) {
  lay_out_bytes(bytes);
  if (state.counting && file_laid_out()) {
    state.counting = false;
    close_file();
    console::set_blink_enabled(!file_ice_colours());
  }
}

// Lays out until the page has `rows` rows, or the file ends.
void lay_out_to_row(int rows) {
  while (state.counting && page_rows() < rows) lay_out_some(kLayoutStepBytes / 16);
}

// Whether a key is waiting, looked for on the terminal now. The keyboard's
// own test looks once a frame at most and answers so many tests from its
// queue before it reads the clock again, which suits a test before every
// byte; a step of the layout is a millisecond or two, and the look after
// each one is what lets a key act at once however long the file.
bool key_looked_for() {
  keyboard::time_passed();
  return keyboard::key_waiting();
}

// Lays out the rest of the file a step at a time while no key is waiting.
// The look before the first step also shows the first screen.
void lay_out_between_keys() {
  while (state.counting && !key_looked_for()) {
    lay_out_some(kLayoutStepBytes);
    draw_status();
  }
}

// End goes to the end once the layout has got there, and the keys typed
// after it act from there; a key that stops SB still stops it at once.
void lay_out_to_end() {
  while (state.counting) {
    if (key_looked_for() && is_stop_key(keyboard::waiting_key())) return;
    lay_out_some(kLayoutStepBytes);
    draw_status();
  }
}

// --- Finding a text -------------------------------------------------------------

// ASCII letters match whatever their case, as a reader typing a word
// from a picture's lettering would want; every other code only itself.
uint8_t folded(uint8_t code) { return code >= 'A' && code <= 'Z' ? static_cast<uint8_t>(code - 'A' + 'a') : code; }

// The first column from `from_col0` on where row `row0` of the page holds
// the text searched for, or -1.
int found_in_row(int row0, int from_col0) {
  const int length = static_cast<int>(state.search.size());
  const uint8_t* cells = page_row(row0);
  for (int col0 = std::max(0, from_col0); col0 + length <= page_cols(); ++col0) {
    int matched = 0;
    while (matched < length &&
           folded(cells[(col0 + matched) * 2]) == folded(static_cast<uint8_t>(state.search[static_cast<size_t>(matched)])))
      ++matched;
    if (matched == length) return col0;
  }
  return -1;
}

// The next place of the text searched for after `row0`, `col0` (that cell
// included), in reading order down to the page's end, laying out more of a
// file still being laid out as the search gets there; a key that stops SB
// stops the search. The search does not go round to the top again, as a
// pager's does not: the reader is told there is no more below.
bool find_from(int row0, int col0) {
  for (;;) {
    // The row the layout is still writing may get more text.
    const int rows_done = state.counting ? page_rows() - 1 : page_rows();
    for (; row0 < rows_done; ++row0, col0 = 0) {
      if (const int found = found_in_row(row0, col0); found >= 0) {
        state.found_row0 = row0;
        state.found_col0 = found;
        return true;
      }
    }
    if (!state.counting) return false;
    if (key_looked_for() && is_stop_key(keyboard::waiting_key())) return false;
    lay_out_some(kLayoutStepBytes);
    draw_status();
  }
}

// Brings the text found to the window's top row, and into its columns.
void show_found() {
  state.top_row0 = state.found_row0;
  const int length = static_cast<int>(state.search.size());
  if (state.found_col0 < state.left_col0 || state.found_col0 + length > state.left_col0 + screen_cols())
    state.left_col0 = state.found_col0 / kSidewaysStep * kSidewaysStep;
}

// Finds the next place of the text searched for, after the one found last
// (or, for a new text, from the window's top row), and tells the reader.
void find_next(bool new_text) {
  if (state.search.empty()) {
    state.note = "/ asks for a text to find";
    return;
  }
  const bool from_found = !new_text && state.found_row0 >= 0;
  const int row0 = from_found ? state.found_row0 : state.top_row0;
  const int col0 = from_found ? state.found_col0 + 1 : 0;
  const std::string quoted = "\"" + state.search + "\"";
  if (!find_from(row0, col0)) {
    state.note = quoted + (from_found ? " not found further down" : " not found");
    return;
  }
  show_found();
  state.note = quoted + " at row " + std::to_string(state.found_row0 + 1) + ", col " +
               std::to_string(state.found_col0 + 1);
}

// The status line asks for a text; Enter takes it (an empty one: the last
// text again), Esc or Ctrl+C gives up. Whether there is a text to find.
bool ask_for_text() {
  state.prompting = true;
  state.typed.clear();
  for (;;) {
    draw_status();
    const platform::Key key = keyboard::take_key();
    if (is_resize(key)) {
      set_up_screen();
      keep_window_on_page();
      draw_art();
      continue;
    }
    if (key.ascii == kEnter) break;
    if (key.ascii == kEsc || key.ascii == kCtrlC) {
      state.prompting = false;
      return false;
    }
    if (key.ascii == kBackspace) {
      if (!state.typed.empty()) state.typed.pop_back();
    } else if (key.ascii >= ' ' && state.typed.size() < kLongestSearch) {
      // Control codes are no glyph to look for; code page 437's others are.
      state.typed += static_cast<char>(key.ascii);
    }
  }
  state.prompting = false;
  if (!state.typed.empty()) {
    if (state.typed != state.search) state.found_row0 = -1;
    state.search = state.typed;
  }
  return !state.search.empty();
}

void browse() {
  for (;;) {
    keep_window_on_page();
    draw();
    lay_out_between_keys();
    if (!state.counting) draw_status();  // the count, once it is known
    const platform::Key key = keyboard::take_key();
    // A screen that shows another size now (a terminal resized while SB
    // waited) gets a text mode of its size, and the key acts on that. The
    // top row stays where it was.
    if (!screen_as_wanted()) set_up_screen();
    if (is_resize(key)) {
      lay_out_to_row(state.top_row0 + window_rows());
      continue;
    }
    state.problem_told = true;  // the status line goes back to the rows
    state.note.clear();
    if (state.box_shown) {  // any key closes the box, and does nothing else
      state.box_shown = false;
      continue;
    }
    if (is_stop_key(key)) return;
    if (is_mute_key(key)) speaker::mute(!speaker::muted());  // what SHOW queued may still play
    // End goes to the end once it is known; every other move needs only
    // the rows it brings into the window.
    if ((key.ascii == 0 && key.scan == scan::kEnd) || key.ascii == 'G') lay_out_to_end();
    if (key.ascii == '/') {
      if (ask_for_text()) find_next(true);
    } else if (key.ascii == 'n') {
      find_next(false);
    } else {
      move_window(key);
    }
    lay_out_to_row(state.top_row0 + window_rows());
    keep_window_on_page();  // a key with nowhere to go changes nothing
  }
}

// A file's tunes are its view's: what is still queued stops with it, so
// that the list (or the next file's SHOW, whose foreground tunes wait for
// the queue) starts in silence.
void end_view() {
  close_file();
  speaker::stop();
  keyboard::report_resizes(false);
}

}  // namespace

void set_request(const Arguments& request, dos::Stream* opened) {
  state.request = request;
  state.opened = opened;
}

int window_first_row() { return console::top_shown_row(); }
int window_rows() { return status_row() - window_first_row(); }
int status_row() { return bios::text_rows(); }

bool file_opens(const char* file) {
  dos::Stream* stream = dos::open(file, "rb");
  if (stream == nullptr) return false;
  dos::close(stream);
  return true;
}

void view() {
  state.tunes = {};
  state.tune_holds = false;
  state.top_row0 = 0;
  state.left_col0 = 0;
  state.box_shown = false;
  state.problem_told = false;
  state.counting = false;
  state.prompting = false;
  state.search.clear();
  state.found_row0 = -1;
  state.note.clear();
  start_file(state.request.file.c_str(), std::exchange(state.opened, nullptr));
  // The page follows the terminal's size as it changes.
  keyboard::report_resizes(true);
  set_up_screen();
  // SHOW plays the bytes of an ANSI file as a modem brought them. A decoded
  // format is a memory image of the screen or was drawn whole by its
  // editor, not sent as a stream, so it is on the page at once, as READ
  // shows it.
  if (state.request.mode == Mode::Show && !file_decoded()) {
    if (!play()) {
      end_view();
      return;
    }
  } else {
    // READ: the first screen comes before the rest of a long file is laid
    // out; the rest follows between keys (browse).
    state.counting = true;
    long laid_out = 0;
    while (state.counting && (laid_out < kFirstScreenBytes || page_rows() < window_rows() + 1)) {
      lay_out_some(kLayoutStepBytes / 16);
      laid_out += kLayoutStepBytes / 16;
    }
  }
  if (!state.counting) {
    console::set_blink_enabled(!file_ice_colours());  // as the whole file left it
    close_file();
  }
  browse();
  end_view();
}

int window_top_row0() { return state.top_row0; }

void reset_viewer() {
  state = {};
  reset_file_layout();  // the interpreter's page with it
}

}  // namespace sb
