#pragma once
// DOS file services over the Linux folder the program was started in.

#include <cstdint>
#include <string>

namespace platform::dos {

// Forgets the directory snapshot and closes every open stream.
void reset();

// ---- Directory search -----------------------------------------------------

inline constexpr int kDosNameBytes = 13;  // 8 + "." + 3 + NUL

// The search block of find-first / find-next. `name` is the file's DOS name.
struct FindBlock {
  char name[kDosNameBytes] = {};
  int16_t next_index = 0;  // the search's own place
};

// Searches the current folder for `pattern`, which is "*.*": every name
// matches. Attribute mask 0 asks for plain files only: regular files (a
// symbolic link counts as the file it points to) whose names do not start
// with "."; never a directory, a FIFO, a socket or a device. Files come in
// the order of their real names (dos_names::listed_before), the same on
// every pass and for every copy of the folder; the DOS names are given in
// that order too. A pack browsed as the folder lists its members in the
// pack's own order. Returns true and fills `block` when there is a file.
bool find_first(const char* pattern, int attributes, FindBlock& block);
bool find_next(FindBlock& block);

// The name to give another program (SB) for the file that `name` opens
// here. That program lists the folder afresh and gives its own aliases: as
// long as they agree with this run's, the name itself; once the folder has
// changed under an alias, the file's real name as a path of the current
// folder ("./long name.ans"), which a program opens as it stands, or that
// path of a file that has gone, which then opens nothing.
std::string name_for_another_program(const char* name);

// The path on the disk that `name` (a DOS name, an alias or a real name)
// opens for reading: the real name of the folder's file, or `name` itself
// when it is no name of the folder (a path, a pack's member).
std::string real_path(const char* name);

// ---- Streams ----------------------------------------------------------------

// An open file, as fopen would give it. A handle kept after its stream is
// closed (or after reset) names nothing from then on: every call with it
// does what it does with a closed stream, also once another open has taken
// the closed stream's place.
struct Stream;

// Opens a file by its DOS name (any case, or its ~N alias) or by its real
// name. Modes: "r"/"rb" read, "w"/"wb" write; "b" opens raw, otherwise text
// mode: reads drop every byte 13 and end at the first byte 26. A file
// opened for writing is created under the name as written unless an
// existing file answers to that name; its new contents replace the old ones
// only when the stream is closed with every byte written, so a failed write
// leaves the previous file whole. Returns null when the file cannot be
// opened (missing, not a plain file, no permission). For writing that
// includes a name that is a symbolic link (reading follows it, writing
// never does) and a read-only file: one without its owner's write bit,
// whoever runs the program, root as well. Opening for writing also removes
// the folder's temporary files left by saves that never finished.
Stream* open(const char* name, const char* mode);

// The last open that failed, as one line for the user: the file's real
// path and the reason, such as "/art/LOCKED.ANS": Permission denied. The
// program itself goes by DOS's rule and only sees the null stream.
const std::string& last_open_failure();
// Its reason alone, such as Permission denied or not a plain file.
const std::string& last_open_reason();
// Whether that open named a member of a pack that could not be read from
// it (encrypted, refused, damaged): a file that is there, but whose
// contents cannot be had.
bool last_open_was_member();

// The next byte 0-255, or -1 at the end (or a read error).
int read_byte(Stream* stream);

// Up to `count` bytes at once, the same bytes that as many read_byte calls
// would give; returns how many, 0 at the end (or a read error).
int read_bytes(Stream* stream, uint8_t* buffer, int count);

// The line read: stores bytes as read (every value) until a line feed has
// been stored or `limit` bytes have been, then a NUL; `buffer` holds
// `limit` + 1 bytes. At the end of the file with no byte read the buffer is
// left as it was and the read fails (returns false).
bool read_line(Stream* stream, char* buffer, int limit);

// Seeks relative to the end. A place before the start of the file is
// accepted, and every read there finds the end of the file, as nothing can
// be read before a file's first byte.
void seek_from_end(Stream* stream, long offset);

// The file's length in bytes, as Borland's filelength gave it (-1 for a
// stream that is not open).
long file_length(Stream* stream);

// Formatted write ("%d", "%s" and the like); bytes go out untranslated.
void print(Stream* stream, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Keeps `stream`, open for reading, open through the resets that follow
// (every other stream closes at a reset), until it is closed: a program
// that opens the file it was asked for before it starts afresh reads the
// file from that one open.
void keep_through_reset(Stream* stream);

// Closes the stream. For a stream opened for writing this is where its
// contents take the file's place; returns false when they could not (an
// earlier write failed, or the disk is full), and the old file stays.
bool close(Stream* stream);

// Closes two streams opened for writing, files of one folder, as one pair:
// both files take their new contents or neither does (then both keep
// their old ones), and two programs doing so in the same folder do it one
// after the other, so the pair on the disk always comes from one save.
// Returns false, closing whichever of the two is open, when either is not
// a stream open for writing (its open failed), when either file's contents
// could not be written whole, or when either file cannot be replaced.
// Only a crash in the moment between the two renames, after all the
// writing and with the folder locked, leaves `first` new beside the old
// `second`: pass first the file whose new contents still agree with the
// other's old ones.
bool close_together(Stream* first, Stream* second);

}  // namespace platform::dos
