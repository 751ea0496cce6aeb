#pragma once
// A file written whole or not at all: the bytes go to a hidden file beside
// it, which is renamed into its place only when every byte is on the disk.
// A full disk or a killed program never leaves half a file, nor takes away
// the one that was there.

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Writes `bytes` as the file `path`. Only a plain file is replaced, and it
// keeps its mode; a new file gets the mode any new file gets (0666 and the
// umask). Returns false and says why in `reason` (as strerror would,
// "Permission denied") when it cannot.
bool replace_file(const std::string& path, const std::vector<uint8_t>& bytes, std::string& reason);

}  // namespace platform
