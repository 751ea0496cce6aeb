#include "sb/pack_entries.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/sauce.h"
#include "formats/font_name.h"
#include "formats/sauce_file.h"
#include "pc/cp437.h"
#include "pc/dos.h"
#include "pc/dos_names.h"
#include "host/packs/pack.h"
#include "host/utf8.h"
#include "host/visible_text.h"

namespace sb {

namespace dos = platform::dos;
namespace packs = platform::packs;

const char* order_name(Order order) {
  switch (order) {
    case Order::Pack: return "pack";
    case Order::Name: return "name";
    case Order::Title: return "title";
    case Order::Author: return "author";
  }
  return "";
}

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

namespace {

constexpr int kCols = 80;  // the list's width: a DIZ row is cut at its edge
constexpr uint8_t kEndOfFileMark = 26, kTab = 9;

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
// Whether `file` is a plain file of the disk (by any of its names, or a
// path) rather than a member of a pack.
bool on_disk(const std::string& file) {
  struct stat info {};
  return ::stat(dos::real_path(file.c_str()).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

OpenedPack open_pack(const std::string& file) {
  OpenedPack opened;
  const std::string path = dos::real_path(file.c_str());
  if (on_disk(file)) {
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
    entry.page = sauce::record_code_page(record);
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

}  // namespace

bool names_a_pack(const std::string& file, dos::Stream* opened) {
  if (opened != nullptr && on_disk(file)) {
    std::array<uint8_t, packs::kHeadBytes> head{};
    const int got = dos::read_bytes(opened, head.data(), static_cast<int>(head.size()));
    dos::seek_from_end(opened, -dos::file_length(opened));
    if (!packs::starts_as_pack(std::span<const uint8_t>(head.data(), static_cast<size_t>(std::max(got, 0)))))
      return false;  // as open_file would tell it: an ordinary file
  }
  const OpenedPack pack = open_pack(file);
  return pack.pack != nullptr || !pack.reason.empty();
}

void read_list(List& list, const std::string& file, bool outermost) {
  list = {};
  list.name = shown(file);
  OpenedPack opened = open_pack(file);
  // A pack on the disk may hold packs that are listed in turn; a pack
  // inside one holds only files, as far as the file services go.
  list.opens_packs = opened.on_disk && outermost;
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

namespace {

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

}  // namespace

void sort_list(List& list) {
  const int selected_order = list.entries.empty() ? 0 : list.entries[static_cast<size_t>(list.selected)].pack_order;
  const Order order = list.order;
  std::stable_sort(list.entries.begin(), list.entries.end(), [order](const Entry& a, const Entry& b) {
    if (order == Order::Pack) return a.pack_order < b.pack_order;
    const std::string& text_a = sort_text(a, order);
    const std::string& text_b = sort_text(b, order);
    if (text_a.empty() != text_b.empty()) return text_b.empty();
    // The one order of names, the folder's listing's too.
    if (const int by_text = platform::dos_names::compare_names(text_a, text_b); by_text != 0) return by_text < 0;
    return a.pack_order < b.pack_order;
  });
  // The member that was selected stays so, wherever it went.
  for (size_t i = 0; i < list.entries.size(); ++i)
    if (list.entries[i].pack_order == selected_order) list.selected = static_cast<int>(i);
}

bool holds(const Entry& entry, const std::string& search) {
  // No text holds a longer one: a long search is turned down before any
  // of it is lowered.
  if (search.size() > entry.name.size() && search.size() > entry.title.size()) return false;
  const std::string wanted = lower(search);
  return lower(entry.name).find(wanted) != std::string::npos || lower(entry.title).find(wanted) != std::string::npos;
}

int next_holding(const List& list, const std::string& search) {
  const int count = static_cast<int>(list.entries.size());
  for (int step = 0; step < count; ++step) {
    const int index = (list.selected + step) % count;
    if (holds(list.entries[static_cast<size_t>(index)], search)) return index;
  }
  return -1;
}

}  // namespace sb
