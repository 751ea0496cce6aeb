#include "xga/vga/show_vga.h"

#include <optional>

#include "xga/ansi/ansi.h"
#include "xga/ansi/common_controls.h"
#include "xga/ansi/remembered_sequences.h"
#include "pc/bios_video.h"
#include "pc/console.h"
#include "pc/dos.h"
#include "pc/keyboard.h"
#include "xga/vga/cell_plot.h"
#include "xga/vga/cells_at_once.h"
#include "xga/vga/vga_output.h"

namespace vga {
namespace {

namespace dos = platform::dos;
namespace keyboard = platform::keyboard;
using ansi::view;

// The miniature's columns, rows and line feeds as the interpreter has them.
using ansi::detail::kLastCell;
// PutPixel knows the 200 pixel rows only, which cells of rows 0-99 take.
constexpr int16_t kLastDrawableRow = 99;
constexpr uint16_t kRowBytes = 320;
constexpr int kWindowBytes = platform::kVgaWindowBytes;

// The file's text is read a chunk at a time; the interpreter and the key
// test still see it one byte at a time.
constexpr int kChunkBytes = 64 * 1024;

struct {
  uint8_t chunk[kChunkBytes];
  // What each pair of colours draws with in this view, so that a run of
  // cells starts without looking its mixes up again. All are made as the
  // view starts, from the colour partition as it stands: within a view
  // only the shade step changes the partition, and it does so only for a
  // mix still unsettled here, through the pair itself. A pair is found by
  // its foreground in bits 0-3 and its background in bits 4-6, as the
  // drawing loop holds the colours.
  std::optional<CellColours> pairs[ansi::kPairBits + 1];
  // Each pair's pixels for drawing cells sixteen at a time, made anew
  // whenever one of its mixes is settled.
  PairPixels pair_pixels[ansi::kPairBits + 1];
} state;
static_assert(kForegrounds == 16 && kBackgrounds == 8);

CellColours& colours_of_pair(uint8_t pair_bits) { return *state.pairs[pair_bits]; }

void make_colour_pairs() {
  for (int pair_bits = 0; pair_bits <= ansi::kPairBits; ++pair_bits) {
    state.pairs[pair_bits].emplace(static_cast<int16_t>(pair_bits & 0x0F), static_cast<int16_t>(pair_bits >> 4));
    state.pair_pixels[pair_bits] = pixels_of_pair(*state.pairs[pair_bits]);
  }
}

// The pixels of a cell of `code` in the pair `pair_bits`, its mix settled
// first if need be.
CellPixels settled_pixels(int pair_bits, uint8_t code) {
  CellColours& colours = *state.pairs[pair_bits];
  const bool settles = (colours.word(code) & CellColours::kUnmixed) != 0;
  const CellPixels pixels = colours.pixels(code);
  if (settles) state.pair_pixels[pair_bits] = pixels_of_pair(colours);
  return pixels;
}

int16_t wrap16(int value) { return static_cast<int16_t>(value); }

// A cursor sent above the first row or below the last has no pixel row to
// draw on: such cells write no pixel, and the cursor still moves.
bool drawable_row(int pixely) { return pixely >= 0 && pixely <= kLastDrawableRow; }

// The shade step comes before the pixels are written, whatever the row: a
// mix met first on a cell off the screen takes its palette entry there, and
// keeps it in the colour files, as the cell's colour was worked out all the
// same.
void plot(uint8_t code) {
  const CellPixels pixels = settled_pixels(view.color | view.bcolor << 4, code);
  if (drawable_row(view.pixely)) half(pixels.top, pixels.bottom);
}

// The cells of the glyphs from `text` up to `end`, at `top_pixel` on, none
// of whose pixels lies past the window's end; returns where it stopped,
// before `end` at a cell that asks for more (a control code or an
// unsettled mix).
const uint8_t* draw_cells(const uint8_t* text, const uint8_t* end, uint8_t* top_pixel,
                          const CellColours& cell_colours) {
  for (; text != end; ++text, ++top_pixel) {
    // A run ends at a control code, on a branch the processor mostly
    // cannot foresee, as real art's runs are short. It is told from the
    // byte's class, so that a wrong guess is found out one look-up sooner
    // than from the cell's word, which needs the cell's kind first.
    const uint8_t code = *text;
    if (!ansi::is_glyph(code)) break;
    const uint32_t cell = cell_colours.word(code);
    if (cell & CellColours::kUnmixed) break;
    top_pixel[0] = static_cast<uint8_t>(cell);
    top_pixel[kRowBytes] = static_cast<uint8_t>(cell >> 8);
  }
  return text;
}

// Plain text as art files are made of it: runs of glyphs, which the
// interpreter would only mark for drawing one after another, and between
// them the common controls (line feeds, colour changes, cursor forward)
// and the sequences the interpreter would read and drop (24-bit colours),
// all taken here without going through the interpreter byte by byte;
// returns how many bytes were taken. It stops before any other control,
// which is the interpreter's. The view is held in a local copy meanwhile:
// the pixel stores could otherwise be taken to change it, and it would be
// read back from memory at every cell. (The loop is kept out of its
// callers, and counts with pointers, so that the copy keeps more of its
// registers.)
[[gnu::noinline]] int draw_plain_text(const uint8_t* const text, int count) {
  ansi::HeldView v = ansi::held(view);
  CellColours* cell_colours = &colours_of_pair(v.colours & ansi::kPairBits);
  uint8_t* const window = platform::machine().vga.data();
  const uint8_t* const end = text + count;
  const uint8_t* at = text;
  while (at != end) {
    if (!ansi::is_glyph(*at)) {
      const int taken = ansi::take_control(at, static_cast<int>(end - at), v);
      if (taken == 0) break;
      at += taken;
      cell_colours = &colours_of_pair(v.colours & ansi::kPairBits);
      continue;
    }
    // The cells up to the end of the cursor's row go in one stretch: the
    // row and whether it can be drawn stay the same, and x only counts up.
    const int16_t last = wrap16(v.xmin + kLastCell);
    // Nearly always the cursor lies within its column, on a row that is
    // drawn, and the rest of the row within the window: the run goes in
    // at once, up to a control, a mix met for the first time (taken the
    // long way below) or the row's end.
    if (v.pixelx <= last && drawable_row(v.pixely)) {
      const int room = last - v.pixelx + 1;
      const auto first_top = static_cast<uint16_t>(ytable[2 * v.pixely] + v.pixelx);
      // Most often at once, without a guess at the run's end: sixteen bytes
      // are at hand in the text and in both pixel rows, and the pair's
      // mixes are settled.
      if (end - at >= kCellsAtOnce && first_top + kCellsAtOnce + kRowBytes <= kWindowBytes &&
          cell_colours->all_settled()) {
        const PairPixels& pixels = state.pair_pixels[v.colours & ansi::kPairBits];
        const int drawn = draw_cells_at_once(at, room, window + first_top, pixels);
        at += drawn;
        v.pixelx = wrap16(v.pixelx + drawn);
        if (v.pixelx > last) ansi::detail::line_feed(v);  // past the row's last cell
        continue;
      }
      if (first_top + room + kRowBytes <= kWindowBytes) {
        const uint8_t* const stretch_end = end - at < room ? end : at + room;
        const uint8_t* const start = at;
        at = draw_cells(at, stretch_end, window + first_top, *cell_colours);
        v.pixelx = wrap16(v.pixelx + static_cast<int>(at - start));
        if (at == stretch_end) {
          if (v.pixelx > last) ansi::detail::line_feed(v);  // past the row's last cell
          continue;
        }
        if (!ansi::is_glyph(*at)) continue;
      }
    }
    // (A cursor right of its column's last cell goes on by single cells,
    // through the 16-bit wrap, as advance_cursor takes it.)
    const int room = v.pixelx <= last ? last - v.pixelx + 1 : 1;
    const uint8_t* const stretch_end = end - at < room ? end : at + room;
    const uint8_t* const start = at;
    if (drawable_row(v.pixely)) {
      // PutPixel's offset of the top pixel, (x, 2y), moves on by one with
      // x; the bottom pixel lies one row of 320 below; both wrap at 16 bits
      // as the offset does.
      const auto first_top = static_cast<uint16_t>(ytable[2 * v.pixely] + v.pixelx);
      while (at != stretch_end) {
        auto top = static_cast<uint16_t>(first_top + (at - start));
        // Nearly every stretch lies within the window, and is drawn without
        // the wrap, up to a cell that asks for more.
        if (top + (stretch_end - at) + kRowBytes <= kWindowBytes) {
          at = draw_cells(at, stretch_end, window + top, *cell_colours);
          if (at == stretch_end) break;
          top = static_cast<uint16_t>(first_top + (at - start));
        }
        // One cell the long way: a control ends the run, a mix met for the
        // first time is settled, a pixel past the window's end wraps.
        uint32_t cell = cell_colours->word(*at);
        if (cell & CellColours::kNotAGlyph) break;
        if (cell & CellColours::kUnmixed) {
          ansi::put_back(v);  // the shade step reads the colours from the view
          const CellPixels pixels = settled_pixels(v.colours & ansi::kPairBits, *at);
          cell = static_cast<uint32_t>(pixels.top) | static_cast<uint32_t>(pixels.bottom) << 8;
        }
        window[top] = static_cast<uint8_t>(cell);
        window[static_cast<uint16_t>(top + kRowBytes)] = static_cast<uint8_t>(cell >> 8);
        ++at;
      }
    } else {
      // No pixel is written, but a mix still unsettled takes its entry, as
      // in plot; a settled one is passed over like any other glyph.
      while (at != stretch_end) {
        const uint32_t cell = cell_colours->word(*at);
        if (cell & CellColours::kNotAGlyph) break;
        if (cell & CellColours::kUnmixed) {
          ansi::put_back(v);  // the shade step reads the colours from the view
          settled_pixels(v.colours & ansi::kPairBits, *at);
        }
        ++at;
      }
    }
    v.pixelx = wrap16(v.pixelx + static_cast<int>(at - start));
    if (v.pixelx > last) ansi::detail::line_feed(v);  // past the row's last cell
  }
  ansi::put_back(v);
  return static_cast<int>(at - text);
}

// Bytes none of whose key tests would look at the terminal. Plain text is
// drawn at once; everything else goes through the interpreter, a sequence
// at a time, and the cell it marks, if any, is drawn.
void draw_text(const uint8_t* text, int count) {
  for (int i = 0; i < count;) {
    if (ansi::in_plain_text()) {
      i += draw_plain_text(text + i, count - i);
      if (i == count) return;
    }
    i += ansi::interpret_controls(text + i, count - i);
    if (view.show == 0) continue;
    plot(text[i - 1]);
    ansi::cell_drawn();
  }
}

// How many of the chunk's `count` bytes come before the first whose key
// test finds a key waiting: the tests of all of them, made before any is
// drawn. The tests that only count down are made a stretch at a time.
int bytes_before_a_key(int count) {
  int tested = 0;
  while (tested < count) {
    int quiet = keyboard::quiet_key_tests(count - tested);
    if (quiet == 0) {  // this byte's test looks at the terminal
      if (keyboard::key_waiting()) break;
      quiet = 1;
    }
    tested += quiet;
  }
  return tested;
}

// Feeds the text to the interpreter and draws what it marks, until the text
// ends or a key is waiting. The key stays queued. The keyboard is tested
// before every byte, a chunk's bytes before the chunk is drawn: a chunk
// takes a fraction of a millisecond, and its bytes go to the drawing in one
// piece, never cut where a test looked at the terminal (a sequence cut so
// would be read a byte at a time).
void draw(dos::Stream* fp) {
  for (;;) {
    const int got = dos::read_bytes(fp, state.chunk, kChunkBytes);
    if (got == 0) return;  // the end of the text, or a read error
    const int drawn = bytes_before_a_key(got);
    draw_text(state.chunk, drawn);
    if (drawn < got) return;
    // Once a chunk, far more often than the screen is refreshed.
    platform::vga::pixels_changed();
  }
}

}  // namespace

int show_vga(const char* fname) {
  ansi::start_view();
  make_colour_pairs();
  // Keys typed before the view began are not meant to stop it. They are
  // dropped before the screen changes: the PC switched modes in no time,
  // but a terminal shows the switch while the program goes on, and a key
  // pressed once the view is seen must count.
  while (keyboard::key_waiting()) keyboard::take_key();
  SetVideoMode(kMode13h);
  SetupPalette();

  dos::Stream* fp = dos::open(fname, "r");
  if (fp == nullptr) {
    // Written to the text screen, which mode 13h does not show: the user
    // sees a black screen until a key brings the menu back.
    platform::console::put_text("Error opening ansi");
  } else {
    draw(fp);
  }
  SetupPalette();
  // The key that stopped the drawing is taken here, so one press both
  // stops it and ends the view; after the whole file the picture stays
  // until the next key.
  keyboard::take_key();
  SetVideoMode(kMode3);
  if (fp != nullptr) dos::close(fp);
  return 0;
}

}  // namespace vga
