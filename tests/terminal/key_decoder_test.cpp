#include "presenters/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "pc/alt_scan.h"
#include "pc/cp437.h"
#include "host/utf8.h"

namespace platform {

void PrintTo(const Key& key, std::ostream* os) {
  *os << "{ascii " << int{key.ascii} << ", scan " << int{key.scan};
  if (key.col != 0 || key.row != 0) *os << ", col " << key.col << ", row " << key.row;
  *os << "}";
}

namespace {

using Keys = std::vector<Key>;

// Short names that keep the tables readable: ch expects a key known by its character code, ext one
// known by its scan code.
constexpr Key ch(uint8_t code) { return character_key(code); }
constexpr Key ext(uint8_t scan_code) { return extended_key(scan_code); }

// Keys are added behind those already in the vector, which is why tests that feed several times
// compare against the whole history. The length comes from the view, so a NUL byte counts as
// input.
void feed(KeyDecoder& decoder, std::string_view bytes, Keys& keys) {
  decoder.feed(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()), keys);
}

// What a whole burst of bytes gives once the Esc delay has passed after it.
Keys decode(std::string_view bytes) {
  KeyDecoder decoder;
  Keys keys;
  feed(decoder, bytes, keys);
  // Settles whatever the last bytes left open: a lone ESC becomes the Esc key, a half-finished
  // sequence is dropped.
  decoder.time_out(keys);
  return keys;
}

// Gives the decoder each byte in a call of its own with no time-out in between, so anything it
// fails to carry from one call to the next shows up as a difference from decode.
Keys decode_byte_by_byte(std::string_view bytes) {
  KeyDecoder decoder;
  Keys keys;
  // The view points at the loop's own copy of the byte and is valid only during that call.
  for (char byte : bytes) feed(decoder, std::string_view(&byte, 1), keys);
  decoder.time_out(keys);
  return keys;
}

std::string utf8_of(char32_t ch) {
  std::string out;
  utf8::append(out, ch);
  return out;
}

// One key in one of its encoded forms. With after_delay false the key must come out on the last
// byte and leave nothing pending; with it true nothing may come out until time_out.
struct KeyCase {
  std::string name;
  std::string bytes;
  Key key;
  bool after_delay = false;  // the bytes could begin a longer sequence
};

// The keys the menu reads, as xterm (xterm-256color, normal and
// application cursor mode), tmux and screen (tmux-256color, screen), the
// VT220, rxvt, the Linux console and the VT100 keypad send them.
std::vector<KeyCase> key_cases() {
  std::vector<KeyCase> cases = {
      {"Enter", "\r", ch(13)},
      {"Enter, keypad application mode", "\033OM", ch(13)},
      {"Esc", "\033", ch(27), true},
      {"+", "+", ch('+')},
      {"+, keypad application mode", "\033Ok", ch('+')},
      {"-", "-", ch('-')},
      {"-, keypad application mode", "\033Om", ch('-')},

      {"F1 xterm, tmux, screen", "\033OP", ext(scan::kF1)},
      {"F1 VT220, rxvt", "\033[11~", ext(scan::kF1)},
      {"F1 Linux console", "\033[[A", ext(scan::kF1)},
      {"Shift+F1 xterm", "\033[1;2P", ext(scan::kF1)},
      {"Ctrl+F1 old xterm", "\033O5P", ext(scan::kF1)},
      {"F2 xterm, tmux, screen", "\033OQ", ext(scan::kF2)},
      {"F2 VT220, rxvt", "\033[12~", ext(scan::kF2)},
      {"F2 Linux console", "\033[[B", ext(scan::kF2)},
      {"Ctrl+F2 xterm", "\033[1;5Q", ext(scan::kF2)},
      {"F3 xterm, tmux, screen", "\033OR", ext(scan::kF3)},
      {"F3 VT220, rxvt", "\033[13~", ext(scan::kF3)},
      {"F3 Linux console", "\033[[C", ext(scan::kF3)},
      {"Shift+F3 xterm", "\033[1;2R", ext(scan::kF3)},
      {"F4 xterm, tmux, screen", "\033OS", ext(scan::kF4)},
      {"F4 VT220, rxvt", "\033[14~", ext(scan::kF4)},
      {"F4 Linux console", "\033[[D", ext(scan::kF4)},
      {"Alt+F4 xterm", "\033[1;3S", ext(scan::kF4)},
      {"F5 xterm, tmux, screen, VT220", "\033[15~", ext(scan::kF5)},
      {"F5 Linux console", "\033[[E", ext(scan::kF5)},
      {"Shift+F5 xterm", "\033[15;2~", ext(scan::kF5)},
      {"F6", "\033[17~", ext(scan::kF6)},
      {"Ctrl+F6 xterm", "\033[17;5~", ext(scan::kF6)},
      {"F7", "\033[18~", ext(scan::kF7)},
      {"F8", "\033[19~", ext(scan::kF8)},
      {"F9", "\033[20~", ext(scan::kF9)},
      {"F10", "\033[21~", ext(scan::kF10)},
      {"Shift+F10 xterm", "\033[21;2~", ext(scan::kF10)},
      {"F11", "\033[23~", ext(scan::kF11)},
      {"Ctrl+F11 xterm", "\033[23;5~", ext(scan::kF11)},
      {"Shift+F11 rxvt", "\033[23$", ext(scan::kF11)},
      {"F12", "\033[24~", ext(scan::kF12)},
      {"Shift+F12 xterm", "\033[24;2~", ext(scan::kF12)},
      {"Ctrl+F12 rxvt", "\033[24^", ext(scan::kF12)},

      {"Home xterm", "\033[H", ext(scan::kHome)},
      {"Home xterm cursor mode", "\033OH", ext(scan::kHome)},
      {"Home tmux, screen, VT220, Linux console", "\033[1~", ext(scan::kHome)},
      {"Home rxvt", "\033[7~", ext(scan::kHome)},
      {"Ctrl+Home xterm, tmux", "\033[1;5H", ext(scan::kHome)},
      {"Shift+Home rxvt", "\033[7$", ext(scan::kHome)},
      {"End xterm", "\033[F", ext(scan::kEnd)},
      {"End xterm cursor mode", "\033OF", ext(scan::kEnd)},
      {"End tmux, screen, VT220, Linux console", "\033[4~", ext(scan::kEnd)},
      {"End rxvt", "\033[8~", ext(scan::kEnd)},
      {"Shift+End xterm", "\033[1;2F", ext(scan::kEnd)},
      {"Ctrl+Shift+End rxvt", "\033[8@", ext(scan::kEnd)},
      {"Up", "\033[A", ext(scan::kUp)},
      {"Up cursor mode", "\033OA", ext(scan::kUp)},
      {"Ctrl+Up xterm, tmux", "\033[1;5A", ext(scan::kUp)},
      {"Alt+Up xterm", "\033[1;3A", ext(scan::kUp)},
      {"Shift+Up rxvt", "\033[a", ext(scan::kUp)},
      {"Ctrl+Up rxvt", "\033Oa", ext(scan::kUp)},
      {"Down", "\033[B", ext(scan::kDown)},
      {"Down cursor mode", "\033OB", ext(scan::kDown)},
      {"Shift+Down xterm", "\033[1;2B", ext(scan::kDown)},
      {"Shift+Down rxvt", "\033[b", ext(scan::kDown)},
      {"Ctrl+Down rxvt", "\033Ob", ext(scan::kDown)},
      {"Left", "\033[D", ext(scan::kLeft)},
      {"Left cursor mode", "\033OD", ext(scan::kLeft)},
      {"Ctrl+Left xterm", "\033[1;5D", ext(scan::kLeft)},
      {"Shift+Left rxvt", "\033[d", ext(scan::kLeft)},
      {"Ctrl+Left rxvt", "\033Od", ext(scan::kLeft)},
      {"Right", "\033[C", ext(scan::kRight)},
      {"Right cursor mode", "\033OC", ext(scan::kRight)},
      {"Ctrl+Right xterm", "\033[1;5C", ext(scan::kRight)},
      {"Shift+Right rxvt", "\033[c", ext(scan::kRight)},
      {"Ctrl+Right rxvt", "\033Oc", ext(scan::kRight)},
      {"PgUp", "\033[5~", ext(scan::kPgUp)},
      {"Shift+PgUp xterm", "\033[5;2~", ext(scan::kPgUp)},
      {"Ctrl+PgUp rxvt", "\033[5^", ext(scan::kPgUp)},
      {"PgDn", "\033[6~", ext(scan::kPgDn)},
      {"Ctrl+PgDn xterm", "\033[6;5~", ext(scan::kPgDn)},
      {"Shift+PgDn rxvt", "\033[6$", ext(scan::kPgDn)},
      {"Ins", "\033[2~", ext(scan::kIns)},
      {"Shift+Ins xterm", "\033[2;2~", ext(scan::kIns)},
      {"Del", "\033[3~", ext(scan::kDel)},
      {"Ctrl+Del xterm", "\033[3;5~", ext(scan::kDel)},
      {"Ctrl+Del rxvt", "\033[3^", ext(scan::kDel)},
      {"Shift+Tab", "\033[Z", ext(15)},

      {"a", "a", ch('a')},
      {"Z", "Z", ch('Z')},
      {"space", " ", ch(' ')},
      {"~", "~", ch('~')},
      {"[", "[", ch('[')},
      {"O", "O", ch('O')},
      {"Backspace as DEL", "\x7f", ch(8)},
      {"Backspace as Ctrl+H", "\b", ch(8)},
      {"Tab", "\t", ch(9)},
      {"Ctrl+A", "\x01", ch(1)},
      {"Ctrl+C", "\x03", ch(3)},
      {"Ctrl+J", "\n", ch(10)},
      {"Ctrl+Z", "\x1a", ch(26)},
      {"Ctrl+\\", "\x1c", ch(28)},
      {"Ctrl+_", "\x1f", ch(31)},
      {"Ctrl+@ as on the PC", std::string(1, '\0'), ext(3)},
      {"e acute", "\xC3\xA9", ch(130)},
      {"sharp s", "\xC3\x9F", ch(225)},
      {"no-break space", "\xC2\xA0", ch(255)},
      {"light shade", "\xE2\x96\x91", ch(176)},
      {"double box corner", "\xE2\x95\x94", ch(201)},
      {"smiley", "\xE2\x98\xBA", ch(1)},
      {"house", "\xE2\x8C\x82", ch(127)},
  };

  struct AltLetter {
    char letter;
    uint8_t scan;
  };
  constexpr AltLetter kAltLetters[] = {
      {'q', 16}, {'w', 17}, {'e', 18}, {'r', 19}, {'t', 20}, {'y', 21}, {'u', 22},
      {'i', 23}, {'o', 24}, {'p', 25}, {'a', 30}, {'s', 31}, {'d', 32}, {'f', 33},
      {'g', 34}, {'h', 35}, {'j', 36}, {'k', 37}, {'l', 38}, {'z', 44}, {'x', 45},
      {'c', 46}, {'v', 47}, {'b', 48}, {'n', 49}, {'m', 50},
  };
  for (const AltLetter& alt : kAltLetters) {
    const char upper = static_cast<char>(alt.letter - 'a' + 'A');
    cases.push_back({std::string("Alt+") + alt.letter, std::string("\033") + alt.letter, ext(alt.scan)});
    // Meta with Shift: ESC O is also the start of an SS3 sequence and ESC P
    // of a DECRQSS answer, so Alt+O and Alt+P are only known once nothing
    // else follows.
    cases.push_back({std::string("Alt+Shift+") + alt.letter, std::string("\033") + upper, ext(alt.scan),
                     upper == 'O' || upper == 'P'});
  }
  return cases;
}

// Splits each sequence in two at each possible place, as reads from a terminal may. For the four
// bytes of ESC [ 1 ~ the cuts are 0 to 3, each with a fresh decoder.
TEST(KeyDecoderKeys, EveryKeyInEveryFormCutAnywhere) {
  for (const KeyCase& c : key_cases()) {
    SCOPED_TRACE(c.name);
    // Cut 0 feeds the whole sequence at once.
    for (size_t cut = 0; cut < c.bytes.size(); ++cut) {
      KeyDecoder decoder;
      Keys keys;
      // At cut 0 this passes an empty buffer, which must give no key and leave the decoder as it
      // was.
      feed(decoder, std::string_view(c.bytes).substr(0, cut), keys);
      feed(decoder, std::string_view(c.bytes).substr(cut), keys);
      // Here the bytes are complete and still ambiguous, so the decoder has to hold them back and
      // say so through pending(), or its caller would not know to call time_out.
      if (c.after_delay) {
        EXPECT_TRUE(keys.empty());
        EXPECT_TRUE(decoder.pending());
        decoder.time_out(keys);
      }
      EXPECT_EQ(keys, Keys{c.key}) << "cut after byte " << cut;
      EXPECT_FALSE(decoder.pending());
    }
  }
}

TEST(KeyDecoderKeys, EveryKeyInEveryFormByteByByte) {
  for (const KeyCase& c : key_cases()) {
    SCOPED_TRACE(c.name);
    KeyDecoder decoder;
    Keys keys;
    // Stops before the last byte. No proper prefix of a listed form may give a key early, and
    // pending() must stay true all the way.
    for (size_t i = 0; i + 1 < c.bytes.size(); ++i) {
      feed(decoder, std::string_view(c.bytes).substr(i, 1), keys);
      EXPECT_TRUE(keys.empty()) << "after byte " << i;
      EXPECT_TRUE(decoder.pending()) << "after byte " << i;
    }
    // The last byte alone must complete the key. This relies on each case having at least one
    // byte, since size() - 1 would wrap round on an empty string.
    feed(decoder, std::string_view(c.bytes).substr(c.bytes.size() - 1), keys);
    if (c.after_delay) decoder.time_out(keys);
    EXPECT_EQ(keys, Keys{c.key});
    EXPECT_FALSE(decoder.pending());
  }
}

// A burst of keys, as a paste or key repeat delivers them, leaves nothing of
// one sequence behind to spoil the next.
TEST(KeyDecoderKeys, AllFormsBackToBack) {
  std::string bytes;
  Keys expected;
  for (const KeyCase& c : key_cases()) {
    // Cases that need the delay can't stand in a burst: a lone ESC would take the first byte of
    // the next case as its own.
    if (c.after_delay) continue;
    bytes += c.bytes;
    expected.push_back(c.key);
  }
  EXPECT_EQ(decode(bytes), expected);
  EXPECT_EQ(decode_byte_by_byte(bytes), expected);
}

TEST(KeyDecoderCharacters, EveryCp437GlyphTypedAsUtf8) {
  // Code 0 stays out, as a NUL byte is the Ctrl+@ key in key_cases. Code 130, for example, is e
  // acute: it goes in as C3 A9 and must come back as the one key ch(130).
  for (int code = 1; code < 256; ++code) {
    const std::string bytes = utf8_of(cp437::to_unicode(static_cast<uint8_t>(code)));
    const Keys expected = {ch(static_cast<uint8_t>(code))};
    EXPECT_EQ(decode(bytes), expected) << "code " << code;
    EXPECT_EQ(decode_byte_by_byte(bytes), expected) << "code " << code;
  }
}

TEST(KeyDecoderCharacters, CharactersCp437LacksAreDropped) {
  for (const char* bytes : {"\xE2\x82\xAC",        // euro sign
                            "\xC4\x80",            // A with macron
                            "\xD0\x96",            // Cyrillic Zhe
                            "\xF0\x9F\x98\x80"}) {  // grinning face
    SCOPED_TRACE(bytes);
    // The letters on both sides show that the character disappears whole, with no byte of it
    // turning into a key and no neighbour lost.
    const std::string typed = std::string("x") + bytes + "y";
    EXPECT_EQ(decode(typed), (Keys{ch('x'), ch('y')}));
    EXPECT_EQ(decode_byte_by_byte(typed), (Keys{ch('x'), ch('y')}));
  }
}

TEST(KeyDecoderCharacters, MalformedUtf8IsDroppedWhole) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  // The three overlong forms all carry 0x2F, so a decoder that let them through would give a
  // slash. ED A0 80 would be U+D800, and F4 90 80 80 would be U+110000, one past the last code
  // point.
  const Case cases[] = {
      {"stray continuation byte", "\x80"},
      {"run of continuation bytes", "\xA9\xA9\xA9"},
      {"overlong two-byte slash", "\xC0\xAF"},
      {"overlong three-byte slash", "\xE0\x80\xAF"},
      {"overlong four-byte slash", "\xF0\x80\x80\xAF"},
      {"surrogate", "\xED\xA0\x80"},
      {"past U+10FFFF", "\xF4\x90\x80\x80"},
      {"no UTF-8 byte", "\xFF"},
      {"lead byte cut short by a letter", "\xC3"},
      {"three-byte character cut short", "\xE2\x96"},
      {"four-byte character cut short", "\xF0\x9F\x98"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // In the cut-short cases the x is itself the byte that breaks the character off, and it must
    // still count as a key.
    const std::string typed = c.bytes + "x";
    EXPECT_EQ(decode(typed), Keys{ch('x')});
    EXPECT_EQ(decode_byte_by_byte(typed), Keys{ch('x')});
  }
  // A sequence right after a broken character still decodes.
  EXPECT_EQ(decode("\xE2\x96\033[A"), Keys{ext(scan::kUp)});
  // A new lead byte starts a new character.
  EXPECT_EQ(decode("\xE2\xC3\xA9"), Keys{ch(130)});
}

TEST(KeyDecoderAlt, OtherKeysWithMetaGiveThePcAltCodes) {
  struct Case {
    const char* name;
    std::string bytes;
    Keys keys;
  };
  // The shifted character gives the same code as the plain one: ESC ! and ESC 1 are both 120.
  // Alt+Space is an ordinary space, and the last two rows expect no key at all.
  const Case cases[] = {
      {"Alt+1", "\0331", {ext(120)}},
      {"Alt+Shift+1", "\033!", {ext(120)}},
      {"Alt+0", "\0330", {ext(129)}},
      {"Alt+-", "\033-", {ext(130)}},
      {"Alt+=", "\033=", {ext(131)}},
      {"Alt+,", "\033,", {ext(51)}},
      {"Alt+/", "\033/", {ext(53)}},
      {"Alt+\\", "\033\\", {ext(43)}},
      {"Alt+Backspace as DEL", "\033\x7f", {ext(14)}},
      {"Alt+Backspace as Ctrl+H", "\033\b", {ext(14)}},
      {"Alt+Tab", "\033\t", {ext(165)}},
      {"Alt+Enter", "\033\r", {ext(28)}},
      {"Alt+Space", "\033 ", {ch(' ')}},
      {"Alt with a character the PC had no Alt code for", "\033\xC3\xA9", {}},
      {"Ctrl+Alt+C", "\033\x03", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The x shows that the ESC has been used up even where no key came out; if it were still
    // waiting, the x would come out as Alt+X, ext(45).
    const std::string typed = c.bytes + "x";
    Keys expected = c.keys;
    expected.push_back(ch('x'));
    EXPECT_EQ(decode(typed), expected);
    EXPECT_EQ(decode_byte_by_byte(typed), expected);
  }
}

TEST(KeyDecoderTimeOut, LoneEscWaitsForTheDelayThenIsTheEscKey) {
  KeyDecoder decoder;
  Keys keys;
  EXPECT_FALSE(decoder.pending());
  feed(decoder, "\033", keys);
  EXPECT_TRUE(keys.empty());
  EXPECT_TRUE(decoder.pending());
  decoder.time_out(keys);
  EXPECT_EQ(keys, Keys{ch(27)});
  EXPECT_FALSE(decoder.pending());
  // A second time-out must add nothing, so the vector still holds a single Esc.
  decoder.time_out(keys);
  EXPECT_EQ(keys, Keys{ch(27)});

  // Once timed out, the ESC is gone: a letter after it is just the letter.
  feed(decoder, "x", keys);
  EXPECT_EQ(keys, (Keys{ch(27), ch('x')}));
}

TEST(KeyDecoderTimeOut, NothingPendingGivesNothing) {
  KeyDecoder decoder;
  Keys keys;
  decoder.time_out(keys);
  EXPECT_TRUE(keys.empty());
  // A finished sequence leaves nothing waiting, so the time-out below must not turn its ESC into
  // an Esc key.
  feed(decoder, "a\033[A", keys);
  EXPECT_FALSE(decoder.pending());
  decoder.time_out(keys);
  EXPECT_EQ(keys, (Keys{ch('a'), ext(scan::kUp)}));
}

TEST(KeyDecoderTimeOut, EscEscIsEscThenANewPendingEsc) {
  KeyDecoder decoder;
  Keys keys;
  // The second ESC settles the first at once, without the delay, and then waits in its place.
  feed(decoder, "\033\033", keys);
  EXPECT_EQ(keys, Keys{ch(27)});
  EXPECT_TRUE(decoder.pending());
  decoder.time_out(keys);
  EXPECT_EQ(keys, (Keys{ch(27), ch(27)}));

  EXPECT_EQ(decode("\033\033[A"), (Keys{ch(27), ext(scan::kUp)}));
  // Only the last ESC joins the letter: the first two come out as Esc keys, and the third with x
  // is Alt+X, scan code 45.
  EXPECT_EQ(decode("\033\033\033x"), (Keys{ch(27), ch(27), ext(45)}));
}

// Meta sends ESC [ and ESC O for Alt+[ and Alt+O (Alt+Shift+o); with
// nothing after them they are those keys, never an Esc that would end the
// program.
TEST(KeyDecoderTimeOut, BareIntroducerIsAltOfItsLetter) {
  // The codes are those of the keys themselves, 26 for the bracket and 24 for O, the same 24 that
  // key_cases expects for Alt+o.
  EXPECT_EQ(decode("\033["), Keys{ext(26)});
  EXPECT_EQ(decode("\033O"), Keys{ext(24)});
  EXPECT_EQ(decode_byte_by_byte("\033["), Keys{ext(26)});
  // The same when the next byte cannot continue the sequence.
  EXPECT_EQ(decode("\033O\r"), (Keys{ext(24), ch(13)}));
  // The second ESC can't continue the sequence, so Alt+[ comes out first; that ESC then waits and
  // becomes Esc at the time-out.
  EXPECT_EQ(decode("\033[\033"), (Keys{ext(26), ch(27)}));
}

TEST(KeyDecoderTimeOut, PartialSequencesAreDroppedAndLeaveNothingBehind) {
  // Unlike a bare ESC [ or ESC O, each of these has gone past its introducer or is a character cut
  // short, so the time-out gives no key for it, not even an Alt key.
  for (const char* partial : {"\033[1", "\033[1;", "\033[1;5", "\033[[", "\033[24", "\033O5", "\033[<0;1",
                              "\xC3", "\xF0\x9F\x98", "\033\xE2\x96"}) {
    SCOPED_TRACE(partial);
    KeyDecoder decoder;
    Keys keys;
    feed(decoder, partial, keys);
    EXPECT_TRUE(decoder.pending());
    decoder.time_out(keys);
    EXPECT_TRUE(keys.empty());
    EXPECT_FALSE(decoder.pending());
    // What follows is read afresh, not as the rest of the sequence.
    feed(decoder, "5~", keys);
    // Had ESC [ 1 been kept, these two bytes would complete ESC [ 1 5 ~ and come out as F5.
    EXPECT_EQ(keys, (Keys{ch('5'), ch('~')}));
  }
}

TEST(KeyDecoderDrop, UnknownSequencesLeaveNoStrayCharacters) {
  for (const char* sequence : {
           "\033[99~",           // no such key number
           "\033[9~",            //
           "\033[16~",           // the VT220's gap between F5 and F6
           "\033[~",             // no number at all
           "\033[25~",           // rxvt Shift+F3, a VT220 F13
           "\033[200~",          // bracketed paste start
           "\033[201~",          // and end
           "\033[<0;12;5m",      // SGR mouse report of a release
           "\033[<2;12;5M",      // and of the third button's press
           "\033[?1;2c",         // device attributes reply
           "\033[>0;276;0c",     // secondary device attributes reply
           "\033[I",             // focus in
           "\033[O",             // focus out
           "\033[12;40R",        // cursor position report
           "\033[5A",            // a cursor movement, not a key
           "\033[1;5u",          // kitty keyboard protocol
           "\033[ q",            // intermediate byte
           "\033[E",             // keypad 5 without Num Lock
           "\033Oz",             // no such keypad key
           "\033O~",             //
           "\033[[Z",            // Linux console has no F-key past E
           "\033[[1A",           //
       }) {
    SCOPED_TRACE(sequence + 1);
    const std::string typed = std::string(sequence) + "x";
    EXPECT_EQ(decode(typed), Keys{ch('x')});
    EXPECT_EQ(decode_byte_by_byte(typed), Keys{ch('x')});
  }
}

// The mouse's reports in xterm's SGR form: the wheel as the keys that move
// a row (or a column), the first button's press as a click at the
// terminal's cell, every other report as nothing. Each is followed by a
// typed x, which must come out alone after it, whole or a byte at a time.
TEST(KeyDecoderMouse, WheelIsCursorKeysFirstButtonIsAClickAndTheRestIsNothing) {
  struct MouseCase {
    const char* what;
    std::string bytes;
    Keys keys;
  };
  const MouseCase cases[] = {
      {"wheel up", "\033[<64;10;5M", {ext(scan::kUp)}},
      {"wheel down", "\033[<65;10;5M", {ext(scan::kDown)}},
      {"wheel tilted left", "\033[<66;1;1M", {ext(scan::kLeft)}},
      {"wheel tilted right", "\033[<67;1;1M", {ext(scan::kRight)}},
      {"Shift and the wheel up", "\033[<68;10;5M", {ext(scan::kUp)}},
      {"Ctrl and the wheel down", "\033[<81;10;5M", {ext(scan::kDown)}},
      {"three notches at once", "\033[<65;1;1M\033[<65;1;1M\033[<65;1;1M",
       {ext(scan::kDown), ext(scan::kDown), ext(scan::kDown)}},
      {"first button pressed", "\033[<0;12;5M", {click_key(12, 5)}},
      {"at the far corner of a big pane", "\033[<0;200;60M", {click_key(200, 60)}},
      {"with Meta held", "\033[<8;3;4M", {click_key(3, 4)}},
      {"press and release", "\033[<0;12;5M\033[<0;12;5m", {click_key(12, 5)}},
      {"a cell past any terminal", "\033[<0;99999;5M", {click_key(10000, 5)}},
      {"released", "\033[<0;12;5m", {}},
      {"middle button", "\033[<1;12;5M", {}},
      {"third button", "\033[<2;12;5M", {}},
      {"dragged with the first button", "\033[<32;13;5M", {}},
      {"moved with no button", "\033[<35;13;5M", {}},
      {"wheel released (no terminal sends it)", "\033[<64;10;5m", {}},
      {"column 0", "\033[<0;0;5M", {}},
      {"no row", "\033[<0;12M", {}},
      {"no button", "\033[<;12;5M", {}},
      {"a fourth number", "\033[<0;1;2;3M", {}},
      {"a colon", "\033[<0:1;2;3M", {}},
      {"the eighth button", "\033[<128;1;1M", {}},
  };
  for (const MouseCase& c : cases) {
    SCOPED_TRACE(c.what);
    Keys expected = c.keys;
    expected.push_back(ch('x'));
    EXPECT_EQ(decode(c.bytes + "x"), expected);
    EXPECT_EQ(decode_byte_by_byte(c.bytes + "x"), expected);
  }
}

TEST(KeyDecoderDrop, SequenceLongerThanAnyKeyIsSwallowedWhole) {
  // However long the number, the decoder must go on swallowing up to the final ~ and then read the
  // x as a new key.
  const std::string long_number = "\033[" + std::string(200, '1') + "~x";
  EXPECT_EQ(decode(long_number), Keys{ch('x')});
  EXPECT_EQ(decode_byte_by_byte(long_number), Keys{ch('x')});

  // A key form padded past the length limit is not read as the key.
  const std::string padded = "\033[1" + std::string(40, ';') + "A";
  // Read without a length limit, the leading 1 and the final A would look like a form of Up.
  EXPECT_EQ(decode(padded), Keys{});

  // The first parameter's value is capped, not wrapped round to a key
  // number: 2^32 + 2 must not come out as Ins.
  EXPECT_EQ(decode("\033[4294967298~"), Keys{});

  // Never finished: the delay ends it, and nothing of it comes out.
  KeyDecoder decoder;
  Keys keys;
  // No final byte ever comes, so the sequence stays open over all 5000 digits and only time_out
  // can end it.
  const std::string endless = "\033[" + std::string(5000, '7');
  feed(decoder, endless, keys);
  EXPECT_TRUE(keys.empty());
  decoder.time_out(keys);
  // An x could itself be the final byte of the open sequence, so its coming out as a key proves
  // that the time-out closed it.
  feed(decoder, "x", keys);
  EXPECT_EQ(keys, Keys{ch('x')});
}

TEST(KeyDecoderDrop, SequenceBrokenOffByAControlByteGivesThatByte) {
  // The ESC drops the unfinished sequence and starts a new one, so the result is a plain Up. As a
  // parameter had already arrived, no Alt+[ comes out, unlike ESC [ ESC above.
  EXPECT_EQ(decode("\033[1\033[A"), Keys{ext(scan::kUp)});
  EXPECT_EQ(decode("\033[1;5\r"), Keys{ch(13)});
  EXPECT_EQ(decode("\033O5\x03"), Keys{ch(3)});
  // A byte outside ASCII breaks a sequence off as well, and it isn't lost: C3 goes on to pair with
  // A9 and gives e acute, code 130.
  EXPECT_EQ(decode("\033[2\xC3\xA9"), Keys{ch(130)});
  EXPECT_EQ(decode_byte_by_byte("\033[2\xC3\xA9"), Keys{ch(130)});
}

// The terminal's answers to the program's questions, as they come when the
// program has long stopped waiting for them: never keys, whole or in
// pieces with any pause between, and the keys around them are kept.
const struct AnswerCase {
  const char* name;
  std::string bytes;
} kAnswers[] = {
    {"DECRQSS, xterm's direct background", "\033P1$r0;48:2::1:2:3m\033\\"},
    {"DECRQSS with semicolons", "\033P1$r0;48;2;1;2;3m\033\\"},
    {"DECRQSS not understood", "\033P0$r\033\\"},
    {"device attributes, xterm", "\033[?64;1;2;6;9;15;16;17;18;21;22;28c"},
    {"device attributes, xterm as a VT340", "\033[?63;1;2;4;6;9;15;16;22;28c"},
    {"kitty graphics, taken", "\033_Gi=31;OK\033\\"},
    {"kitty graphics, refused", "\033_Gi=31;EINVAL:Zero width/height not allowed\033\\"},
};

TEST(KeyDecoderAnswers, AnswersAreDroppedWholeAndByteByByteAndTheKeysAroundThemKept) {
  for (const AnswerCase& c : kAnswers) {
    SCOPED_TRACE(c.name);
    const std::string typed = "a" + c.bytes + "\033[A" + "b";
    const Keys keys{ch('a'), ext(scan::kUp), ch('b')};
    EXPECT_EQ(decode(typed), keys);
    EXPECT_EQ(decode_byte_by_byte(typed), keys);
    EXPECT_EQ(decode(c.bytes + c.bytes), Keys{}) << "two answers back to back";
  }
}

TEST(KeyDecoderAnswers, AnAnswerCutByPausesIsStillDroppedOnceItHasOpened) {
  for (const AnswerCase& c : kAnswers) {
    SCOPED_TRACE(c.name);
    // From the byte after the opening on, a pause anywhere: the rest is
    // still the answer's, however late it comes.
    const size_t opened = c.bytes[1] == 'P' ? 5 : 3;  // ESC P 1 $ r, ESC [ ?, ESC _ G
    for (size_t cut = opened; cut < c.bytes.size(); ++cut) {
      KeyDecoder decoder;
      Keys keys;
      feed(decoder, std::string_view(c.bytes).substr(0, cut), keys);
      EXPECT_FALSE(decoder.pending()) << "cut after byte " << cut;
      decoder.time_out(keys);
      feed(decoder, c.bytes.substr(cut) + "x", keys);
      EXPECT_EQ(keys, Keys{ch('x')}) << "cut after byte " << cut;
    }
  }
}

TEST(KeyDecoderAnswers, WhatOnlyBeginsLikeAnAnswerIsKeys) {
  const struct {
    const char* name;
    std::string bytes;
    Keys keys;
  } cases[] = {
      {"Alt+P alone", "\033P", {ext(25)}},
      {"Alt+P then a letter", "\033Px", {ext(25), ch('x')}},
      {"Alt+P, 1 and $ then a letter", "\033P1$x", {ext(25), ch('1'), ch('$'), ch('x')}},
      {"Alt+P then Up", "\033P\033[A", {ext(25), ext(scan::kUp)}},
      {"Alt+P, 1, then a pause", "\033P1", {ext(25), ch('1')}},
      {"Alt+_ then a letter", "\033_x", {ext(alt_scan('_')), ch('x')}},
      {"Alt+_ then Alt+G", "\033_\033G", {ext(alt_scan('_')), ext(alt_scan('G'))}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(decode(c.bytes), c.keys);
    EXPECT_EQ(decode_byte_by_byte(c.bytes), c.keys);
  }
}

TEST(KeyDecoderAnswers, AnAnswerBrokenOffByAKeyGivesTheKey) {
  EXPECT_EQ(decode("\033P1$r0;4\r"), Keys{ch(13)});
  EXPECT_EQ(decode("\033P1$r0;4\033[A"), Keys{ext(scan::kUp)});
  EXPECT_EQ(decode("\033_Gi=31\033x"), Keys{ext(45)}) << "ESC and a letter: Alt+X";
  EXPECT_EQ(decode("\033[?64;1\x03"), Keys{ch(3)});
  // An ESC within a string answer is its terminator's first byte, however
  // long the backslash takes; when a key comes in its place, the ESC and
  // that key are read together.
  KeyDecoder decoder;
  Keys keys;
  feed(decoder, "\033_Gi=31;OK\033", keys);
  EXPECT_FALSE(decoder.pending());
  decoder.time_out(keys);
  feed(decoder, "x", keys);
  EXPECT_EQ(keys, Keys{ext(alt_scan('x'))});
  // Longer than any answer asked for: given up, the bytes after it keys.
  EXPECT_EQ(decode("\033P1$r" + std::string(512, '0') + "xy"), (Keys{ch('x'), ch('y')}));
}

}  // namespace
}  // namespace platform
