// A pack in memory, under libFuzzer: any bytes, listed and every member
// read. The listing's addresses must each find their own member, and no
// member read may pass the member bound.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "host/packs/pack.h"

namespace {

namespace packs = platform::packs;

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "pack_fuzz: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string reason;
  const std::unique_ptr<packs::Pack> pack = packs::Pack::open_bytes(std::vector<uint8_t>(data, data + size), reason);
  if (!pack) return 0;
  const packs::Listing& listing = pack->listing();
  std::set<std::string> addresses;
  for (std::size_t i = 0; i < listing.members.size(); ++i) {
    const packs::Member& member = listing.members[i];
    if (!addresses.insert(member.address).second) fail("two members share an address");
    if (packs::find_member(listing, member.address) != static_cast<int>(i)) fail("an address finds another member");
  }
  // Back to front and then in order: both the reopening and the forward pass.
  std::vector<uint8_t> bytes;
  std::string problem;
  for (std::size_t i = listing.members.size(); i-- > 0;) {
    const bool read = pack->read(i, bytes, problem);
    if (bytes.size() > packs::kMostMemberBytes) fail("a member passed the bound");
    if (read != problem.empty()) fail("a read's result and its problem disagree");
    if (!read && !bytes.empty()) fail("a member that failed left bytes");
  }
  for (std::size_t i = 0; i < listing.members.size(); ++i) pack->read(i, bytes, problem);
  return 0;
}
