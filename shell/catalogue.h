#pragma once
// The catalogue: the plain files of the current folder with the title and
// author of each one's SAUCE record, built once at start-up.

#include <cstdint>

#include "platform/code_page.h"

namespace shell {

// One catalogue record. Every field is a NUL-ended byte string stored
// exactly as read from the file: the name in code page 437, the title and
// author in the code page the record's font names (`page`).
struct A {
  char filename[13];  // the DOS name, 8.3
  char name[21];      // SAUCE author; 20 blanks when the file has no record
  char desc[36];      // SAUCE title; 35 blanks when the file has no record
  platform::CodePage page;  // of the title and author; 437 without a record
};

inline constexpr int kCatalogueCapacity = 200;

struct Catalogue {
  A ANSi[kCatalogueCapacity];
  int16_t ansisindir;  // records filled
};

// Written only by load_ansis; read-only afterwards.
extern Catalogue catalogue;

// Scans the current folder twice, counting and then recording, with a
// progress bar in the list box. Ends the program with "error" and exit
// status 1 when a file it found cannot be opened.
void load_ansis();

void reset_catalogue();

}  // namespace shell
