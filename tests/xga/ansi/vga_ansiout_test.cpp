// The escape interpreter, fed bytes the way the XGA view feeds them: one
// call per byte, sign-extended, `show` cleared after each drawn byte, and the
// seven view variables reset at the start of every file.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "xga/ansi/ansi.h"
#include "reset/start_fresh.h"
#include "pc/ansi_colours.h"
#include "pc/bios_video.h"
#include "pc/console.h"
#include "presenters/headless/headless_presenter.h"
#include "pc/machine.h"

namespace {

using namespace std::string_literals;

// Feeds ansi::vga_ansiout byte streams and checks where the global ansi::view ends up, which bytes
// raised show, how many bytes of a sequence stay open and whether the text screen was blanked. A
// Case goes through the fixture's run, which marks the screen, sets the view before each file,
// feeds the bytes and gathers an Outcome for the table test to compare. The later tests cover what
// a table holds badly: the whole range of tab positions, the colour digits, codes wider than a
// byte, runs of bytes and the reset. View, open sequence and saved cursor outlive a call, so tests
// depend on a fresh start.
#define ESC "\033"

// The view as the XGA view sets it before a file (color 7 on 0), with a
// cursor placed where a case needs it.
struct Start {
  // Positions count character cells, not pixels: ESC [ C adds one to pixelx. pixelx is measured
  // from the screen's left edge and so includes xmin, the left edge of the current column; in the
  // second column xmin is 88 and the last cell is 88 + 79 = 167.
  int16_t pixelx = 0, pixely = 0, xmin = 0;
  // color already contains the bold bit: light red is 4 + 8 = 12 with high at 1. The two belong
  // together, so a case that starts from 12 sets high as well.
  int16_t color = 7, bcolor = 0, high = 0;
};

// There is no show here, because feed clears it after each byte; what it signalled is checked
// through the drawn bytes. The fields have no defaults of their own, so a case that leaves expect
// out asks for color 0, not 7.
struct Expect {
  int16_t pixelx, pixely, xmin;
  int16_t color, bcolor, high;
};

// Designated initialisers must follow the order of declaration, so a new field's place here
// decides where cases may name it. Leaving out drawn, open or cleared is still a check: nothing
// drawn, no sequence open, no clear.
struct Case {
  const char* name;
  // A string with a NUL in it needs the s suffix, as in "\0\f"s; converted from a plain literal it
  // would end at the NUL. Splitting text over two strings restarts the view between them but not
  // the interpreter.
  std::vector<std::string> files;  // viewed one after the other
  Start start = {};                // of the first file; later files start as the view resets them
  Expect expect = {};
  std::string drawn = "";  // the bytes that raised `show`, in order
  // The count includes the ESC and the [, so ESC [ 5 leaves 3 and 253 parameter bytes leave 255.
  int16_t open = 0;        // bytes of the sequence left open
  bool cleared = false;    // the console's clear was called
};

// What run saw, copied out of the global state so that it outlasts the next SetUp.
struct Outcome {
  ansi::View view;
  std::string drawn;
  int16_t open;
  bool cleared;
};

// go_to and screen_char are given the same pair, so both have to count from the same origin. Drawn
// bytes are collected in a string and not put on the text screen, so a case's own text can't
// overwrite the mark.
constexpr int kMarkCol = 40, kMarkRow = 13;

// The helpers are static because what they work on is global: the interpreter's state and the
// emulated machine. The fixture object itself owns just the presenter and its installation.
class Interpreter : public ::testing::Test {
 protected:
  // googletest calls this after the members are built, so the presenter is already installed when
  // the program state is started afresh.
  void SetUp() override { app::start_fresh(); }

  // Sets the seven view variables and nothing else. An open sequence and the position saved by ESC
  // [ s live outside the view and survive this call, which the cases with two files rely on.
  static void start_view(const Start& s) {
    ansi::set_view(ansi::View{.pixelx = s.pixelx, .pixely = s.pixely, .xmin = s.xmin, .show = 0,
                              .color = s.color, .bcolor = s.bcolor, .high = s.high});
  }

  // Feeds one byte as the view does; returns whether it is to be drawn.
  static bool feed(char byte) {
    // Going through int8_t sign-extends the byte whether or not char is signed on the platform:
    // '\xff' arrives as -1 and '\x80' as -128.
    ansi::vga_ansiout(static_cast<int8_t>(byte));
    // The flag has to be read before it is cleared, and cleared before the next byte, or a byte
    // that draws nothing could be counted as drawn.
    const bool drawn = ansi::view.show != 0;
    ansi::clear_show();
    return drawn;
  }

