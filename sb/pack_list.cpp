#include "sb/pack_list.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bios_video.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/dos.h"
#include "platform/key.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/packs/pack.h"
#include "platform/utf8.h"
#include "platform/visible_text.h"
#include "formats/sauce.h"
#include "formats/sauce_file.h"
#include "sb/viewer.h"

namespace sb {
namespace {

namespace bios = platform::bios;
namespace console = platform::console;
namespace dos = platform::dos;
namespace keyboard = platform::keyboard;
namespace packs = platform::packs;
namespace scan = platform::scan;

constexpr int kCols = platform::kTextCols;  // the list keeps to 80 columns, whatever the last file asked for
constexpr uint8_t kStatusAttribute = 0x1F;  // white on blue, as the viewer's status line
constexpr uint8_t kHeading = 0x1E;          // yellow on blue
constexpr uint8_t kRow = 0x07;              // light grey on black
constexpr uint8_t kSelected = 0x70;         // black on light grey
constexpr uint8_t kUnreadable = 0x08;       // dark grey: what a member that cannot be read says
constexpr uint8_t kWarning = 0x4E;          // yellow on red: the pack is damaged or refused
constexpr uint8_t kDiz = 0x07;
constexpr uint8_t kEsc = 27, kEnter = 13, kBackspace = 8, kCtrlC = 3, kTab = 9;
constexpr uint8_t kEndOfFileMark = 26;

// The columns of a member's row: name (its path in the pack), size, and
// its record's title, author and group, as wide as the record lets them be
// where there is room (title 35, author and group 20 bytes).
struct Column {
  int col0, cols;
};
constexpr Column kNameColumn{1, 27}, kSizeColumn{29, 7}, kTitleColumn{37, 20}, kAuthorColumn{58, 11},
    kGroupColumn{70, 10};

// The orders F2 goes through, in turn.
enum class Order : uint8_t { Pack, Name, Title, Author };
constexpr int kOrders = 4;

const char* order_name(Order order) {
  switch (order) {
    case Order::Pack: return "pack";
    case Order::Name: return "name";
    case Order::Title: return "title";
    case Order::Author: return "author";
  }
  return "";
}

struct Entry {
  std::string address;  // what the file services open: PACK:MEMBER
  std::string name;     // the member's path as the screen shows it, code page 437
  std::string title, author, group;  // code page 437, as the record holds them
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

// An outer pack and a pack inside it: the file services name no member
// deeper than that.
constexpr int kMostDepth = 2;

struct {
  Arguments request;
  List lists[kMostDepth];
  std::string search;   // the letters typed so far, code page 437
  bool search_found = true;
  std::string message;  // shown on the status line until the next key
} state;

// --- Text for the screen --------------------------------------------------------

// A name or a message from outside, in UTF-8, as code page 437 cells: its
// control bytes written out first, so no byte of it is taken for anything
// but a glyph; a character the PC has no glyph for becomes '?'.
std::string shown(std::string_view text) {
  std::string cells;
  const std::optional<std::u32string> chars = platform::utf8::decode(platform::visible_text(text));
  if (!chars) return "?";
  for (const char32_t ch : *chars) {
    const int code = platform::cp437::from_unicode(ch);
    cells += code < 0 ? '?' : static_cast<char>(code);
  }
  return cells;
}

// A field of the record without the blanks and NULs that pad it.
std::string field(const char* text) {
  std::string value = text;
  while (!value.empty() && (value.back() == ' ' || value.back() == '\0')) value.pop_back();
  return value;
}

// The DIZ as the rows of text it is: lines ended by LF (a CR before it
// dropped), to the end-of-file mark, tabs every 8 columns, each cut at the
// screen's edge.
std::vector<std::string> diz_rows(const std::vector<uint8_t>& bytes) {
  std::vector<std::string> rows(1);
  for (const uint8_t byte : bytes) {
    if (byte == kEndOfFileMark) break;
    if (byte == '\n') {
      rows.emplace_back();
      continue;
    }
    if (byte == '\r') continue;
    std::string& row = rows.back();
    if (byte == kTab) row.resize((row.size() / 8 + 1) * 8, ' ');
    else row += static_cast<char>(byte);
  }
  for (std::string& row : rows) {
    while (!row.empty() && row.back() == ' ') row.pop_back();
    if (row.size() > static_cast<size_t>(kCols - 1)) row.resize(kCols - 1);
  }
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  if (rows.size() > static_cast<size_t>(kMostDizRows)) rows.resize(kMostDizRows);
  return rows;
}

bool is_diz(const std::string& member_name) {
  if (member_name.size() != 11) return false;  // FILE_ID.DIZ at the top of the pack, in any case
  const std::string_view want = "file_id.diz";
  for (size_t i = 0; i < want.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(member_name[i])) != want[i]) return false;
  return true;
}

// --- Opening a pack ---------------------------------------------------------------

bool read_whole(dos::Stream* stream, std::vector<uint8_t>& bytes) {
  const long length = dos::file_length(stream);
  if (length < 0) return false;
  bytes.resize(static_cast<size_t>(length));
  size_t got = 0;
  while (got < bytes.size()) {
    const int read = dos::read_bytes(stream, bytes.data() + got, static_cast<int>(std::min<size_t>(bytes.size() - got, 1 << 20)));
    if (read <= 0) break;
    got += static_cast<size_t>(read);
  }
  bytes.resize(got);
  return true;
}

struct OpenedPack {
  std::unique_ptr<packs::Pack> pack;
  std::string reason;    // why a pack does not open; empty with no pack: no pack at all
  std::string prefix;    // what its members' addresses follow, before the colon
  bool on_disk = false;  // a file on the disk, not a member of another pack
};

// `file` as a pack: a file of the folder (by any of its names) or a path,
// else a member (PACK:MEMBER) read through the file services.
OpenedPack open_pack(const std::string& file) {
  OpenedPack opened;
  const std::string path = dos::real_path(file.c_str());
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
    opened.on_disk = true;
    opened.prefix = path;
    opened.pack = packs::Pack::open_file(path, opened.reason);
    return opened;
  }
  opened.prefix = file;
  dos::Stream* stream = dos::open(file.c_str(), "rb");
  if (stream == nullptr) return opened;
  std::vector<uint8_t> bytes;
  read_whole(stream, bytes);
  dos::close(stream);
  opened.pack = packs::Pack::open_bytes(std::move(bytes), opened.reason);
  return opened;
}

// A member as its row shows it: its record and, where it may be one, whether
// it is a pack. Each is opened as the viewer will open it, so a member that
// cannot be read says here what the viewer would meet.
Entry entry_for(const packs::Member& member, const std::string& prefix, bool may_be_pack,
                std::vector<std::string>& diz) {
  Entry entry;
  entry.address = prefix + ":" + member.address;
  entry.name = shown(member.name);
  entry.size = member.size;
  entry.size_known = member.size_known;
  dos::Stream* stream = dos::open(entry.address.c_str(), "rb");
  if (stream == nullptr) {
    entry.problem = dos::last_open_reason().empty() ? "it cannot be read" : dos::last_open_reason();
    return entry;
  }
  const sauce::Record record = sauce::read_record(stream);
  if (record.present) {
    entry.title = field(record.title);
    entry.author = field(record.author);
    entry.group = field(record.group);
  }
  const bool wanted_as_diz = diz.empty() && is_diz(member.name);
  if (may_be_pack || wanted_as_diz) {
    std::vector<uint8_t> bytes;
    dos::seek_from_end(stream, -dos::file_length(stream));
    read_whole(stream, bytes);
    entry.size = bytes.size();
    entry.size_known = true;
    if (wanted_as_diz) diz = diz_rows(bytes);
    else entry.is_pack = packs::is_pack(bytes);
  } else {
    entry.size = static_cast<std::uint64_t>(std::max(0L, dos::file_length(stream)));
    entry.size_known = true;
  }
  dos::close(stream);
  return entry;
}

void open_list(int depth, const std::string& file) {
  List& list = state.lists[depth];
  list = {};
  list.name = shown(file);
  OpenedPack opened = open_pack(file);
  // A pack on the disk may hold packs that are listed in turn; a pack
  // inside one holds only files, as far as the file services go.
  list.opens_packs = opened.on_disk && depth == 0;
  if (!opened.pack) {
    list.warning = "The pack cannot be read: " + shown(opened.reason);
    return;
  }
  const packs::Listing& listing = opened.pack->listing();
  if (!listing.refused.empty())
    list.warning = "The pack is refused: " + shown(listing.refused) + "; no member is read";
  else if (!listing.damage.empty())
    list.warning = "The pack is damaged: " + shown(listing.damage) + "; the members before it are listed";
  for (const packs::Member& member : listing.members) {
    Entry entry;
    if (listing.refused.empty()) {
      entry = entry_for(member, opened.prefix, list.opens_packs, list.diz);
    } else {  // nothing of it is read
      entry.address = opened.prefix + ":" + member.address;
      entry.name = shown(member.name);
      entry.size = member.size;
      entry.size_known = member.size_known;
      entry.problem = "the pack is refused: " + listing.refused;
    }
    entry.pack_order = static_cast<int>(list.entries.size());
    list.entries.push_back(std::move(entry));
  }
}

// --- Order and search ---------------------------------------------------------------

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The text an order sorts by; members with none come after the others.
const std::string& sort_text(const Entry& entry, Order order) {
  switch (order) {
    case Order::Title: return entry.title;
    case Order::Author: return entry.author;
    default: return entry.name;
  }
}

void sort_list(List& list) {
  const int selected_order = list.entries.empty() ? 0 : list.entries[static_cast<size_t>(list.selected)].pack_order;
  const Order order = list.order;
  std::stable_sort(list.entries.begin(), list.entries.end(), [order](const Entry& a, const Entry& b) {
    if (order == Order::Pack) return a.pack_order < b.pack_order;
    const std::string& text_a = sort_text(a, order);
    const std::string& text_b = sort_text(b, order);
    if (text_a.empty() != text_b.empty()) return text_b.empty();
    const std::string key_a = lower(text_a), key_b = lower(text_b);
    if (key_a != key_b) return key_a < key_b;
    return a.pack_order < b.pack_order;
  });
  // The member that was selected stays so, wherever it went.
  for (size_t i = 0; i < list.entries.size(); ++i)
    if (list.entries[i].pack_order == selected_order) list.selected = static_cast<int>(i);
}

bool holds(const Entry& entry, const std::string& search) {
  const std::string wanted = lower(search);
  return lower(entry.name).find(wanted) != std::string::npos || lower(entry.title).find(wanted) != std::string::npos;
}

// The next member, from the selected one on and round to it again, whose
// name or title holds the letters typed: the selected one itself while it
// still does, so that each letter narrows the search.
void find(List& list) {
  const int count = static_cast<int>(list.entries.size());
  for (int step = 0; step < count; ++step) {
    const int index = (list.selected + step) % count;
    if (holds(list.entries[static_cast<size_t>(index)], state.search)) {
      list.selected = index;
      state.search_found = true;
      return;
    }
  }
  state.search_found = false;
}

// --- The screen ---------------------------------------------------------------------

using RowImage = std::vector<uint8_t>;

RowImage blank_row(uint8_t attribute) {
  RowImage row(kCols * 2);
  for (int col0 = 0; col0 < kCols; ++col0) {
    row[static_cast<size_t>(col0) * 2] = ' ';
    row[static_cast<size_t>(col0) * 2 + 1] = attribute;
  }
  return row;
}

void put_text(RowImage& row, Column column, const std::string& text, std::optional<uint8_t> attribute = {}) {
  for (int i = 0; i < column.cols && i < static_cast<int>(text.size()); ++i) {
    const size_t cell = static_cast<size_t>(column.col0 + i) * 2;
    row[cell] = static_cast<uint8_t>(text[static_cast<size_t>(i)]);
    if (attribute) row[cell + 1] = *attribute;
  }
}

void put_row(int row, const RowImage& image) { console::put_rect(1, row, kCols, row, image.data()); }

std::string size_text(const Entry& entry) {
  if (!entry.size_known) return "      ?";
  char text[24];
  if (entry.size < 10'000'000) std::snprintf(text, sizeof text, "%7llu", static_cast<unsigned long long>(entry.size));
  else std::snprintf(text, sizeof text, "%6lluK", static_cast<unsigned long long>(entry.size >> 10));
  return text;
}

RowImage entry_row(const Entry& entry, bool selected, bool opens_packs) {
  RowImage row = blank_row(selected ? kSelected : kRow);
  put_text(row, kNameColumn, entry.name);
  put_text(row, kSizeColumn, size_text(entry));
  if (!entry.problem.empty()) {
    // Where the record would stand, why there is none to read.
    const Column rest{kTitleColumn.col0, kCols - kTitleColumn.col0};
    put_text(row, rest, "(" + shown(entry.problem) + ")", selected ? kSelected : kUnreadable);
    return row;
  }
  const bool listed_pack = entry.is_pack && opens_packs;
  put_text(row, kTitleColumn, entry.title.empty() && listed_pack ? "[a pack: Enter lists it]" : entry.title);
  put_text(row, kAuthorColumn, entry.author);
  put_text(row, kGroupColumn, entry.group);
  return row;
}

// Rows from the window's first to the status line: the DIZ's, the line
// about the pack's damage, the headings and the list.
int list_first_row(const List& list) {
  return window_first_row() + static_cast<int>(list.diz.size()) + (list.warning.empty() ? 0 : 1) + 1;
}
int list_rows(const List& list) { return std::max(1, kStatusRow - list_first_row(list)); }

void keep_selection_in_view(List& list) {
  const int count = static_cast<int>(list.entries.size());
  list.selected = std::clamp(list.selected, 0, std::max(0, count - 1));
  const int rows = list_rows(list);
  if (list.selected < list.top) list.top = list.selected;
  if (list.selected >= list.top + rows) list.top = list.selected - rows + 1;
  list.top = std::clamp(list.top, 0, std::max(0, count - rows));
}

std::string status_text(const List& list, int depth) {
  std::string left, right;
  if (!state.message.empty()) {
    left = " " + state.message;
  } else if (!state.search.empty()) {
    left = " Find: " + state.search + (state.search_found ? "" : "   (no member holds it)");
    right = "Backspace  a move key ends ";
  } else {
    left = " " + list.name;
    char middle[64];
    std::snprintf(middle, sizeof middle, "   %d of %d   F2 order: %s", list.entries.empty() ? 0 : list.selected + 1,
                  static_cast<int>(list.entries.size()), order_name(list.order));
    left += middle;
    right = depth > 0 ? "Enter view  Esc back " : "Enter view  Esc quit ";
  }
  // A long name gives way to the keys.
  left.resize(static_cast<size_t>(kCols) - right.size(), ' ');
  return left + right;
}

void draw(const List& list, int depth) {
  int row = window_first_row();
  for (const std::string& text : list.diz) {
    RowImage image = blank_row(kDiz);
    put_text(image, {0, kCols}, text);
    put_row(row++, image);
  }
  if (!list.warning.empty()) {
    RowImage image = blank_row(kWarning);
    put_text(image, {1, kCols - 1}, list.warning);
    put_row(row++, image);
  }
  RowImage heading = blank_row(kHeading);
  put_text(heading, kNameColumn, "Name");
  put_text(heading, {kSizeColumn.col0 + 3, 4}, "Size");
  put_text(heading, kTitleColumn, "Title");
  put_text(heading, kAuthorColumn, "Author");
  put_text(heading, kGroupColumn, "Group");
  put_row(row++, heading);
  const int rows = list_rows(list);
  for (int i = 0; i < rows && row < kStatusRow; ++i, ++row) {
    const size_t index = static_cast<size_t>(list.top + i);
    if (index < list.entries.size()) {
      put_row(row, entry_row(list.entries[index], static_cast<int>(index) == list.selected, list.opens_packs));
      continue;
    }
    RowImage image = blank_row(kRow);
    if (i == 0) put_text(image, kNameColumn, list.warning.empty() ? "The pack holds no files." : "No file could be listed.");
    put_row(row, image);
  }
  const std::string status = status_text(list, depth);
  RowImage image = blank_row(kStatusAttribute);
  put_text(image, {0, kCols}, status);
  put_row(kStatusRow, image);
}

// The list's own screen: 80 columns in the VGA's font, whatever the last
// member viewed set up, and no cursor.
void set_up_screen() {
  bios::set_video_mode(platform::VideoMode::Text80x25);
  console::set_cursor_shape(console::CursorShape::Hidden);
}

// --- Keys -------------------------------------------------------------------------

bool is_move_key(const platform::Key& key) {
  if (key.ascii != 0) return false;
  switch (key.scan) {
    case scan::kUp:
    case scan::kDown:
    case scan::kPgUp:
    case scan::kPgDn:
    case scan::kHome:
    case scan::kEnd: return true;
    default: return false;
  }
}

void move(List& list, uint8_t key_scan) {
  const int page = list_rows(list);
  switch (key_scan) {
    case scan::kUp: --list.selected; break;
    case scan::kDown: ++list.selected; break;
    case scan::kPgUp: list.selected -= page; break;
    case scan::kPgDn: list.selected += page; break;
    case scan::kHome: list.selected = 0; break;
    case scan::kEnd: list.selected = static_cast<int>(list.entries.size()) - 1; break;
    default: break;
  }
}

bool run_list(int depth);

// Enter on the selected member: its own list for a pack, the viewer for any
// other file, and for one that cannot be read, why, on the status line.
// True when SB is to end.
bool enter(int depth) {
  List& list = state.lists[depth];
  if (list.entries.empty()) return false;
  const Entry& entry = list.entries[static_cast<size_t>(list.selected)];
  if (!entry.problem.empty()) {
    state.message = entry.name + ": " + shown(entry.problem);
    return false;
  }
  if (entry.is_pack && list.opens_packs && depth + 1 < kMostDepth) {
    open_list(depth + 1, entry.address);
    const bool quit = run_list(depth + 1);
    set_up_screen();
    return quit;
  }
  // The member may have become unreadable since it was listed (its pack
  // changed on the disk): the viewer would end SB on it.
  if (!file_opens(entry.address.c_str())) {
    state.message = entry.name + ": " + shown(dos::last_open_reason());
    return false;
  }
  Arguments request = state.request;
  request.file = entry.address;
  set_request(request);
  view();
  set_up_screen();
  return false;
}

// The list of state.lists[depth] until Esc (true: and SB ends, on Ctrl+C).
bool run_list(int depth) {
  List& list = state.lists[depth];
  state.search.clear();
  for (;;) {
    keep_selection_in_view(list);
    draw(list, depth);
    const platform::Key key = keyboard::take_key();
    state.message.clear();
    if (key.ascii == kCtrlC) return true;
    if (key.ascii == kEsc) return false;
    if (key.ascii == kEnter) {
      state.search.clear();
      if (enter(depth)) return true;
      continue;
    }
    if (key.ascii == kBackspace) {
      if (!state.search.empty()) state.search.pop_back();
      if (!state.search.empty()) find(list);
      continue;
    }
    if (key.ascii >= ' ' && key.ascii != 127) {
      if (state.search.empty() && key.ascii == ' ') continue;
      state.search += static_cast<char>(key.ascii);
      find(list);
      continue;
    }
    if (key.ascii == 0 && key.scan == scan::kF2) {
      state.search.clear();
      list.order = static_cast<Order>((static_cast<int>(list.order) + 1) % kOrders);
      sort_list(list);
      continue;
    }
    if (is_move_key(key)) {
      state.search.clear();
      move(list, key.scan);
    }
  }
}

}  // namespace

bool names_a_pack(const char* file) {
  const OpenedPack opened = open_pack(file);
  return opened.pack != nullptr || !opened.reason.empty();
}

void view_pack(const Arguments& request) {
  state.request = request;
  set_up_screen();
  open_list(0, request.file);
  run_list(0);
}

void reset_pack_list() { state = {}; }

}  // namespace sb
