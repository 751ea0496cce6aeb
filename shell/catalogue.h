#pragma once
// The catalogue: the plain files of the current folder with the title and
// author of each one's SAUCE record, built once at start-up.

#include <cstdint>
#include <string>

#include "pc/code_page.h"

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

// The scan keeps a record of every file it finds, as many as DOS's search
// counts (its place is a 16-bit number); the catalogue lists 200 of them
// at a time.
inline constexpr int kMostFiles = INT16_MAX;

struct Catalogue {
  A ANSi[kCatalogueCapacity];
  int16_t ansisindir;  // records filled
};

// Filled by load_ansis with the first 200 files found, and by
// list_files_from with another 200 of them; read-only in between.
extern Catalogue catalogue;

// Scans the current folder twice, counting and then recording every file,
// with a progress bar in the list box; the catalogue then lists the first
// 200. Ends the program with "error" and exit status 1 when a file it found
// cannot be opened.
void load_ansis();

// How many files the scan found, and the place among them (0-based) of the
// catalogue's first record.
int16_t files_found();
int16_t first_listed();

// The catalogue lists the files found from the `first`th on, up to 200 of
// them: a `first` that is a multiple of 200 and below files_found().
// Anything else leaves the catalogue as it is.
void list_files_from(int16_t first);

// Which of the files the catalogue lists, such as "Files 201-260 of 260".
std::string files_listed_text();

void reset_catalogue();

}  // namespace shell