  // Does not reset the interpreter, so the caller must start from a fresh state: a sequence left
  // open earlier would swallow this case's first bytes.
  static Outcome run(const Case& c) {
    // A mark on the text screen that only the console's clear removes.
    platform::console::go_to(kMarkCol, kMarkRow);
    platform::console::put_char('#');
    Outcome out{};
    for (std::size_t i = 0; i < c.files.size(); ++i) {
      // Between files the view alone is set again. With the files ESC [ 1 ; and 31mX, the second
      // begins with four bytes open, so its 3 and 1 are read as a parameter and the colour becomes
      // 12.
      start_view(i == 0 ? c.start : Start{});
      // The loop goes by the string's length, so a NUL inside a file is fed like other bytes.
      for (char byte : c.files[i])
        if (feed(byte)) out.drawn += byte;
    }
    out.view = ansi::view;
    out.open = ansi::open_sequence_length();
    // Looked at after the last file, so a clear in an earlier file counts too; the mark is not put
    // back in between.
    out.cleared = platform::screen_char(platform::machine(), kMarkCol, kMarkRow) == ' ';
    return out;
  }

  // The order of these two members matters: installed_ takes presenter_ by reference, so the
  // presenter must be built first, and being destroyed in reverse order it also outlives its
  // installation.
  platform::HeadlessPresenter presenter_;
  const platform::InstalledPresenter installed_{presenter_};
};

// The parentheses choose the constructor that takes a count and a byte; braces would be read as a
// list of two characters.
std::string repeat(std::size_t count, char byte) { return std::string(count, byte); }

// Expect columns: pixelx, pixely, xmin, color, bcolor, high.
const std::vector<Case>& cases() {
  // Built on the first call and kept. In the byte strings a \x escape swallows all hex digits
  // after it, so "\xdbX" is two bytes but a letter from A to F there would join the escape. The
  // limit cases count bytes after ESC [: 249 zeros and 1;31 make 253, which still fit, while 250
  // zeros make the last 1 of 31 the 254th, so the sequence is dropped and m arrives as plain text.
  // Wrapped values are worked out modulo 65536: 40000 - 65536 = -25536.
  static const std::vector<Case> table = {
      // --- Plain text -------------------------------------------------------
      {.name = "NUL and form feed are skipped",
       .files = {"\0\f"s}, .start = {.pixelx = 5, .pixely = 3}, .expect = {5, 3, 0, 7, 0, 0}},
      {.name = "letters, other controls and bytes above 127 are drawn",
       .files = {"A\x07\x01\x1a\x80\xff"}, .expect = {0, 0, 0, 7, 0, 0},
       .drawn = "A\x07\x01\x1a\x80\xff"},
      {.name = "backspace steps left without drawing",
       .files = {"\b"}, .start = {.pixelx = 90, .xmin = 88}, .expect = {89, 0, 88, 7, 0, 0}},
      {.name = "backspace at the column's left edge stays there",
       .files = {"\b\b"}, .start = {.pixelx = 88, .xmin = 88}, .expect = {88, 0, 88, 7, 0, 0}},
      {.name = "delete steps left like backspace",
       .files = {"\x7f\x7f"}, .start = {.pixelx = 92, .xmin = 88}, .expect = {90, 0, 88, 7, 0, 0}},
      {.name = "tab from a column's left edge moves one cell",
       .files = {"\t"}, .start = {.pixelx = 88, .xmin = 88}, .expect = {89, 0, 88, 7, 0, 0}},
      {.name = "tab from 1 cell in goes to 9",
       .files = {"\t"}, .start = {.pixelx = 89, .xmin = 88}, .expect = {97, 0, 88, 7, 0, 0}},
      {.name = "tab from 75 cells in goes to 81, past the column",
       .files = {"\t"}, .start = {.pixelx = 163, .xmin = 88}, .expect = {169, 0, 88, 7, 0, 0}},
      {.name = "tab from a negative position runs on to 1",
       .files = {"\t"}, .start = {.pixelx = -20}, .expect = {1, 0, 0, 7, 0, 0}},
      {.name = "tab past the last stop below 32768 wraps round to 1",
       .files = {"\t"}, .start = {.pixelx = 32761}, .expect = {1, 0, 0, 7, 0, 0}},
      {.name = "line feed goes down a row to the column's left edge",
       .files = {"\n"}, .start = {.pixelx = 120, .pixely = 5, .xmin = 88},
       .expect = {88, 6, 88, 7, 0, 0}},
      {.name = "line feed on row 98 goes to the top of the next column",
       .files = {"\n"}, .start = {.pixelx = 40, .pixely = 98}, .expect = {88, 0, 88, 7, 0, 0}},
      {.name = "carriage return goes to the column's left edge",
       .files = {"\r"}, .start = {.pixelx = 120, .pixely = 5, .xmin = 88},
       .expect = {88, 5, 88, 7, 0, 0}},
      {.name = "ESC opens a sequence and is not drawn",
       .files = {ESC}, .expect = {0, 0, 0, 7, 0, 0}, .open = 1},

      // --- Escape seen ------------------------------------------------------
      {.name = "ESC X draws the X and drops the ESC",
       .files = {ESC "X"}, .expect = {0, 0, 0, 7, 0, 0}, .drawn = "X"},
      {.name = "ESC and a byte above 127 draws that byte",
       .files = {ESC "\xb0"}, .expect = {0, 0, 0, 7, 0, 0}, .drawn = "\xb0"},
      {.name = "ESC ESC draws one ESC and keeps the escape open",
       .files = {ESC ESC}, .expect = {0, 0, 0, 7, 0, 0}, .drawn = ESC, .open = 1},
      {.name = "ESC ESC [ 0 m draws one ESC, then resets the colours",
       .files = {ESC ESC "[0m"}, .start = {.color = 12, .bcolor = 3, .high = 1},
       .expect = {0, 0, 0, 7, 0, 0}, .drawn = ESC},
      {.name = "ESC [ opens the sequence",
       .files = {ESC "["}, .expect = {0, 0, 0, 7, 0, 0}, .open = 2},

      // --- Sequence opened: the byte after ESC [ ----------------------------
      {.name = "ESC [ A goes up a row",
       .files = {ESC "[A"}, .start = {.pixelx = 40, .pixely = 5}, .expect = {40, 4, 0, 7, 0, 0}},
      {.name = "ESC [ A on row 0 of the first column goes home",
       .files = {ESC "[A"}, .start = {.pixelx = 40}, .expect = {0, 0, 0, 7, 0, 0}},
      {.name = "ESC [ A on row 0 of the second column goes to the first's last row",
       .files = {ESC "[A"}, .start = {.pixelx = 93, .xmin = 88}, .expect = {5, 98, 0, 7, 0, 0}},
      {.name = "ESC [ B goes down a row",
       .files = {ESC "[B"}, .start = {.pixelx = 40, .pixely = 5}, .expect = {40, 6, 0, 7, 0, 0}},
      {.name = "ESC [ B on row 98 goes to the next column's top, same cell",
       .files = {ESC "[B"}, .start = {.pixelx = 10, .pixely = 98}, .expect = {98, 0, 88, 7, 0, 0}},
      {.name = "ESC [ C goes right a cell",
       .files = {ESC "[C"}, .start = {.pixelx = 10}, .expect = {11, 0, 0, 7, 0, 0}},
      {.name = "ESC [ C stops at the column's last cell",
       .files = {ESC "[C"}, .start = {.pixelx = 167, .xmin = 88}, .expect = {167, 0, 88, 7, 0, 0}},
      {.name = "ESC [ C from past the column comes back to its last cell",
       .files = {ESC "[C"}, .start = {.pixelx = 200}, .expect = {79, 0, 0, 7, 0, 0}},
      {.name = "ESC [ D goes left, not past the column's left edge",
       .files = {ESC "[D" ESC "[D"}, .start = {.pixelx = 89, .xmin = 88},
       .expect = {88, 0, 88, 7, 0, 0}},
      {.name = "ESC [ H goes to the screen's top left, xmin stays",
       .files = {ESC "[H"}, .start = {.pixelx = 120, .pixely = 30, .xmin = 88},
       .expect = {0, 0, 88, 7, 0, 0}},
      {.name = "ESC [ F is home too",
       .files = {ESC "[F"}, .start = {.pixelx = 120, .pixely = 30, .xmin = 88},
       .expect = {0, 0, 88, 7, 0, 0}},
      {.name = "ESC [ K changes nothing and ends the sequence",
       .files = {ESC "[KX"}, .start = {.pixelx = 5, .pixely = 5}, .expect = {5, 5, 0, 7, 0, 0},
       .drawn = "X"},
      {.name = "ESC [ u before any ESC [ s restores (1, 1)",
       .files = {ESC "[u"}, .start = {.pixelx = 50, .pixely = 50}, .expect = {1, 1, 0, 7, 0, 0}},
      {.name = "ESC [ s saves what ESC [ u restores",
       .files = {ESC "[s" ESC "[5;5H" ESC "[u"}, .start = {.pixelx = 130, .pixely = 20, .xmin = 88},
       .expect = {130, 20, 88, 7, 0, 0}},
      {.name = "ESC [ ; 5 H: the ; ends it unseen, 5 and H are drawn",
       .files = {ESC "[;5H"}, .start = {.pixelx = 30, .pixely = 9}, .expect = {30, 9, 0, 7, 0, 0},
       .drawn = "5H"},
      {.name = "ESC [ ? 7 h draws 7 and h",
       .files = {ESC "[?7h"}, .expect = {0, 0, 0, 7, 0, 0}, .drawn = "7h"},
      {.name = "ESC [ m is not a reset",
       .files = {ESC "[m"}, .start = {.color = 12, .bcolor = 3, .high = 1},
       .expect = {0, 0, 0, 12, 3, 1}},
      {.name = "ESC [ J, ESC [ f and ESC [ h change nothing",
       .files = {ESC "[J" ESC "[f" ESC "[h"}, .start = {.pixelx = 30, .pixely = 9},
       .expect = {30, 9, 0, 7, 0, 0}},
      {.name = "ESC [ and a byte above 127 end the sequence unseen",
       .files = {ESC "[\xc4X"}, .expect = {0, 0, 0, 7, 0, 0}, .drawn = "X"},
      {.name = "ESC [ digit starts the parameters",
       .files = {ESC "[5"}, .expect = {0, 0, 0, 7, 0, 0}, .open = 3},

      // --- Reading parameters -----------------------------------------------
      {.name = "digits and ; are held until the final byte",
       .files = {ESC "[1;"}, .expect = {0, 0, 0, 7, 0, 0}, .open = 4},
      {.name = "ESC [ 3 A goes up three rows",
       .files = {ESC "[3A"}, .start = {.pixely = 10}, .expect = {0, 7, 0, 7, 0, 0}},
      {.name = "ESC [ 5 A goes above row 0 in the same column",
       .files = {ESC "[5A"}, .start = {.pixelx = 100, .pixely = 2, .xmin = 88},
       .expect = {100, -3, 88, 7, 0, 0}},
      {.name = "ESC [ 3 B on row 97 goes to row 100 in the same column",
       .files = {ESC "[3B"}, .start = {.pixely = 97}, .expect = {0, 100, 0, 7, 0, 0}},
      {.name = "ESC [ 1 0 0 C runs past the column",
       .files = {ESC "[100C"}, .expect = {100, 0, 0, 7, 0, 0}},
      {.name = "ESC [ 5 D runs past the column's left edge",
       .files = {ESC "[5D"}, .start = {.pixelx = 90, .xmin = 88}, .expect = {85, 0, 88, 7, 0, 0}},
      {.name = "a count of 0 does not move",
       .files = {ESC "[0A" ESC "[0B" ESC "[0C" ESC "[0D"}, .start = {.pixelx = 9, .pixely = 9},
       .expect = {9, 9, 0, 7, 0, 0}},
      {.name = "a counted move takes the first parameter only",
       .files = {ESC "[2;9B"}, .start = {.pixely = 5}, .expect = {0, 7, 0, 7, 0, 0}},
      {.name = "counted moves wrap at 16 bits",
       .files = {ESC "[32767B" ESC "[40000C"}, .start = {.pixely = 1},
       .expect = {-25536, -32768, 0, 7, 0, 0}},
      {.name = "ESC [ 5 H in the second column: that column's left edge, row 4",
       .files = {ESC "[5H"}, .start = {.pixelx = 120, .pixely = 30, .xmin = 88},
       .expect = {88, 4, 88, 7, 0, 0}},
      {.name = "ESC [ 5 ; 1 H in the second column: the screen's left edge, row 4",
       .files = {ESC "[5;1H"}, .start = {.pixelx = 120, .pixely = 30, .xmin = 88},
       .expect = {0, 4, 88, 7, 0, 0}},
      {.name = "ESC [ 5 ; H moves nothing",
       .files = {ESC "[5;H"}, .start = {.pixelx = 120, .pixely = 30, .xmin = 88},
       .expect = {120, 30, 88, 7, 0, 0}},
      {.name = "ESC [ 5 ; ; 7 H moves nothing",
       .files = {ESC "[5;;7H"}, .start = {.pixelx = 120, .pixely = 30, .xmin = 88},
       .expect = {120, 30, 88, 7, 0, 0}},
      {.name = "ESC [ 0 ; 0 H goes to (-1, -1)",
       .files = {ESC "[0;0H"}, .start = {.pixelx = 120, .pixely = 30},
       .expect = {-1, -1, 0, 7, 0, 0}},
      {.name = "ESC [ 1 0 ; 2 0 f places the cursor like H",
       .files = {ESC "[10;20f"}, .expect = {19, 9, 0, 7, 0, 0}},
      {.name = "ESC [ 3 ; 4 ; 5 h places the cursor, the third parameter ignored",
       .files = {ESC "[3;4;5h"}, .expect = {3, 2, 0, 7, 0, 0}},
      {.name = "ESC [ 7 F goes to row 6 at the column's left edge",
       .files = {ESC "[7F"}, .start = {.pixelx = 120, .xmin = 88}, .expect = {88, 6, 88, 7, 0, 0}},
      {.name = "cursor position parameters wrap at 16 bits",
       .files = {ESC "[65537;32768H"}, .expect = {32767, 0, 0, 7, 0, 0}},
      {.name = "ESC [ 2 J clears the console and changes nothing else",
       .files = {ESC "[2J"}, .start = {.pixelx = 30, .pixely = 9, .color = 12, .bcolor = 3, .high = 1},
       .expect = {30, 9, 0, 12, 3, 1}, .cleared = true},
      {.name = "ESC [ 6 5 5 3 8 J wraps to 2 and clears",
       .files = {ESC "[65538J"}, .expect = {0, 0, 0, 7, 0, 0}, .cleared = true},
      {.name = "ESC [ 2 ; 5 J clears: only the first parameter counts",
       .files = {ESC "[2;5J"}, .expect = {0, 0, 0, 7, 0, 0}, .cleared = true},
      {.name = "ESC [ 0 J, ESC [ 1 J and ESC [ 1 ; 2 J do not clear",
       .files = {ESC "[0J" ESC "[1J" ESC "[1;2J"}, .expect = {0, 0, 0, 7, 0, 0}},
      {.name = "E, K, s and u with parameters are dropped",
       .files = {ESC "[3E" ESC "[3K" ESC "[1s" ESC "[1u" ESC "[u"},
       .start = {.pixelx = 30, .pixely = 20}, .expect = {1, 1, 0, 7, 0, 0}},
      {.name = "ESC [ 1 ESC [ 0 m: the second ESC ends the first sequence, [0m is drawn",
       .files = {ESC "[1" ESC "[0m"}, .start = {.color = 12, .bcolor = 3, .high = 1},
       .expect = {0, 0, 0, 12, 3, 1}, .drawn = "[0m"},
      {.name = "a byte above 127 as the final byte is dropped",
       .files = {ESC "[31\xdbX"}, .expect = {0, 0, 0, 7, 0, 0}, .drawn = "X"},

      // --- Select graphic rendition -----------------------------------------
      {.name = "ESC [ 0 m resets bold and both colours",
       .files = {ESC "[0m"}, .start = {.color = 12, .bcolor = 3, .high = 1},
       .expect = {0, 0, 0, 7, 0, 0}},
      {.name = "ESC [ 1 ; 3 1 m gives light red",
       .files = {ESC "[1;31m"}, .expect = {0, 0, 0, 12, 0, 1}},
      {.name = "ESC [ 3 1 ; 1 m gives light red too",
       .files = {ESC "[31;1m"}, .expect = {0, 0, 0, 12, 0, 1}},
      {.name = "ESC [ 1 ; m: bold, then the empty last parameter resets",
       .files = {ESC "[1;m"}, .expect = {0, 0, 0, 7, 0, 0}},
      {.name = "ESC [ 1 ; ; 3 1 m: the empty middle parameter resets",
       .files = {ESC "[1;;31m"}, .expect = {0, 0, 0, 4, 0, 0}},
      {.name = "ESC [ 4 4 ; 3 3 ; 1 m gives yellow on blue",
       .files = {ESC "[44;33;1m"}, .expect = {0, 0, 0, 14, 1, 1}},
      {.name = "bold carries from one sequence to the next",
       .files = {ESC "[1m" ESC "[32m"}, .expect = {0, 0, 0, 10, 0, 1}},
      {.name = "renditions without a face, negatives among them, change nothing",
       .files = {ESC "[2;5;7;29;38;39;48;49;100;32768m"},
       .start = {.color = 12, .bcolor = 3, .high = 1}, .expect = {0, 0, 0, 12, 3, 1}},
      {.name = "a rendition wraps at 16 bits: 65537 is bold",
       .files = {ESC "[65537m"}, .expect = {0, 0, 0, 15, 0, 1}},

      // --- The buffer's limit -----------------------------------------------
      {.name = "253 parameter bytes are carried out",
       .files = {ESC "[" + repeat(249, '0') + "1;31m"}, .expect = {0, 0, 0, 12, 0, 1}},
      {.name = "253 parameter bytes fill the buffer but the final byte",
       .files = {ESC "[" + repeat(253, '1')}, .expect = {0, 0, 0, 7, 0, 0}, .open = 255},
      {.name = "the 254th parameter byte abandons the sequence, the final m is drawn",
       .files = {ESC "[" + repeat(250, '0') + "1;31m"}, .expect = {0, 0, 0, 7, 0, 0},
       .drawn = "m"},

      // --- From one file to the next ----------------------------------------
      {.name = "a sequence left open is finished by the next file",
       .files = {ESC "[1;", "31mX"}, .expect = {0, 0, 0, 12, 0, 1}, .drawn = "X"},
      {.name = "an ESC at the end of a file opens the next file's sequence",
       .files = {"AB" ESC, "[5C"}, .expect = {5, 0, 0, 7, 0, 0}, .drawn = "AB"},
      {.name = "a sequence filling up across two files is abandoned",
       .files = {ESC "[" + repeat(200, '0'), repeat(53, '0') + "1m"},
       .expect = {0, 0, 0, 7, 0, 0}, .drawn = "m"},
      {.name = "the saved position carries into the next file, xmin does not",
       .files = {ESC "[s", ESC "[u"}, .start = {.pixelx = 130, .pixely = 20, .xmin = 88},
       .expect = {130, 20, 0, 7, 0, 0}},
  };
  return table;
}

// The whole table runs in one test; the checks are EXPECTs, so a case that fails does not hide
// those after it.
TEST_F(Interpreter, EveryCaseOfTheTable) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    // googletest calls SetUp once per test, not once per case. Without this call a saved cursor or
    // an open sequence would leak into the next case; ESC [ u restoring (1, 1) holds only if
    // nothing was saved before.
    SetUp();
    const Outcome out = run(c);
    // Put into the table's own column order, then compared field by field so that a failure names
    // the variable that is off.
    const Expect got{out.view.pixelx, out.view.pixely, out.view.xmin,
                     out.view.color,  out.view.bcolor, out.view.high};
    EXPECT_EQ(got.pixelx, c.expect.pixelx);
    EXPECT_EQ(got.pixely, c.expect.pixely);
    EXPECT_EQ(got.xmin, c.expect.xmin);
    EXPECT_EQ(got.color, c.expect.color);
    EXPECT_EQ(got.bcolor, c.expect.bcolor);
    EXPECT_EQ(got.high, c.expect.high);
    EXPECT_EQ(out.drawn, c.drawn);
    // Catches a final byte that carried out its command but failed to close the sequence, which
    // the view alone would not show.
    EXPECT_EQ(out.open, c.open);
    EXPECT_EQ(out.cleared, c.cleared);
  }
}

