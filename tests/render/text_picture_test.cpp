// The drawing of text cells as pixels, the one that the window's text mode
// and daskview-shot's pictures share: the font table compiled in at build
// time, the VGA's nine-dot cells, its colours, blinking and cursor.

#include "render/text_picture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "fonts/vga_font.h"

namespace {

using platform::CellWidth;
using platform::kVgaFont;
using platform::Rgb8;
using platform::TextLook;
using platform::TextPicture;

// Cells as draw_text takes them, from (code, attribute) pairs.
std::vector<uint8_t> cells_of(const std::vector<std::pair<uint8_t, uint8_t>>& pairs) {
  std::vector<uint8_t> cells;
  for (const auto& [code, attribute] : pairs) {
    cells.push_back(code);
    cells.push_back(attribute);
  }
  return cells;
}

bool font_dot(uint8_t code, int x, int line) { return (kVgaFont[code][static_cast<size_t>(line)] & (0x80 >> x)) != 0; }

// ---- The font table ----------------------------------------------------------------

// Glyphs whose shape is plain from the code page: a code that landed at the
// wrong index, or lines in the wrong order or bit order, shows here.
struct KnownGlyph {
  uint8_t code;
  const char* what;
  platform::Glyph lines;
};

const KnownGlyph kKnownGlyphs[] = {
    {0, "blank", {}},
    {32, "space", {}},
    {255, "no-break space", {}},
    {219, "full block", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
    {221, "left half block", {0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0}},
    {222, "right half block", {0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F}},
    {220, "lower half block, the VGA's nine lines", {0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
    {223, "upper half block, seven lines", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {179, "vertical line", {0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18}},
    {196, "horizontal line", {0, 0, 0, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0}},
    {'A', "capital A", {0, 0, 0x10, 0x38, 0x6C, 0xC6, 0xC6, 0xFE, 0xC6, 0xC6, 0xC6, 0xC6, 0, 0, 0, 0}},
};

TEST(VgaFont, GlyphsStandAtTheirCodes) {
  for (const KnownGlyph& g : kKnownGlyphs) EXPECT_EQ(kVgaFont[g.code], g.lines) << int(g.code) << " " << g.what;
}

TEST(VgaFont, EveryCodeButTheBlanksHasDots) {
  for (int code = 0; code < 256; ++code) {
    bool inked = false;
    for (const uint8_t line : kVgaFont[static_cast<size_t>(code)]) inked = inked || line != 0;
    EXPECT_EQ(inked, code != 0 && code != 32 && code != 255) << code;
  }
}

// ---- Glyphs and cell widths ----------------------------------------------------------

// All 256 codes in one row, yellow on blue, in both cell widths: every dot
// of the first eight columns from the font, and the ninth as the VGA made it.
TEST(DrawText, EveryGlyphDotByDotInBothCellWidths) {
  std::vector<std::pair<uint8_t, uint8_t>> pairs;
  for (int code = 0; code < 256; ++code) pairs.emplace_back(static_cast<uint8_t>(code), 0x1E);
  const std::vector<uint8_t> cells = cells_of(pairs);
  for (const CellWidth width : {CellWidth::Eight, CellWidth::Nine}) {
    const int w = static_cast<int>(width);
    TextLook look;
    look.cell_width = width;
    TextPicture picture;
    platform::draw_text(cells, 256, 1, look, picture);
    ASSERT_EQ(picture.width, 256 * w);
    ASSERT_EQ(picture.height, 16);
    ASSERT_EQ(picture.pixels.size(), static_cast<size_t>(256 * w * 16));
    int wrong = 0;
    for (int code = 0; code < 256; ++code)
      for (int line = 0; line < 16; ++line) {
        for (int x = 0; x < 8; ++x) {
          const int expected = font_dot(static_cast<uint8_t>(code), x, line) ? 14 : 1;
          if (picture.at(code * w + x, line) != expected && ++wrong < 5)
            ADD_FAILURE() << "code " << code << " dot " << x << " line " << line << " width " << w;
        }
        if (w == 9) {
          const bool repeats = code >= 192 && code <= 223 && font_dot(static_cast<uint8_t>(code), 7, line);
          if (picture.at(code * 9 + 8, line) != (repeats ? 14 : 1) && ++wrong < 5)
            ADD_FAILURE() << "code " << code << " ninth column, line " << line;
        }
      }
    EXPECT_EQ(wrong, 0) << "width " << w;
  }
}

// The rule at its edges and against glyphs outside the range whose eighth
// column has ink: only 192 to 223 carry it on into the ninth.
TEST(DrawText, NinthColumnRepeatsTheEighthFor192To223Only) {
  struct Case {
    uint8_t code;
    int line;
    bool eighth_inked, ninth_inked;
  };
  const Case cases[] = {
      {196, 7, true, true},     // ─ runs on into the next cell
      {196, 6, false, false},   // but only on its line
      {192, 7, true, true},     // └, the first of the range
      {223, 0, true, true},     // ▀, the last
      {219, 15, true, true},    // █
      {178, 0, true, false},    // ▓, a shade, stays apart
      {'M', 5, true, false},    // letters never
      {'_', 13, true, false},   // nor the underscore
  };
  for (const Case& c : cases) {
    ASSERT_EQ(font_dot(c.code, 7, c.line), c.eighth_inked) << int(c.code) << ": the case assumes the font";
    TextPicture picture;
    const std::vector<uint8_t> cells = cells_of({{c.code, 0x4F}});
    platform::draw_text(cells, 1, 1, TextLook{}, picture);
    EXPECT_EQ(picture.at(7, c.line), c.eighth_inked ? 15 : 4) << int(c.code) << " line " << c.line;
    EXPECT_EQ(picture.at(8, c.line), c.ninth_inked ? 15 : 4) << int(c.code) << " line " << c.line;
  }
}

// ---- Colours, blinking, iCE --------------------------------------------------------------

TEST(TextPalette, TheVgaTextColours) {
  const auto palette = platform::text_palette();
  EXPECT_EQ(palette[0], (Rgb8{0, 0, 0}));
  EXPECT_EQ(palette[1], (Rgb8{0, 0, 170}));
  EXPECT_EQ(palette[6], (Rgb8{170, 85, 0}));  // brown, not dark yellow
  EXPECT_EQ(palette[7], (Rgb8{170, 170, 170}));
  EXPECT_EQ(palette[8], (Rgb8{85, 85, 85}));
  EXPECT_EQ(palette[12], (Rgb8{255, 85, 85}));
  EXPECT_EQ(palette[15], (Rgb8{255, 255, 255}));
}

// Code 219 (every dot ink) and code 32 (none) side by side, so the cell's
// foreground and background each show on their own.
struct BlinkCase {
  const char* name;
  uint8_t attribute;
  bool attribute_blinks, blink_on;
  int ink, paper;  // colour numbers that the block and the blank show
};

const BlinkCase kBlinkCases[] = {
    {"PlainCellBlinkOn", 0x1E, true, true, 14, 1},
    {"PlainCellBlinkOff", 0x1E, true, false, 14, 1},
    {"BlinkingCellShowsItsCharacter", 0x9E, true, true, 14, 1},
    {"BlinkingCellShowsOnlyItsBackground", 0x9E, true, false, 1, 1},
    {"BlinkingBlackOnWhite", 0xF0, true, false, 7, 7},
    {"IceBrightBackground", 0x9E, false, true, 14, 9},
    {"IceIgnoresThePhase", 0x9E, false, false, 14, 9},
    {"IceWhiteBackground", 0xF0, false, false, 0, 15},
    {"IceLowBackgroundsAsThey", 0x70, false, true, 0, 7},
};

void PrintTo(const BlinkCase& c, std::ostream* os) { *os << c.name; }

class Blink : public ::testing::TestWithParam<BlinkCase> {};

// In 8-dot cells as in 9-dot ones, which are drawn apart.
TEST_P(Blink, ShowsTheColoursOfThePhase) {
  const BlinkCase& c = GetParam();
  for (const CellWidth cell_width : {CellWidth::Eight, CellWidth::Nine}) {
    TextLook look;
    look.cell_width = cell_width;
    look.attribute_blinks = c.attribute_blinks;
    look.blink_on = c.blink_on;
    TextPicture picture;
    const std::vector<uint8_t> cells = cells_of({{219, c.attribute}, {32, c.attribute}});
    platform::draw_text(cells, 2, 1, look, picture);
    const int width = static_cast<int>(cell_width);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < width; ++x) {
        ASSERT_EQ(picture.at(x, y), c.ink) << width << " dots: block at " << x << ", " << y;
        ASSERT_EQ(picture.at(width + x, y), c.paper) << width << " dots: blank at " << x << ", " << y;
      }
  }
}

INSTANTIATE_TEST_SUITE_P(Attributes, Blink, ::testing::ValuesIn(kBlinkCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// ---- The cursor ------------------------------------------------------------------------

// A 3 x 2 field of letters: the cursor changes its own cell's two bottom
// lines to the cell's foreground, the ninth column too, and nothing else.
TEST(DrawText, CursorTakesTheBottomTwoLinesOfItsCell) {
  std::vector<std::pair<uint8_t, uint8_t>> pairs;
  for (int i = 0; i < 6; ++i) pairs.emplace_back(static_cast<uint8_t>('a' + i), static_cast<uint8_t>(0x20 + i + 9));
  const std::vector<uint8_t> cells = cells_of(pairs);
  TextLook look;
  TextPicture without, with;
  platform::draw_text(cells, 3, 2, look, without);
  look.cursor_shown = true;
  look.cursor_col0 = 2;
  look.cursor_row0 = 1;
  platform::draw_text(cells, 3, 2, look, with);
  const int cursor_fg = 5 + 9;  // the sixth cell's foreground
  for (int y = 0; y < without.height; ++y)
    for (int x = 0; x < without.width; ++x) {
      const bool in_cursor = x >= 18 && y >= 16 + 14;
      EXPECT_EQ(with.at(x, y), in_cursor ? cursor_fg : without.at(x, y)) << x << ", " << y;
    }
}

// On a blinking cell in its off phase the cursor still shows.
TEST(DrawText, CursorShowsOverAHiddenBlinkingCell) {
  TextLook look;
  look.blink_on = false;
  look.cursor_shown = true;
  TextPicture picture;
  const std::vector<uint8_t> cells = cells_of({{'X', 0x8C}});
  platform::draw_text(cells, 1, 1, look, picture);
  for (int x = 0; x < 9; ++x) {
    EXPECT_EQ(picture.at(x, 4), 0) << x;  // the letter is hidden
    EXPECT_EQ(picture.at(x, 14), 12) << x;
    EXPECT_EQ(picture.at(x, 15), 12) << x;
  }
}

// ---- The machine's screen -------------------------------------------------------------

struct ScreenCase {
  const char* name;
  bool cursor_visible, cursor_on;
  bool attribute_blinks, blink_on;
  bool expect_cursor;
  int expect_ink;  // of the blinking block at the top left
};

const ScreenCase kScreenCases[] = {
    {"CursorShownInItsOnPhase", true, true, true, true, true, 10},
    {"CursorOffPhase", true, false, true, true, false, 10},
    {"CursorHiddenByTheProgram", false, true, true, true, false, 10},
    {"BlinkOffPhase", true, true, true, false, true, 2},
    {"IceColoursOnTheMachine", true, true, false, false, true, 10},
};

void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

class Screen : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(Screen, FollowsTheMachine) {
  const ScreenCase& c = GetParam();
  auto machine = std::make_unique<platform::Machine>();
  for (int i = 0; i < platform::kTextCols * platform::kTextRows; ++i) {
    machine->text[static_cast<size_t>(2 * i)] = ' ';
    machine->text[static_cast<size_t>(2 * i + 1)] = 0x07;
  }
  machine->text[0] = 219;
  machine->text[1] = 0xAA;  // light green on green, blinking
  machine->cursor_col0 = 79;
  machine->cursor_row0 = 24;
  machine->cursor_visible = c.cursor_visible;
  machine->attribute_blinks = c.attribute_blinks;

  const auto colour = [](int number) { return platform::text_palette()[static_cast<size_t>(number)]; };
  for (const bool nine : {false, true}) {
    machine->nine_dot_cells = nine;
    const int w = nine ? 9 : 8;
    platform::RgbPicture picture;
    platform::draw_text_screen(*machine, c.blink_on, c.cursor_on, picture);
    ASSERT_EQ(picture.width, 80 * w);
    ASSERT_EQ(picture.height, 400);
    EXPECT_EQ(picture.at(0, 0), colour(c.expect_ink));
    EXPECT_EQ(picture.at(w, 0), colour(0));  // the blank next to it
    EXPECT_EQ(picture.at(79 * w, 399), colour(c.expect_cursor ? 7 : 0));
    EXPECT_EQ(picture.at(80 * w - 1, 398), colour(c.expect_cursor ? 7 : 0));
    EXPECT_EQ(picture.at(79 * w, 397), colour(0));
  }
}

INSTANTIATE_TEST_SUITE_P(Machine, Screen, ::testing::ValuesIn(kScreenCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(TextScreen, ExactCellsAndALoadedFontAreDrawnAsTheyAre) {
  auto machine = std::make_unique<platform::Machine>();
  machine->text_cols = 100;
  for (size_t i = 0; i < 100 * 25; ++i) {
    machine->text[2 * i] = 'A';
    machine->text[2 * i + 1] = 0x1E;  // yellow on blue
  }
  // A 6-line font of 512 glyphs: glyph g's line n is g's low byte on even
  // lines and its high bit pattern on odd ones, so every glyph differs.
  machine->font.loaded = true;
  machine->font.height = 6;
  machine->font.glyphs = 512;
  for (int g = 0; g < 512; ++g)
    for (int line = 0; line < 6; ++line)
      machine->font.lines[static_cast<size_t>(g * 6 + line)] =
          static_cast<uint8_t>(line % 2 == 0 ? g & 0xFF : (g >> 8) != 0 ? 0xF0 : 0x0F);
  machine->nine_dot_cells = false;
  const platform::Rgb8 ink{1, 2, 3}, paper{250, 251, 252};
  const int exact_col0 = 99, exact_row0 = 24;  // the last cell: the stride must be the mode's
  machine->any_exact = true;
  machine->exact[static_cast<size_t>(exact_row0 * 100 + exact_col0)] = {300, ink, paper, true};
  machine->cursor_visible = false;

  platform::RgbPicture picture;
  platform::draw_text_screen(*machine, true, true, picture);
  ASSERT_EQ(picture.width, 800);
  ASSERT_EQ(picture.height, 150);
  const auto palette = platform::text_palette();
  const auto dot = [](int glyph, int line, int x) {
    const int byte = line % 2 == 0 ? glyph & 0xFF : (glyph >> 8) != 0 ? 0xF0 : 0x0F;
    return (byte & (0x80 >> x)) != 0;
  };
  for (int line = 0; line < 6; ++line)
    for (int x = 0; x < 8; ++x) {
      EXPECT_EQ(picture.at(x, line), dot('A', line, x) ? palette[14] : palette[1]) << "plain, " << x << ", " << line;
      EXPECT_EQ(picture.at(exact_col0 * 8 + x, exact_row0 * 6 + line), dot(300, line, x) ? ink : paper)
          << "exact, " << x << ", " << line;
    }
}

TEST(DrawText, RefusesFewerCellsThanItIsToDraw) {
  TextPicture picture;
  const std::vector<uint8_t> cells(2 * 79);
  EXPECT_THROW(platform::draw_text(cells, 80, 1, TextLook{}, picture), std::invalid_argument);
}

}  // namespace
