#include "pc/pack_folder.h"

#include <sys/stat.h>

#include <algorithm>
#include <memory>

#include "pc/dos_names.h"

namespace platform::packs {
namespace {

struct {
  std::unique_ptr<Pack> browsed;
  std::vector<ListedMember> listed;
  dos_names::GivenNames address_of;  // DOS name -> address, for the pack browsed
  std::vector<std::string> folder_names;  // in upper case: never a member's
  // The last pack named by PACK:MEMBER, kept for the run: SB and
  // daskview-shot open a member more than once, and SB lists a pack and
  // views its members. A file changed since it was listed is not read
  // again as if it were the pack listed: the pack kept says it has changed.
  std::string named_path;
  std::unique_ptr<Pack> named;
} state;

// The pack a KeptPack holds, left by reset_packs.
Pack* kept = nullptr;

// The pack at `path`, read once; null when it is none.
Pack* named_pack(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return nullptr;
  if (kept != nullptr && kept->path() == path) return kept;
  if (!state.named || state.named_path != path) {
    std::string reason;
    state.named = Pack::open_file(path, reason);
    state.named_path = path;
  }
  return state.named.get();
}

Lookup read_of(Pack& pack, int index, std::vector<std::uint8_t>& bytes, std::string& problem) {
  return pack.read(static_cast<std::size_t>(index), bytes, problem) ? Lookup::Read : Lookup::Failed;
}

// `address` in `pack`, or ADDRESS_OF_INNER:ADDRESS in a pack inside it.
Lookup read_in(Pack& pack, std::string_view address, std::vector<std::uint8_t>& bytes, std::string& problem) {
  if (const int index = find_member(pack.listing(), std::string(address)); index >= 0)
    return read_of(pack, index, bytes, problem);
  for (std::size_t colon = address.find(':'); colon != std::string_view::npos; colon = address.find(':', colon + 1)) {
    const int outer = find_member(pack.listing(), std::string(address.substr(0, colon)));
    if (outer < 0) continue;
    std::vector<std::uint8_t> inner_bytes;
    if (read_of(pack, outer, inner_bytes, problem) != Lookup::Read) return Lookup::Failed;
    std::string reason;
    const std::unique_ptr<Pack> inner = Pack::open_bytes(std::move(inner_bytes), reason);
    if (!inner) continue;
    // One pack deep: a pack inside the inner pack is only a member.
    const int index = find_member(inner->listing(), std::string(address.substr(colon + 1)));
    if (index >= 0) return read_of(*inner, index, bytes, problem);
  }
  problem = "the pack holds no such member";
  return Lookup::Failed;
}

// PACK:MEMBER, the pack being the longest part up to a colon that is a
// pack on the disk: "a:b.zip:x" finds a:b.zip whether or not "a" is a
// pack too.
Lookup read_named(std::string_view name, std::vector<std::uint8_t>& bytes, std::string& problem) {
  for (std::size_t colon = name.rfind(':'); colon != std::string_view::npos && colon > 0;
       colon = name.rfind(':', colon - 1)) {
    Pack* pack = named_pack(std::string(name.substr(0, colon)));
    if (pack == nullptr) continue;
    return read_in(*pack, name.substr(colon + 1), bytes, problem);
  }
  return Lookup::NotAMember;
}

std::string_view base_name(std::string_view path) {
  const auto slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool browse(const std::string& path, std::span<const std::string_view> folder_names, std::string& reason) {
  std::unique_ptr<Pack> pack = Pack::open_file(path, reason);
  if (!pack) return false;
  state.listed.clear();
  state.address_of.clear();
  // The members' own names, without their folders, make their DOS names,
  // as a folder's files do; the folder's own files keep theirs.
  dos_names::GivenNames given;
  // Given to a real name that no member's own name can be (it holds a
  // "/"), those names go to no member.
  for (const std::string_view name : folder_names)
    given.emplace(dos_names::upper_case(name), "/" + std::string(name));
  std::vector<std::string> names;
  for (const Member& member : pack->listing().members) names.emplace_back(base_name(member.name));
  const std::vector<std::string> dos_names = dos_names::dos_names_for(names, given);
  const std::vector<Member>& members = pack->listing().members;
  for (std::size_t i = 0; i < members.size(); ++i) {
    if (dos_names[i].empty()) continue;
    state.listed.push_back({members[i].address, dos_names[i]});
    state.address_of.emplace(dos_names[i], members[i].address);
  }
  state.folder_names.clear();
  for (const std::string_view name : folder_names) state.folder_names.push_back(dos_names::upper_case(name));
  state.browsed = std::move(pack);
  return true;
}

Pack* browsed() { return state.browsed.get(); }

const std::vector<ListedMember>& listed_members() { return state.listed; }

Lookup read_member(std::string_view name, std::vector<std::uint8_t>& bytes, std::string& problem) {
  bytes.clear();
  problem.clear();
  const std::string upper = dos_names::upper_case(name);
  if (state.browsed && std::find(state.folder_names.begin(), state.folder_names.end(), upper) == state.folder_names.end()) {
    const auto given = state.address_of.find(upper);
    if (given != state.address_of.end()) return read_in(*state.browsed, given->second, bytes, problem);
    if (const int index = find_member(state.browsed->listing(), std::string(name)); index >= 0)
      return read_of(*state.browsed, index, bytes, problem);
  }
  if (name.find(':') == std::string_view::npos) return Lookup::NotAMember;
  struct stat info {};
  if (::stat(std::string(name).c_str(), &info) == 0) return Lookup::NotAMember;
  return read_named(name, bytes, problem);
}

std::string name_for_another_program(std::string_view dos_name) {
  if (!state.browsed) return {};
  const auto given = state.address_of.find(dos_names::upper_case(dos_name));
  if (given == state.address_of.end()) return {};
  const std::string& pack = state.browsed->path();
  return (pack.starts_with('/') ? pack : "./" + pack) + ":" + given->second;
}

void reset_packs() { state = {}; }

KeptPack::KeptPack(std::unique_ptr<Pack> pack) : pack_(std::move(pack)) { kept = pack_.get(); }

KeptPack::~KeptPack() {
  if (kept == pack_.get()) kept = nullptr;
}

}  // namespace platform::packs