// A tab steps one cell at a time until it stands on a position that is
// positive and leaves 1 divided by 8, wrapping at 16 bits. Walked here
// literally, from every one of the 65,536 positions.
TEST_F(Interpreter, TabLandsWhereTheCellByCellWalkWouldForEveryPosition) {
  // Gives each 16-bit position its own slot: 0 to 32767 stay as they are, -1 becomes 65535 and
  // -32768 becomes 32768.
  auto index = [](int pixelx) { return static_cast<uint16_t>(pixelx); };
  // The stops are 1, 9, 17 and so on up to 32761, counted from the screen's edge. Since 88 is a
  // multiple of 8, the second column has its stops at the same cells within the column as the
  // first.
  auto is_stop = [](int pixelx) { return pixelx > 0 && pixelx % 8 == 1; };
  // walk[p] is where a tab from p lands; each entry follows from the one for
  // p + 1, so fill them from 0 down through the negatives, then from the top.
  std::vector<int16_t> walk(65536);
  // Takes the step before testing for a stop, so a tab from a stop moves on to the next one: 89
  // goes to 97, not 89. The cast makes 32767 + 1 wrap to -32768.
  auto fill = [&](int pixelx) {
    const auto next = static_cast<int16_t>(pixelx + 1);
    walk[index(pixelx)] = is_stop(next) ? next : walk[index(next)];
  };
  // Position 0 steps onto the stop at 1 and so depends on no other entry; each negative position
  // then copies the answer of its right neighbour, which gives 1. The int counter can pass
  // INT16_MIN and end the loop.
  for (int pixelx = 0; pixelx >= INT16_MIN; --pixelx) fill(pixelx);
  // Has to come second: 32767 wraps to -32768, whose entry the first loop filled. So 32761 to
  // 32767 lead to 1, while 32760 steps onto 32761.
  for (int pixelx = INT16_MAX; pixelx >= 1; --pixelx) fill(pixelx);

  for (int pixelx = INT16_MIN; pixelx <= INT16_MAX; ++pixelx) {
    // Starts from the current view and changes pixelx alone, so the other variables carry over
    // from one position to the next.
    ansi::View at = ansi::view;
    at.pixelx = static_cast<int16_t>(pixelx);
    ansi::set_view(at);
    ansi::vga_ansiout('\t');
    // An ASSERT, so that one wrong rule stops at its first position instead of reporting tens of
    // thousands.
    ASSERT_EQ(ansi::view.pixelx, walk[index(pixelx)]) << "tab from " << pixelx;
  }
}

