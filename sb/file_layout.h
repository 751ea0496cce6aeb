#pragma once
// An art file onto SB's page: its SAUCE record and comments first, then its
// format told as the "Art formats" of the README say. ANSI goes a chunk at
// a time through the interpreter, until the file's end, its first byte 26,
// the start of its SAUCE trailer or the row limit; every other format is
// decoded whole and its picture becomes the page at once. The
// viewer lays it out as it shows it (all at once for READ, a tick at a time
// for SHOW); daskview-shot's picture of the text takes the same page, laid
// out by the same reading.

#include <string>

#include "formats/sauce.h"
#include "pc/code_page.h"
#include "formats/art_picture.h"

namespace platform::dos {
struct Stream;
}

namespace sb {

// Opens `file` (a DOS name or a real name), reads its SAUCE record and
// comments, and starts on its text on an empty page. A file that cannot be
// opened ends the program with status 1, having said so on its standard
// output. With `opened`, the file opened already at its first byte, the
// layout reads that stream and opens nothing; it closes it as its own.
void start_file(const char* file, platform::dos::Stream* opened = nullptr);

// Lays out the file's next byte; false once everything is laid out.
bool lay_out_next_byte();
// Lays out up to `most` more bytes of the file, runs of them at a time;
// returns how many it took (none once everything is laid out).
long lay_out_bytes(long most);
void lay_out_rest();
bool file_laid_out();

// Done with reading; the page, the record and the comments stay.
void close_file();

// The whole of `file`, as READ lays it out: start_file, lay_out_rest and
// close_file.
void lay_out_file(const char* file);

// The record and comments of the file last started.
const sauce::Record& file_record();
const sauce::Comments& file_comments();

// The code page of the file's bytes, which its record's font name tells
// (437 without one): what each byte of the page, and of the record's
// texts, is as a character. Everything that shows the file's text as
// characters takes it from here.
platform::CodePage file_code_page();

// Whether the file was decoded as a format of its own rather than laid out
// as ANSI.
bool file_decoded();
// The decoded picture, which the page shows in text colours and code page
// 437; nothing for ANSI.
const formats::ArtPicture* file_picture();
// Whether bit 7 of an attribute brightens the background: for ANSI the
// last ESC [ ? 33 h or l laid out so far, else the SAUCE record's flag; the
// decoded picture's for the others.
bool file_ice_colours();
// What the decoder found missing in a file cut short, in one line; for
// ANSI, a record's width past the widest page; empty for a whole file.
const std::string& file_problem();

// No file open, no record, an empty page.
void reset_file_layout();

}  // namespace sb
