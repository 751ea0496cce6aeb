#include "vga/show_vga.h"

#include "ansi/ansi.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/keyboard.h"
#include "vga/shade.h"
#include "vga/vga_output.h"

namespace vga {
namespace {

namespace dos = platform::dos;
namespace keyboard = platform::keyboard;
using ansi::view;

constexpr int16_t kLastCell = 79;      // of a miniature column, from its left edge
constexpr int16_t kLastRow = 98;       // 99 rows of two pixels fill 198 of the 200
constexpr int16_t kColumnStride = 88;  // 80 cells and a gap of 8 pixels
// PutPixel knows the 200 pixel rows only, which cells of rows 0-99 take.
constexpr int16_t kLastDrawableRow = 99;

// The file's text is read a chunk at a time; the interpreter and the key
// test still see it one byte at a time.
constexpr int kChunkBytes = 64 * 1024;

struct {
  uint8_t chunk[kChunkBytes];
} state;

int16_t wrap16(int value) { return static_cast<int16_t>(value); }

// Code page 437 codes that are not drawn as glyphs.
constexpr uint8_t kSpace = 32;
constexpr uint8_t kLightShade = 176, kMediumShade = 177, kDarkShade = 178;
constexpr uint8_t kFullBlock = 219, kLowerHalf = 220, kLeftHalf = 221, kRightHalf = 222,
                  kUpperHalf = 223;

// One cell of the miniature at the cursor. A glyph is too small to show, so
// every character that is not a block or a shade stands for a letter: the
// background above, the ink below, the way a line of text looks from afar.
void plot(uint8_t code) {
  const int16_t fg = view.color;
  const int16_t bg = view.bcolor;
  switch (code) {
    case kSpace: full(bg); break;
    case kFullBlock: full(fg); break;
    case kUpperHalf: half(fg, bg); break;
    case kLowerHalf: half(bg, fg); break;
    case kDarkShade: full(shade(kDarkShadeSlot)); break;
    case kMediumShade:
    case kLeftHalf:   // half-width blocks fill half the cell: seen from afar,
    case kRightHalf:  // the even mix
      full(shade(kMediumShadeSlot));
      break;
    case kLightShade: full(shade(kLightShadeSlot)); break;
    default: half(bg, fg); break;
  }
}

// After each drawn cell: one cell on, to the next row after the 80th, to
// the next miniature column after the 99th row.
void advance_cursor() {
  view.pixelx = wrap16(view.pixelx + 1);
  if (view.pixelx <= wrap16(view.xmin + kLastCell)) return;
  view.pixely = wrap16(view.pixely + 1);
  if (view.pixely > kLastRow) {
    view.pixely = 0;
    view.xmin = wrap16(view.xmin + kColumnStride);
  }
  view.pixelx = view.xmin;
}

// Feeds the text to the interpreter and draws what it marks, until the text
// ends or a key is waiting. The key stays queued.
void draw(dos::Stream* fp) {
  for (;;) {
    const int got = dos::read_bytes(fp, state.chunk, kChunkBytes);
    if (got == 0) return;  // the end of the text, or a read error
    for (int i = 0; i < got; ++i) {
      if (keyboard::key_waiting()) return;
      const uint8_t c = state.chunk[i];
      ansi::vga_ansiout(static_cast<int16_t>(static_cast<int8_t>(c)));
      if (view.show == 0) continue;
      // A cursor sent above the first row or below the last has no pixel
      // row to draw on: such cells are skipped, and the cursor still moves.
      if (view.pixely >= 0 && view.pixely <= kLastDrawableRow) plot(c);
      advance_cursor();
      view.show = 0;
    }
  }
}

}  // namespace

int show_vga(const char* fname) {
  view.pixelx = 0;
  view.pixely = 0;
  view.show = 0;
  view.xmin = 0;
  view.color = 7;
  view.bcolor = 0;
  view.high = 0;
  SetVideoMode(kMode13h);
  SetupPalette();
  // Keys typed before the view began are not meant to stop it.
  while (keyboard::key_waiting()) keyboard::take_key();
  view.color = 7;
  view.bcolor = 0;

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