// ANSI numbers its colours in the order black, red, green, yellow, blue,
// magenta, cyan, white; the PC text colours of the same names (the table
// is checked against the PC's colours in tests/platform).
constexpr auto& kTextColourOfAnsi = platform::kAnsiToTextColour;

// Takes each colour digit through four forms: plain, bold before, bold after and as a background.
// Digit 1, red, is PC colour 4, so the four give 4, 12, 12 and a background of 4.
TEST_F(Interpreter, EveryColourParameterNormalBrightAndBackground) {
  auto feed_text = [](const std::string& text) {
    for (char byte : text) feed(byte);
  };
  for (int i = 0; i < 8; ++i) {
    const std::string digit(1, static_cast<char>('0' + i));
    SCOPED_TRACE("colour " + digit);
    // Bold carries from one sequence to the next, so each form needs its own start; otherwise the
    // high left by an earlier one would brighten this colour. The sequences here are complete, so
    // setting the view is enough.
    start_view({});
    feed_text(ESC "[3" + digit + "m");
    EXPECT_EQ(ansi::view.color, kTextColourOfAnsi[i]);
    EXPECT_EQ(ansi::view.high, 0);

    start_view({});
    feed_text(ESC "[1;3" + digit + "m");
    EXPECT_EQ(ansi::view.color, kTextColourOfAnsi[i] + 8);
    EXPECT_EQ(ansi::view.high, 1);

    // Here bold arrives when the colour is already set and must brighten it afterwards: 31 sets 4,
    // then 1 makes it 12.
    start_view({});
    feed_text(ESC "[3" + digit + ";1m");
    EXPECT_EQ(ansi::view.color, kTextColourOfAnsi[i] + 8);

    // Starts bold to show that high does not reach the background: 44 gives 1, not 9.
    start_view({.color = 12, .high = 1});
    feed_text(ESC "[4" + digit + "m");
    EXPECT_EQ(ansi::view.bcolor, kTextColourOfAnsi[i]);
    EXPECT_EQ(ansi::view.color, 12) << "a background leaves the foreground alone";
  }
}

