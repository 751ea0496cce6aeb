#include "sb/pack_list.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/bios_video.h"
#include "pc/console.h"
#include "pc/dos.h"
#include "pc/key.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "sb/pack_entries.h"
#include "sb/viewer.h"

namespace sb {
namespace {

namespace bios = platform::bios;
namespace console = platform::console;
namespace dos = platform::dos;
namespace keyboard = platform::keyboard;
namespace scan = platform::scan;

constexpr int kCols = platform::kTextCols;  // the list keeps to 80 columns, whatever the last file asked for
constexpr uint8_t kStatusAttribute = 0x1F;  // white on blue, as the viewer's status line
constexpr uint8_t kHeading = 0x1E;          // yellow on blue
constexpr uint8_t kRow = 0x07;              // light grey on black
constexpr uint8_t kSelected = 0x70;         // black on light grey
constexpr uint8_t kUnreadable = 0x08;       // dark grey: what a member that cannot be read says
constexpr uint8_t kWarning = 0x4E;          // yellow on red: the pack is damaged or refused
constexpr uint8_t kDiz = 0x07;
constexpr uint8_t kEsc = 27, kEnter = 13, kBackspace = 8, kCtrlC = 3;

// The columns of a member's row: name (its path in the pack), size, and
// its record's title, author and group, as wide as the record lets them be
// where there is room (title 35, author and group 20 bytes).
struct Column {
  int col0, cols;
};
constexpr Column kNameColumn{1, 27}, kSizeColumn{29, 7}, kTitleColumn{37, 20}, kAuthorColumn{58, 11},
    kGroupColumn{70, 10};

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

// Selects the next member that holds the letters typed, as next_holding
// finds it, and says on the status line when none does.
void find(List& list) {
  const int found = next_holding(list, state.search);
  state.search_found = found >= 0;
  if (found >= 0) list.selected = found;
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
    right = "Backspace  a move key ends ";
    // Letters that do not fit give way from the front: the last ones typed
    // stay in sight, and so does the note that no member holds them.
    const std::string label = " Find: ";
    const std::string note = state.search_found ? "" : "   (no member holds it)";
    const size_t room = static_cast<size_t>(kCols) - right.size() - label.size() - note.size();
    const size_t from = state.search.size() > room ? state.search.size() - room : 0;
    left = label + state.search.substr(from) + note;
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
      const Entry& entry = list.entries[index];
      const RowImage image = entry_row(entry, static_cast<int>(index) == list.selected, list.opens_packs);
      put_row(row, image);
      if (entry.page != platform::CodePage::Cp437 && entry.problem.empty()) {
        // The record's texts again, in the code page its font names.
        console::set_writing_page(entry.page);
        console::put_rect(kTitleColumn.col0 + 1, row, kCols, row, image.data() + kTitleColumn.col0 * 2);
        console::set_writing_page(platform::CodePage::Cp437);
      }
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
    read_list(state.lists[depth + 1], entry.address, false);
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
      // Letters added to a search that no member holds find none either:
      // only Backspace looks again, so that each letter of a long burst
      // (a paste) is one step, however long the search has grown.
      const bool none_holds = !state.search.empty() && !state.search_found;
      state.search += static_cast<char>(key.ascii);
      if (!none_holds) find(list);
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

void view_pack(const Arguments& request) {
  state.request = request;
  set_up_screen();
  read_list(state.lists[0], request.file, true);
  run_list(0);
}

void reset_pack_list() { state = {}; }

}  // namespace sb
