#pragma once
// The rows of SB's list of a pack (pack_list.h): each member's name, size
// and SAUCE record, read as the viewer will read it, the pack's FILE_ID.DIZ,
// what is wrong with the pack; and the list's orders and search.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pc/code_page.h"

namespace platform::dos {
struct Stream;
}

namespace sb {

// At most this many rows of the pack's FILE_ID.DIZ stand above the list.
inline constexpr int kMostDizRows = 6;

// The orders F2 goes through, in turn.
enum class Order : uint8_t { Pack, Name, Title, Author };
constexpr int kOrders = 4;

const char* order_name(Order order);

struct Entry {
  std::string address;  // what the file services open: PACK:MEMBER
  std::string name;     // the member's path as the screen shows it, code page 437
  std::string title, author, group;  // as the record holds them, in `page`
  platform::CodePage page = platform::CodePage::Cp437;  // the record's font's
  std::uint64_t size = 0;
  bool size_known = false;
  std::string problem;  // why it cannot be read (shown), or empty
  bool is_pack = false;
  int pack_order = 0;   // its place in the pack
};

struct List {
  std::string name;  // the pack's, as the screen shows it
  std::vector<Entry> entries;  // in the order shown
  std::vector<std::string> diz;  // the DIZ's rows, code page 437
  std::string warning;  // what is wrong with the pack as a whole, or empty
  bool opens_packs = false;  // a pack among the members gets a list of its own
  int selected = 0;
  int top = 0;  // the entry on the list's first row
  Order order = Order::Pack;
};

// A name or a message from outside, in UTF-8, as code page 437 cells.
std::string shown(std::string_view text);

// Whether `file` (a DOS name, a real name or a member PACK:MEMBER) is a
// pack whose list SB shows, whole or not: an archive that does not open is
// still listed, with what is wrong with it. False for any other file,
// which SB views. With `opened`, the file open at its first byte (and
// left there), a file of the disk that does not start as an archive is
// told by the stream's first bytes, without opening the file again.
bool names_a_pack(const std::string& file, platform::dos::Stream* opened = nullptr);

// Fills `list` with the pack `file` (a file, or PACK:MEMBER): its members in
// the pack's order, its DIZ and what is wrong with it. Only the outermost
// list of a pack on the disk opens the packs among its members.
void read_list(List& list, const std::string& file, bool outermost);

// Puts the list in its order, the selected member staying selected.
void sort_list(List& list);

// The next member, from the selected one on and round to it again, whose
// name or title holds `search` (letter case aside): the selected one itself
// while it still does, so that each letter narrows the search. -1 for none.
int next_holding(const List& list, const std::string& search);

}  // namespace sb