// ESC [ 2 J while a miniature is shown blanks the console's text screen,
// which mode 13h does not display: the picture already drawn stays as it is.
TEST_F(Interpreter, ClearingTheConsoleLeavesTheMiniatureAlone) {
  // The mode is set before the pattern is written, so whatever the change does to video memory
  // can't touch the picture compared below.
  platform::bios::set_video_mode(platform::VideoMode::Vga320x200);
  uint8_t* pixels = platform::vga::window();
  // Neighbouring bytes differ and, 7 being odd, any 256 in a row take all 256 values: offset 0
  // gives 3, offset 1 gives 10, offset 37 gives 262 - 256 = 6. Filling the window with a single
  // value would therefore show.
  for (int offset = 0; offset < platform::kVgaWindowBytes; ++offset)
    pixels[offset] = static_cast<uint8_t>(offset * 7 + 3);
  const auto before = platform::machine().vga;

  // expect stays empty because run does not look at it; this test checks the clear and the machine
  // itself.
  Case clear{.name = "clear", .files = {ESC "[2J"}, .expect = {}};
  const Outcome out = run(clear);

  // Without this the next check would prove little, since a clear that did not happen leaves the
  // picture alone too.
  EXPECT_TRUE(out.cleared);
  EXPECT_EQ(platform::machine().vga, before);
  EXPECT_EQ(platform::machine().mode, platform::VideoMode::Vga320x200);
}

