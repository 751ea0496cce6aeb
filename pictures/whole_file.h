#pragma once
// A file written whole or not at all: the bytes go to a hidden file beside
// it, which is renamed into its place only when every byte is written. A
// full disk or a killed program never leaves half a file, nor takes away
// the one that was there.

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Whether the bytes are put on the disk (the file, and the folder that
// names it) before the rename. Only a flushed file is sure to be whole
// after the machine itself goes down; the flush is two fsync calls, which
// cost a millisecond or two and, on a busy disk, far more. A file that
// can be made again does without.
enum class Flush { kToDisk, kNone };

// Writes `bytes` as the file `path`. Only a plain file is replaced, and it
// keeps its mode; a new file gets the mode any new file gets (0666 and the
// umask). Returns false and says why in `reason` (as strerror would,
// "Permission denied") when it cannot.
bool replace_file(const std::string& path, const std::vector<uint8_t>& bytes, Flush flush, std::string& reason);

}  // namespace platform
