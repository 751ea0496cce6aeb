#pragma once
// A pack as the DOS file services' folder: while a pack is browsed, the
// directory search lists its members (by DOS names and 8.3 aliases made
// from their own names, as for a folder's files) and opening one of those
// names reads the member into memory. Everything else (the colour files
// above all) stays in the folder on the disk that holds the pack.
//
// A member is also named from anywhere as PACK:MEMBER (the pack's path, a
// colon, the member's address), and a member of a pack inside a pack as
// PACK:INNER:MEMBER, one level deep: what SB and daskview-shot are given.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/packs/pack.h"

namespace platform::packs {

// Starts browsing the pack `path` (a file of the current folder) in place
// of the folder. `folder_names` are the names that keep meaning the
// folder's own files, whatever the pack holds (a member of such a name
// gets an alias). False, with `reason`, when `path` is no pack (`reason`
// then empty) or cannot be read.
bool browse(const std::string& path, std::span<const std::string_view> folder_names, std::string& reason);

// The pack browsed, or null when the folder is.
Pack* browsed();

struct ListedMember {
  std::string address;   // the member's address in the pack
  std::string dos_name;  // the name the search gives it
};
// The members the search lists, in the pack's order.
const std::vector<ListedMember>& listed_members();

// What a name opened for reading turned out to be.
enum class Lookup {
  NotAMember,  // a file of the folder, as ever
  Read,        // the member's bytes are in `bytes`
  Failed,      // a member that cannot be read, `problem` says why
};
// Reads the member `name` stands for: a DOS name the search gave, or an
// address, in the pack browsed; PACK:MEMBER anywhere. A name that is a
// file of the folder is never a member.
Lookup read_member(std::string_view name, std::vector<std::uint8_t>& bytes, std::string& problem);

// How another program (SB) is to name the member that `dos_name` stands
// for in the pack browsed: "./PACK:ADDRESS". Empty when it stands for none.
std::string name_for_another_program(std::string_view dos_name);

// Stops browsing and forgets every pack read but a kept one.
void reset_packs();

// While a KeptPack lives, PACK:MEMBER names of its pack's path read from
// it, through every reset_packs: a program that draws many members of one
// pack, each in a fresh run of the units, lists the pack once, not once a
// member. The pack still says when its file has changed since.
class KeptPack {
 public:
  explicit KeptPack(std::unique_ptr<Pack> pack);
  ~KeptPack();
  KeptPack(const KeptPack&) = delete;
  KeptPack& operator=(const KeptPack&) = delete;
  Pack& pack() { return *pack_; }

 private:
  std::unique_ptr<Pack> pack_;
};

}  // namespace platform::packs
