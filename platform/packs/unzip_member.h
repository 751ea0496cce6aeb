#pragma once
// A ZIP member stored by one of PKZIP 1's methods (Shrink, Implode), which
// libarchive does not unpack, read through Info-ZIP's unzip: started from
// its absolute path with an argument vector, never through a shell, its
// output read from a pipe into memory and cut off at the member bound.

#include <cstdint>
#include <string>
#include <vector>

namespace platform::packs {

// Reads member `name` (UTF-8, as the listing gives it) of the ZIP file at
// `pack_path` into `bytes`. `size` is the member's size by the pack's
// header: unzip's output must come to exactly that. False, with
// `problem`, when unzip is missing, fails, or gives anything else.
bool unzip_member(const std::string& pack_path, const std::string& name, std::uint64_t size,
                  std::vector<std::uint8_t>& bytes, std::string& problem);

// The pattern unzip matches `name` by: its own wildcards ("*", "?", "[")
// and a leading "-" each held in brackets, so that they match themselves
// and nothing is read as an option; every run of bytes beyond ASCII
// becomes "*", since unzip matches names after its own translation of
// DOS's characters.
std::string unzip_pattern(const std::string& name);

}  // namespace platform::packs
