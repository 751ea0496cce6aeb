#pragma once
// SAUCE read from a file through the program's DOS file services: the last
// 128 bytes, and the comment block before them, handed to the pure parsing
// of sauce.h. The catalogue's scan and SB read a file's record this way.

#include "formats/sauce.h"
#include "pc/dos.h"

namespace sauce {

// The record in the last 128 bytes of `file` (opened raw). A file of fewer
// than 128 bytes has none: a seek before the file's start leaves nothing
// to read.
Record read_record(platform::dos::Stream* file);

// The comment block that `record` announces, from `file`.
void read_comments(platform::dos::Stream* file, const Record& record, Comments& comments);

}  // namespace sauce