// The interface takes any 16-bit code. One past a byte is a glyph even when
// its low byte would be a control or a digit.
TEST_F(Interpreter, CodesBeyondAByteAreGlyphsWhateverTheirLowByte) {
  start_view({});
  // Passed directly, because feed takes a char and would cut the code down to its low byte 0x0A.
  // Treated as that byte, it would move pixely to 1 and leave show at 0.
  ansi::vga_ansiout(0x010A);  // not a line feed
  EXPECT_EQ(ansi::view.show, 1);
  EXPECT_EQ(ansi::view.pixely, 0);
  ansi::clear_show();
  for (char byte : std::string(ESC "[1")) feed(byte);
  // The low byte 0x31 is '1'; read as a digit it would extend the open sequence from 3 bytes to 4.
  ansi::vga_ansiout(0x0131);  // not a digit: ends the sequence as its final byte
  EXPECT_EQ(ansi::open_sequence_length(), 0);
  // The byte that ends a sequence is consumed with it, so a glyph code in that place is not drawn.
  EXPECT_EQ(ansi::view.show, 0);
}

// The view hands runs of bytes over at once. Whatever the bytes, that must
// leave the interpreter exactly where one call per byte leaves it, and mark
// the same bytes for drawing.
TEST_F(Interpreter, RunsOfBytesGoWhereOneCallPerByteGoes) {
  // The long text puts 252 parameter bytes, one short of the limit, next to a run that is no
  // sequence at all: the first ; after ESC [ ends it, so the other 253 and the m are drawn.
  const std::vector<std::string> texts = {
      "plain text\nand a line",
      ESC "[1;31mred" ESC "[0m" ESC "[5;10Hplaced" ESC "[3Cskip",
      ESC "[" + std::string(252, '1') + "m" + ESC "[" + std::string(254, ';') + "m",
      ESC ESC "[0mX" ESC "[1" ESC "[0m" ESC "[;5H" ESC "[?7h" "\t\b\x7f\x00\x0c\xff\x80",
      ESC "[1;",  // left open
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    // Both passes start from a reset, not just from the same view: otherwise the second would
    // inherit the saved cursor and, after the text left open, an unfinished sequence.
    ansi::reset();
    start_view({});
    std::string drawn_one_by_one;
    for (char byte : text)
      if (feed(byte)) drawn_one_by_one += byte;
    // The second pass writes to the same global view, so the reference result has to be copied out
    // first.
    const ansi::View view_one_by_one = ansi::view;
    const int16_t open_one_by_one = ansi::open_sequence_length();

    ansi::reset();
    start_view({});
    std::string drawn_in_runs;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const int count = static_cast<int>(text.size());
    // The header has no step: i moves by one glyph or by the count interpret_controls returns,
    // which has to be at least 1 for the loop to end.
    for (int i = 0; i < count;) {
      // Both questions are needed: a letter is a glyph in plain text, but inside an open sequence
      // it may be the final byte and belongs to the interpreter.
      if (ansi::in_plain_text() && ansi::is_glyph(bytes[i])) {
        drawn_in_runs += text[static_cast<std::size_t>(i++)];
        continue;
      }
      // May take several bytes in one call, but has to stop at one that raises show: a single flag
      // can't tell which of several bytes was to be drawn.
      i += ansi::interpret_controls(bytes + i, count - i);
      // i has already moved on, so the byte that raised show is at i - 1; after ESC X taken in one
      // call that is the X.
      if (ansi::view.show) drawn_in_runs += text[static_cast<std::size_t>(i - 1)];
      ansi::clear_show();
    }
    EXPECT_EQ(drawn_in_runs, drawn_one_by_one);
    // For the text that ends in ESC [ 1 ; both ways must leave four bytes open, so that the next
    // bytes would be read alike.
    EXPECT_EQ(ansi::open_sequence_length(), open_one_by_one);
    EXPECT_EQ(ansi::view.color, view_one_by_one.color);
    EXPECT_EQ(ansi::view.high, view_one_by_one.high);
    EXPECT_EQ(ansi::view.bcolor, view_one_by_one.bcolor);
    EXPECT_EQ(ansi::view.pixelx, view_one_by_one.pixelx);
    EXPECT_EQ(ansi::view.pixely, view_one_by_one.pixely);
    EXPECT_EQ(ansi::view.xmin, view_one_by_one.xmin);
  }
}

