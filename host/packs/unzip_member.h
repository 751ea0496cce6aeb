#pragma once
// ZIP members stored by one of PKZIP 1's methods (Shrink, Implode), which
// libarchive does not unpack, read through Info-ZIP's unzip: started from
// its absolute path with an argument vector, never through a shell, its
// output read from a pipe into memory and cut off at the sizes the pack's
// central directory gives.
//
// unzip is never handed a member's name: it takes a name as a wildcard
// pattern, matched after its own translation of DOS's characters, so a
// name with "[", "\", or bytes beyond ASCII, or two members of one name,
// cannot be told apart by it. It is handed, in a file held in memory, a ZIP
// of the members wanted alone, each copied byte for byte under a name of
// digits, and unpacks the whole of it: each member is found by its place.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "host/packs/zip_directory.h"

namespace platform::packs {

// `bytes` bytes of the pack from `offset`, or fewer where it ends.
using ReadPack = std::function<std::vector<std::uint8_t>(std::uint64_t offset, std::uint64_t bytes)>;

// Unpacks `members`, entries of the pack's central directory, through one
// run of unzip, and hands each member's bytes to `take` with its place in
// `members`, in their order. False, with `problem` in a few words for the
// user, when unzip is missing or fails, gives other sizes than the
// directory's: the members taken before then stand.
bool unzip_members(std::span<const DirectoryEntry> members, const ReadPack& read_pack,
                   const std::function<void(std::size_t, std::vector<std::uint8_t>)>& take, std::string& problem);

// The ZIP unzip is handed for `members`: each local header and its data
// as the pack holds them, named by its place ("0", "1"...), without the
// data descriptor's flag, and a directory of them. Empty when a member's
// local header cannot be read.
std::vector<std::uint8_t> zip_of_members(std::span<const DirectoryEntry> members, const ReadPack& read_pack);

}  // namespace platform::packs
