#include "presenters/terminal/key_decoder.h"

#include <optional>
#include <span>
#include <string_view>

#include "pc/alt_scan.h"
#include "pc/cp437.h"

namespace platform {
namespace {

constexpr uint8_t kEsc = 27;

// A key's sequence is a handful of bytes (ESC [ 1 ; 5 A is six), a mouse
// report a few more (ESC [ < 64 ; 200 ; 60 M is fourteen). Anything much
// longer is a paste marker or line noise, and is swallowed up to its final
// byte rather than read as a key.
constexpr int kLongestSequence = 32;

// No key number reaches this; it keeps a long run of digits from
// overflowing while it is being read.
constexpr int kParamCap = 1000;

// The PC keyboard's back tab: Shift+Tab gives no character, only scan code 15.
constexpr uint8_t kShiftTabScan = 15;

// Ctrl+2 (Ctrl+@) on the PC gives no character and scan code 3; terminals
// send it, and Ctrl+Space, as NUL.
constexpr uint8_t kCtrlAtScan = 3;

struct FinalKey {
  uint8_t final_byte;
  Key key;
};

// Finals that mean the same after ESC [ and after ESC O. xterm sends the
// cursor keys, Home and End with ESC [ until the application asks for
// cursor key mode, then with ESC O; F1 to F4 are ESC O P to S, or
// ESC [ 1 ; m P to S once a modifier is held.
constexpr FinalKey kCursorFinals[] = {
    {'A', extended_key(scan::kUp)},
    {'B', extended_key(scan::kDown)},
    {'C', extended_key(scan::kRight)},
    {'D', extended_key(scan::kLeft)},
    {'H', extended_key(scan::kHome)},
    {'F', extended_key(scan::kEnd)},
    {'P', extended_key(scan::kF1)},
    {'Q', extended_key(scan::kF2)},
    {'R', extended_key(scan::kF3)},
    {'S', extended_key(scan::kF4)},
    // rxvt: Shift+arrow after ESC [, Ctrl+arrow after ESC O.
    {'a', extended_key(scan::kUp)},
    {'b', extended_key(scan::kDown)},
    {'c', extended_key(scan::kRight)},
    {'d', extended_key(scan::kLeft)},
};

constexpr FinalKey kCsiOnlyFinals[] = {
    {'Z', extended_key(kShiftTabScan)},  // back tab, as xterm and the console send it
};

// The VT100 keypad in application mode sends ESC O and a letter for every
// key, so that the keypad's + and - reach the program as ESC O k and ESC O m.
constexpr FinalKey kKeypadFinals[] = {
    {'M', character_key(13)},  {'I', character_key(9)},   {'X', character_key('=')},
    {'j', character_key('*')}, {'k', character_key('+')}, {'l', character_key(',')},
    {'m', character_key('-')}, {'n', character_key('.')}, {'o', character_key('/')},
    {'p', character_key('0')}, {'q', character_key('1')}, {'r', character_key('2')},
    {'s', character_key('3')}, {'t', character_key('4')}, {'u', character_key('5')},
    {'v', character_key('6')}, {'w', character_key('7')}, {'x', character_key('8')},
    {'y', character_key('9')},
};

// The mouse's reports in xterm's SGR form, ESC [ < button ; col ; row M,
// by their button number with the modifiers' bits (4 Shift, 8 Meta, 16
// Ctrl) taken off: a turn of the wheel, one report a notch, is the key
// that moves the page or the list by a row the same way. Every other
// report is no key: the other buttons, the releases (final m), and the
// motion with a button held (bit 32), which the program does not ask for
// but a terminal may send.
struct MouseKey {
  int button;
  Key key;
};
constexpr MouseKey kMouseWheel[] = {
    {64, extended_key(scan::kUp)},     // the wheel turned away from the reader: up a row
    {65, extended_key(scan::kDown)},   // turned towards the reader: down a row
    {66, extended_key(scan::kLeft)},   // tilted left (or a touchpad's swipe): a wide page moves right
    {67, extended_key(scan::kRight)},  // tilted right
};
// The first button pressed is a click on the cell of the report's column
// and row (1-based), which a presenter puts on the PC screen's cell.
constexpr int kMouseFirstButton = 0;
constexpr int kMouseModifierBits = 4 | 8 | 16;
constexpr int kMouseMotionBit = 32;
// No terminal is this wide or tall; a longer run of digits stays here.
constexpr int kMouseCellCap = 10000;

struct AnswerShape {
  std::string_view opening;  // the bytes after the ESC
  KeyDecoder::AnswerEnd end;
};

// The terminal's answers to the questions the program asks it
// (terminal_answers.h). Over a slow link an answer may come long after the
// program stopped waiting for it, among the keys; nobody types the bytes
// that open one in a single burst, so from them on everything up to the
// answer's end is dropped, whenever it comes and in however many pieces.
constexpr AnswerShape kAnswerShapes[] = {
    // DECRQSS answered: ESC P 1 $ r, the attributes in force, ESC \, as in
    // xterm's 0;48:2::1:2:3m to the start-up question about the colours.
    {"P1$r", KeyDecoder::AnswerEnd::string_terminator},
    // DECRQSS refused: ESC P 0 $ r ESC \, the question not understood.
    {"P0$r", KeyDecoder::AnswerEnd::string_terminator},
    // The device attributes, ESC [ ? 64;1;2;6;9;15;16;17;18;21;22;28 c, the
    // answer that ends every question; no key's sequence holds a ?.
    {"[?", KeyDecoder::AnswerEnd::final_byte},
    // kitty's graphics answer, ESC _ G i=31;OK ESC \ (or an error in place
    // of OK), to the question about the picture.
    {"_G", KeyDecoder::AnswerEnd::string_terminator},
};

// An answer longer than this is none of those above (the longest are the
// device attributes, some 40 bytes): it is given up, and the bytes after
// it are keys again.
constexpr int kLongestAnswer = 512;

enum class Opening : uint8_t { none, partial, whole };

// How the bytes after an ESC stand to the answers' openings; `end` is set
// for a whole one.
Opening opening_of(std::string_view seen, KeyDecoder::AnswerEnd& end) {
  Opening found = Opening::none;
  for (const AnswerShape& shape : kAnswerShapes) {
    if (shape.opening == seen) {
      end = shape.end;
      return Opening::whole;
    }
    if (shape.opening.starts_with(seen)) found = Opening::partial;
  }
  return found;
}

std::string_view as_text(const uint8_t* bytes, int length) {
  return {reinterpret_cast<const char*>(bytes), static_cast<size_t>(length)};
}

struct NumberedKey {
  int number;
  uint8_t scan;
};

// ESC [ n ~, the VT220's numbering of its editing and function keys, which
// xterm, tmux, rxvt and the Linux console all use. The gaps at 16 and 22
// are the VT220's: its keyboard had a space between those key groups.
constexpr NumberedKey kNumberedKeys[] = {
    {1, scan::kHome},  {2, scan::kIns},   {3, scan::kDel},   {4, scan::kEnd},
    {5, scan::kPgUp},  {6, scan::kPgDn},  {7, scan::kHome},  {8, scan::kEnd},  // 7, 8: rxvt
    {11, scan::kF1},   {12, scan::kF2},   {13, scan::kF3},   {14, scan::kF4},
    {15, scan::kF5},   {17, scan::kF6},   {18, scan::kF7},   {19, scan::kF8},
    {20, scan::kF9},   {21, scan::kF10},  {23, scan::kF11},  {24, scan::kF12},
};

std::optional<Key> find_final(std::span<const FinalKey> table, uint8_t final_byte) {
  for (const FinalKey& entry : table)
    if (entry.final_byte == final_byte) return entry.key;
  return std::nullopt;
}

std::optional<Key> find_numbered(int number) {
  for (const NumberedKey& entry : kNumberedKeys)
    if (entry.number == number) return extended_key(entry.scan);
  return std::nullopt;
}

bool is_tilde_final(uint8_t byte) {
  // VT220 ~; rxvt marks Shift with $, Ctrl with ^ and both with @.
  return byte == '~' || byte == '$' || byte == '^' || byte == '@';
}

// Meta sends ESC before the byte of the key.
void push_alt(uint8_t byte, std::vector<Key>& keys) {
  if (byte == ' ') {
    keys.push_back(character_key(' '));  // the BIOS gives Alt+Space as a plain space
    return;
  }
  if (const uint8_t scan = alt_scan(byte); scan != 0) keys.push_back(extended_key(scan));
}

}  // namespace

void KeyDecoder::feed(const uint8_t* bytes, int count, std::vector<Key>& keys) {
  for (int i = 0; i < count; ++i) take(bytes[i], keys);
}

// Within an answer no delay tells anything: its rest is dropped however late
// it comes, and an ESC in it is the start of its terminator even when the
// backslash comes in the link's next packet.
bool KeyDecoder::pending() const {
  return mode_ != Mode::ground && mode_ != Mode::answer && mode_ != Mode::answer_escape;
}

void KeyDecoder::time_out(std::vector<Key>& keys) {
  switch (mode_) {
    case Mode::escape:
      keys.push_back(character_key(kEsc));
      break;
    case Mode::csi:
    case Mode::ss3:
      // A sequence broken off after some parameters is line noise; a bare
      // ESC [ or ESC O is what Meta sends for Alt+[ and Alt+O.
      if (sequence_.length == 2) introducer_as_alt(keys);
      break;
    case Mode::answer_opening:
      // Alt and a letter, then what followed it, typed.
      opening_as_keys(keys);
      return;
    case Mode::answer:
    case Mode::answer_escape:
      return;  // the rest of the answer may come later: it is still dropped
    case Mode::ground:
    case Mode::utf8:  // half a character: dropped
      break;
  }
  mode_ = Mode::ground;
}

void KeyDecoder::take(uint8_t byte, std::vector<Key>& keys) {
  switch (mode_) {
    case Mode::ground:
      start_key(byte, keys);
      break;
    case Mode::escape:
      after_escape(byte, keys);
      break;
    case Mode::csi:
    case Mode::ss3:
      in_sequence(byte, keys);
      break;
    case Mode::utf8:
      in_utf8(byte, keys);
      break;
    case Mode::answer_opening:
      in_opening(byte, keys);
      break;
    case Mode::answer:
      in_answer(byte, keys);
      break;
    case Mode::answer_escape:
      in_answer_escape(byte, keys);
      break;
  }
}

void KeyDecoder::start_key(uint8_t byte, std::vector<Key>& keys) {
  if (byte == kEsc) {
    mode_ = Mode::escape;
  } else if (byte == 0) {
    keys.push_back(extended_key(kCtrlAtScan));
  } else if (byte == 127) {
    keys.push_back(character_key(8));  // terminals send DEL for Backspace; the PC sends 8
  } else if (byte < 0x80) {
    keys.push_back(character_key(byte));
  } else {
    start_utf8(byte, false);
  }
}

void KeyDecoder::after_escape(uint8_t byte, std::vector<Key>& keys) {
  if (byte == kEsc) {
    keys.push_back(character_key(kEsc));  // the second ESC may start a sequence: stay
    return;
  }
  if (byte == '[' || byte == 'O') {
    mode_ = byte == '[' ? Mode::csi : Mode::ss3;
    sequence_ = Sequence{.length = 2};
    return;
  }
  if (byte >= 0x80) {
    start_utf8(byte, true);
    return;
  }
  AnswerEnd end{};
  if (opening_of(as_text(&byte, 1), end) == Opening::partial) {
    mode_ = Mode::answer_opening;
    answer_ = Answer{};
    answer_.opening[answer_.opening_length++] = byte;
    return;
  }
  mode_ = Mode::ground;
  push_alt(byte, keys);
}

void KeyDecoder::in_opening(uint8_t byte, std::vector<Key>& keys) {
  answer_.opening[answer_.opening_length++] = byte;
  AnswerEnd end{};
  const Opening opening = opening_of(as_text(answer_.opening, answer_.opening_length), end);
  if (opening == Opening::whole) {
    start_answer(end);
  } else if (opening == Opening::none || answer_.opening_length == Answer::kLongestOpening) {
    // No answer after all: Alt and the letter after the ESC, then the
    // bytes after it, read afresh (the last of them may start a key).
    --answer_.opening_length;
    opening_as_keys(keys);
    take(byte, keys);
  }
}

void KeyDecoder::opening_as_keys(std::vector<Key>& keys) {
  mode_ = Mode::ground;
  push_alt(answer_.opening[0], keys);
  // Printable bytes of an opening: each one a key of its own.
  for (int i = 1; i < answer_.opening_length; ++i) start_key(answer_.opening[i], keys);
}

void KeyDecoder::start_answer(AnswerEnd end) {
  mode_ = Mode::answer;
  answer_.end = end;
  answer_.length = 0;
}

void KeyDecoder::in_answer(uint8_t byte, std::vector<Key>& keys) {
  const bool terminated_string = answer_.end == AnswerEnd::string_terminator;
  if (terminated_string && byte == kEsc) {
    mode_ = Mode::answer_escape;
    return;
  }
  // An answer holds printable bytes only: any other breaks it off, and is a
  // key of its own. So does a byte past the longest answer.
  if (byte < 0x20 || byte > 0x7E || ++answer_.length > kLongestAnswer) {
    mode_ = Mode::ground;
    start_key(byte, keys);
    return;
  }
  // A control sequence's parameters and intermediates are 0x20 to 0x3F;
  // the first byte past them is its final one.
  if (!terminated_string && byte >= 0x40) mode_ = Mode::ground;
}

void KeyDecoder::in_answer_escape(uint8_t byte, std::vector<Key>& keys) {
  if (byte == '\\') {
    mode_ = Mode::ground;  // the string terminator: the answer is over
    return;
  }
  // The answer broke off (it is dropped); the ESC starts whatever comes.
  mode_ = Mode::escape;
  after_escape(byte, keys);
}

void KeyDecoder::in_sequence(uint8_t byte, std::vector<Key>& keys) {
  if (byte < 0x20 || byte > 0x7E) {
    // The sequence broke off: the byte is a key of its own.
    if (sequence_.length == 2) introducer_as_alt(keys);
    mode_ = Mode::ground;
    start_key(byte, keys);
    return;
  }
  if (sequence_.length < kLongestSequence) {
    ++sequence_.length;
  } else {
    sequence_.unknown = true;
  }
  const uint8_t after_escape_bytes[] = {'[', byte};
  AnswerEnd end{};
  if (mode_ == Mode::csi && sequence_.length == 3 &&
      opening_of(as_text(after_escape_bytes, 2), end) == Opening::whole) {
    start_answer(end);  // ESC [ ? opens an answer, not a key
  } else if (mode_ == Mode::csi && sequence_.length == 3 && byte == '[') {
    sequence_.linux_function = true;
  } else if (mode_ == Mode::csi && sequence_.length == 3 && byte == '<') {
    sequence_.mouse = true;
  } else if (byte >= 0x40 || (mode_ == Mode::csi && byte == '$')) {
    finish_sequence(byte, keys);
  } else if (sequence_.mouse) {
    mouse_report_byte(byte);
  } else if (byte >= '0' && byte <= '9') {
    if (sequence_.in_first_param) {
      int value = sequence_.first_param < 0 ? 0 : sequence_.first_param;
      value = value * 10 + (byte - '0');
      sequence_.first_param = value < kParamCap ? value : kParamCap;
    }
  } else if (byte == ';' || byte == ':') {
    sequence_.in_first_param = false;
  } else {
    // < = > ? open the private forms (mouse reports, terminal replies);
    // intermediate bytes belong to no key either.
    sequence_.unknown = true;
  }
}

void KeyDecoder::finish_sequence(uint8_t final_byte, std::vector<Key>& keys) {
  const bool csi = mode_ == Mode::csi;
  mode_ = Mode::ground;
  if (sequence_.unknown) return;
  if (sequence_.mouse) {
    finish_mouse_report(final_byte, keys);
    return;
  }

  std::optional<Key> key;
  if (sequence_.linux_function) {
    if (final_byte >= 'A' && final_byte <= 'E' && sequence_.first_param < 0)
      key = extended_key(static_cast<uint8_t>(scan::kF1 + (final_byte - 'A')));
  } else if (csi && is_tilde_final(final_byte)) {
    key = find_numbered(sequence_.first_param);
  } else if (csi) {
    // xterm puts a 1 before the modifier (ESC [ 1 ; 5 A). Other numbers
    // here are not keys: ESC [ row ; col R is a cursor report, not F3.
    if (sequence_.first_param < 0 || sequence_.first_param == 1) {
      key = find_final(kCursorFinals, final_byte);
      if (!key) key = find_final(kCsiOnlyFinals, final_byte);
    }
  } else {
    // After ESC O any digits are an older xterm's modifier (ESC O 5 P).
    key = find_final(kCursorFinals, final_byte);
    if (!key) key = find_final(kKeypadFinals, final_byte);
  }
  if (key) keys.push_back(*key);
}

// A byte of a mouse report's numbers: a digit, or the ; before the next.
void KeyDecoder::mouse_report_byte(uint8_t byte) {
  int& param = sequence_.mouse_params[sequence_.mouse_param];
  if (byte >= '0' && byte <= '9') {
    const int value = (param < 0 ? 0 : param) * 10 + (byte - '0');
    param = value < kMouseCellCap ? value : kMouseCellCap;
  } else if (byte == ';' && sequence_.mouse_param < 2) {
    ++sequence_.mouse_param;
  } else {
    sequence_.unknown = true;  // a fourth number, or a byte no report has
  }
}

void KeyDecoder::finish_mouse_report(uint8_t final_byte, std::vector<Key>& keys) const {
  const int button = sequence_.mouse_params[0];
  const int col = sequence_.mouse_params[1];
  const int row = sequence_.mouse_params[2];
  if (final_byte != 'M' || button < 0 || col < 1 || row < 1 || (button & kMouseMotionBit)) return;
  const int pressed = button & ~kMouseModifierBits;
  if (pressed == kMouseFirstButton) {
    keys.push_back(click_key(col, row));
    return;
  }
  for (const MouseKey& entry : kMouseWheel)
    if (entry.button == pressed) keys.push_back(entry.key);
}

void KeyDecoder::introducer_as_alt(std::vector<Key>& keys) const {
  push_alt(mode_ == Mode::csi ? '[' : 'O', keys);
}

void KeyDecoder::start_utf8(uint8_t lead, bool after_escape) {
  // The ranges rule out overlong forms, surrogates and code points past
  // U+10FFFF, so that every character has one spelling only.
  Utf8 utf8{.after_escape = after_escape};
  if (lead >= 0xC2 && lead <= 0xDF) {
    utf8.code_point = lead & 0x1Fu;
    utf8.bytes_left = 1;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    utf8.code_point = lead & 0x0Fu;
    utf8.bytes_left = 2;
    if (lead == 0xE0) utf8.next_min = 0xA0;
    if (lead == 0xED) utf8.next_max = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    utf8.code_point = lead & 0x07u;
    utf8.bytes_left = 3;
    if (lead == 0xF0) utf8.next_min = 0x90;
    if (lead == 0xF4) utf8.next_max = 0x8F;
  } else {
    mode_ = Mode::ground;  // a stray continuation byte or no UTF-8 at all
    return;
  }
  utf8_ = utf8;
  mode_ = Mode::utf8;
}

void KeyDecoder::in_utf8(uint8_t byte, std::vector<Key>& keys) {
  if (byte < utf8_.next_min || byte > utf8_.next_max) {
    // The character broke off; what came of it is dropped, the new byte is
    // read afresh.
    mode_ = Mode::ground;
    start_key(byte, keys);
    return;
  }
  utf8_.code_point = (utf8_.code_point << 6) | (byte & 0x3Fu);
  utf8_.next_min = 0x80;
  utf8_.next_max = 0xBF;
  if (--utf8_.bytes_left > 0) return;

  mode_ = Mode::ground;
  // The PC had no Alt code for characters beyond its US keys.
  if (utf8_.after_escape) return;
  const int code = cp437::from_unicode(utf8_.code_point);
  if (code > 0) keys.push_back(character_key(static_cast<uint8_t>(code)));
}

}  // namespace platform
