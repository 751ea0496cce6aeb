#pragma once
// The three full text screens the program carries, each a text screen image
// of 4000 bytes: 25 rows of 80 cells, a code page 437 character then its
// attribute. Drawn in the .screen files beside this header and compiled into
// the program at build time.

#include <cstdint>

namespace shell {

// The title screen: logo, credit, the list box and the menu's footer labels.
// It stays on the screen behind the banner, the scan and the menu.
extern const uint8_t HEADER[4000];

// The help screen shown on F1: the menu's keys and the external viewer's.
extern const uint8_t HELP[4000];

// The note screen behind F4 to F12, which the help screen keeps quiet about.
extern const uint8_t HIDDEN[4000];

}  // namespace shell
