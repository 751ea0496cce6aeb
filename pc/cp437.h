#pragma once
// Code page 437, the character set of the PC's text screen, as Unicode.

#include <cstdint>

namespace platform::cp437 {

// The glyph the VGA's character generator draws for a code. Codes 1 to 31
// and 127 are the graphic symbols the text screen shows for them (smileys,
// card suits, arrows, the house), never control characters; 0 is a blank.
char32_t to_unicode(uint8_t code);

// The code whose glyph is `ch`, or -1 when the PC has no such glyph.
int from_unicode(char32_t ch);

}  // namespace platform::cp437
