/*
 * Turns a text cell into colour numbers and those numbers into terminal escape text: cell_colours
 * chooses between a cell's exact colours and its attribute, and append_sgr writes the result. A
 * number has meaning only in the ColourForm that made it, so both calls need the same form. The
 * state kept between calls is a per-thread table of earlier palette searches.
 */
#include "render/terminal_colours.h"

#include <array>

#include "pc/ansi_colours.h"
#include "render/palette_256.h"
#include "pc/text_colours.h"
#include "render/vga_frame.h"

namespace platform {
namespace {

int rgb_number(Rgb8 c) { return (c.red << 16) | (c.green << 8) | c.blue; }

void append_number(std::string& out, int value) { out += std::to_string(value); }

void append_colour(std::string& out, ColourForm form, int number, bool ink) {
  switch (form) {
    case ColourForm::None: return;
    case ColourForm::Sixteen:
      if (ink) {
        // Ink 12 gives "1;34"; as paper it gives "104", since bold affects only the ink.
        out += number & 8 ? "1;3" : "3";
      } else {
        out += number & 8 ? "10" : "4";
      }
      append_number(out, number & 7);
      return;
    case ColourForm::Palette256:
      out += ink ? "38;5;" : "48;5;";
      append_number(out, number);
      return;
    case ColourForm::Direct:
      out += ink ? "38;2;" : "48;2;";
      append_number(out, (number >> 16) & 0xFF);
      out += ';';
      append_number(out, (number >> 8) & 0xFF);
      out += ';';
      append_number(out, number & 0xFF);
      return;
  }
}

}  // namespace

int text_colour_number(ColourForm form, int text_colour) {
  switch (form) {
    case ColourForm::None: return 0;
    // PC and ANSI numbering differ by exchanging the red and blue bits, which undoes itself, so
    // the table serves this direction too: 9 becomes 12.
    case ColourForm::Sixteen: return kAnsiToTextColour[static_cast<size_t>(text_colour & 7)] | (text_colour & 8);
    case ColourForm::Palette256: return kTextColoursIn256[static_cast<size_t>(text_colour & 15)];
    case ColourForm::Direct: return rgb_number(to_rgb8(kTextColours[static_cast<size_t>(text_colour & 15)]));
  }
  return 0;
}

// The nearest entries of colours asked for before, by a hash of the
// colour: a page of 24-bit colours asks for a few hundred over and over,
// and each search is some 40 distances.
static int nearest_of_256_remembered(Rgb8 colour) {
  static thread_local std::array<uint32_t, 4096> keys{};
  static thread_local std::array<uint8_t, 4096> entries{};
  const uint32_t rgb = static_cast<uint32_t>(rgb_number(colour));
  // The shift keeps the product's top 12 bits, 0 to 4095, so it must change with the table size.
  const size_t slot = (rgb * 2654435761u) >> 20;
  // Bit 24 marks a filled slot; without it black would match an empty key and return 0 instead of
  // 16. A colliding colour simply replaces the older one.
  if (keys[slot] != (rgb | 0x1000000u)) {
    keys[slot] = rgb | 0x1000000u;
    entries[slot] = static_cast<uint8_t>(nearest_of_256(colour));
  }
  return entries[slot];
}

int exact_colour_number(ColourForm form, Rgb8 colour) {
  switch (form) {
    case ColourForm::Palette256: return nearest_of_256_remembered(colour);
    case ColourForm::Direct: return rgb_number(colour);
    case ColourForm::None:
    case ColourForm::Sixteen: break;
  }
  return -1;
}

CellColours cell_colours(ColourForm form, const ShownCell& cell, bool blinks) {
  CellColours colours;
  colours.blink = blinks && (cell.attribute & 0x80) != 0;
  if (cell.exact && (form == ColourForm::Palette256 || form == ColourForm::Direct)) {
    // The file's own colours: brightness needs no bold.
    colours.exact = true;
    colours.ink = exact_colour_number(form, cell.ink);
    colours.paper = exact_colour_number(form, cell.paper);
    return colours;
  }
  colours.ink = text_colour_number(form, cell.attribute & 0x0F);
  // Attribute 0x9E gives paper 1 when bit 7 blinks, paper 9 when it does not.
  colours.paper = text_colour_number(form, (cell.attribute >> 4) & (blinks ? 0x07 : 0x0F));
  return colours;
}

void append_sgr(std::string& out, ColourForm form, const CellColours& colours) {
  if (form == ColourForm::None) return;
  // The reset clears bold and blink left by an earlier cell, which new colours alone would not.
  out += "\x1B[0;";
  if (colours.blink) out += "5;";
  append_colour(out, form, colours.ink, true);
  out += ';';
  append_colour(out, form, colours.paper, false);
  out += 'm';
}

}  // namespace platform
