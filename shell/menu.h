#pragma once
// The program's entry, start-up and menu.

#include <cstdint>

namespace shell {

// The whole program: title, banner and colour store, the scan, the menu
// until Esc, and the orderly exit.
void main();

// The start-up banner and the loading of the colour store.
void init();

// The ten list rows for the window that starts at entry `ansitop`, entry
// `ansion` highlighted.
void disp_ansis(int16_t ansitop, int16_t ansion);

void reset_menu();

// The menu's state, readable by tests.
// The values of `res`, the resolution F2 switches between.
inline constexpr int16_t kResAnsi = 1;  // files go to the viewer SB
inline constexpr int16_t kResXga = 2;   // files are drawn as the miniature

struct Menu {
  int16_t ansion;   // index of the selected entry
  int16_t ansitop;  // index of the entry in the first list row
  int16_t speed;    // 0-99, handed to SB
  int16_t res;      // kResAnsi or kResXga
  char mode[6];     // "SHOW" or "READ", handed to SB
  uint8_t ch;       // the key code read last
  char junk[100];   // speed as decimal text for SB
};
const Menu& menu();

}  // namespace shell