TEST_F(Interpreter, ResetReturnsToProgramStart) {
  // The six variables Start can set begin away from their reset values, so one that reset forgot
  // would be noticed.
  start_view({.pixelx = 30, .pixely = 9, .xmin = 88, .color = 12, .bcolor = 3, .high = 1});
  // ESC [ s saves (30, 9), a position other than the initial (1, 1), and the second sequence is
  // broken off inside its parameters.
  for (char byte : std::string(ESC "[s" ESC "[1;3")) feed(byte);
  // Confirms the set-up: ESC, [, 1, ; and 3 are open. If they were not, the checks on the open
  // sequence after the reset would pass for nothing.
  ASSERT_EQ(ansi::open_sequence_length(), 5);

  ansi::reset();

  EXPECT_EQ(ansi::view.pixelx, 0);
  EXPECT_EQ(ansi::view.pixely, 0);
  EXPECT_EQ(ansi::view.xmin, 0);
  EXPECT_EQ(ansi::view.show, 0);
  // The reset gives 0, not the 7 a file starts with, so a reset must be followed by setting the
  // view before text is fed, as the run test does.
  EXPECT_EQ(ansi::view.color, 0);
  EXPECT_EQ(ansi::view.bcolor, 0);
  EXPECT_EQ(ansi::view.high, 0);
  EXPECT_EQ(ansi::open_sequence_length(), 0);
  // An open sequence would take the X as its final byte and draw nothing, so seeing it drawn tests
  // the state by behaviour as well as by length.
  EXPECT_TRUE(feed('X')) << "no sequence may stay open across a reset";
  // Restoring is the way to see the saved position, which is not part of the view; had it survived
  // the reset, this would go to (30, 9).
  for (char byte : std::string(ESC "[u")) feed(byte);
  EXPECT_EQ(ansi::view.pixelx, 1) << "the saved position starts at (1, 1)";
  EXPECT_EQ(ansi::view.pixely, 1);
}

}  // namespace
