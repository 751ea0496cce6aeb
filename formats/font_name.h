#pragma once
// The font a SAUCE record's type name (TInfoS) names for a character file,
// as the drawing programs wrote it: "IBM VGA", "IBM EGA43", "IBM VGA 850",
// "Amiga Topaz 2+", ... It tells the font the picture was drawn in, and with
// it the text mode and so the monitor's lines.
//
// For SB, the window and daskview-shot alike: a file that carries a font
// of its own (XBin, ArtWorx, iCE Draw) is drawn in that; the others in the
// font named here, or the VGA's when the name is none of these.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fonts/rom_fonts.h"
#include "pc/code_page.h"
#include "render/text_picture.h"
#include "formats/sauce.h"

namespace sauce {

struct NamedFont {
  // The glyphs drawn for the name: the font itself, or the nearest we carry
  // where we carry no such font or page (`stands_in`): the VGA's for a
  // font we lack, 437's glyphs for a page nobody packages, a page's
  // 16-line font where it is carried in no other height.
  platform::RomFont drawn = platform::RomFont::Vga;
  bool stands_in = false;
  // The scan lines of the text mode the drawn font is shown in (400 for
  // the VGA's modes, 350 for the EGA's): what a 4:3 monitor stretched to
  // its height, for the aspect flag.
  int screen_lines = 400;
  // The code page the name asks for ("437" when it names none, "850",
  // "MIK", ...), and the one whose glyphs are drawn: 737, 850, 857, 865,
  // 866 and MIK are carried (fonts/rom_fonts.h), every other page is drawn
  // with 437's.
  std::string_view code_page = "437";
  platform::GlyphPage glyph_page = platform::GlyphPage::Cp437;
  // The characters a terminal shows the file's bytes as: the page named
  // (where iconv knows it, else 437's), Latin-1 for the Amiga's fonts.
  platform::CodePage characters = platform::CodePage::Cp437;
};

// The font `type_name` names, read in any case, with blanks and NULs at
// either end left out; nothing for a name that is none of the list's.
std::optional<NamedFont> font_named(std::string_view type_name);

// The font of the record's type name, as font_named reads it; nothing when
// there is no record.
std::optional<NamedFont> record_font(const Record& record);

// The page of the characters of a file with this record, as a terminal
// shows them: that of its font (NamedFont::characters), 437 without one.
platform::CodePage record_code_page(const Record& record);

// The name of the font drawn for `font`, as a record would name it:
// "IBM VGA", "IBM EGA 850", "IBM VGA 866".
std::string drawn_font_name(const NamedFont& font);

// What the programs say when the record's font is not the one drawn: ""
// when it is, when there is no record, or when the name is only blanks and
// control bytes (no name); else one line, `font "Amiga MicroKnight" is not
// carried: drawn in IBM VGA`, the name's control bytes made visible.
std::string font_fallback_note(const Record& record);

// The font a --font NAME asks for: a name a record may hold (read as
// font_named reads it), or one of ansilove's short names ("80x25",
// "80x50", "cp866", "topaz", "topaz+", "topaz500", "microknight",
// "terminus", ...); nothing for a name that is neither.
std::optional<NamedFont> font_option(std::string_view name);

// Every name font_option takes, the records' first (each IBM family alone
// and with each code page), then the short names: what --font list prints.
std::vector<std::string> font_option_names();

// What font_fallback_note says, for a font --font names, read as
// font_option reads it: "" when it is drawn as named or is no name.
std::string fallback_note_for(std::string_view name);

// Whether the font drawn is always 8 dots wide whatever the letter-spacing
// flag or --nine ask: the Amiga's, which had no 9-dot cells.
bool always_eight_dots(const NamedFont& font);

// The glyphs to draw a file in that carries no font of its own: those its
// record names (in the code page it names, where carried), else the VGA's.
platform::TextFont named_text_font(const Record& record);

}  // namespace sauce
