#pragma once
// Names and texts from outside (file names, command-line words, SAUCE
// fields, what a decoder says about a file's bytes) as they may be written
// to the real terminal's byte stream or to a window title.

#include <string>
#include <string_view>

namespace platform {

// `text` with every byte that a terminal could obey written out as `\xNN`
// (two lower-case hex digits): the C0 controls 0x00-0x1F, DEL, the C1
// controls U+0080-U+009F in their UTF-8 form (both bytes), and every byte
// that is not part of well-formed UTF-8, so that a lone 0x9B, the 8-bit
// CSI, never reaches a terminal that reads 8-bit controls. Printable ASCII
// and well-formed UTF-8 (é, ß, CJK) stay as they are.
std::string visible_text(std::string_view text);

}  // namespace platform
