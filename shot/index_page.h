#pragma once
// The gallery's pages, plain HTML and CSS, every link relative, no script
// needed to read them, so that the folder reads from the disk in any
// browser and can be copied anywhere whole:
//
//   index.html      the pack's page: its name (never a path of this
//                   machine), its FILE_ID.DIZ drawn as the art it is, its
//                   facts, then a tile for each member: its thumbnail
//                   (art_shot.h), name, and the SAUCE record's title,
//                   author, group and date;
//   NAME.png.html   a member's page: its full picture, every field and
//                   comment of its record, how it was drawn, its size, a
//                   link to its own bytes, the previous and the next;
//   index.html and by-date.html of an archive (a folder of packs): a
//                   row for each pack's folder, by name and by date, a
//                   page of each order, so that it sorts without a
//                   script.
//
// Every text from a file (names, SAUCE fields, comments) has its control
// bytes written out and is HTML-escaped (html_text).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/sauce.h"
#include "pc/code_page.h"
#include "shot/text_shot.h"

namespace shot {

struct MemberEntry {
  std::string member;     // its path in the pack, UTF-8
  std::string picture;    // the full picture's file name, beside index.html
  std::string thumbnail;  // the thumbnail's path, relative to index.html
  std::string page;       // its page's file name, beside index.html
  std::string copy;       // its own bytes' path, or "" when not copied
  std::uint64_t size = 0;
  sauce::Record record;
  std::vector<std::string> comments;  // UTF-8 (sauce_field_text)
  Drawing drawing;
  // The font its picture is drawn in where the record (or --font) names
  // one: "IBM VGA 866", "Amiga Topaz 1 (in place of Amiga MicroKnight)".
  std::string font;
};

struct PackFacts {
  std::string name;        // the pack's (or folder's) own name, no folder above it
  std::size_t files = 0;   // the files it holds, art or not
  std::uint64_t bytes = 0;  // the pack's size (a folder's: its files')
  std::string date;        // its file's time, YYYY-MM-DD (UTC)
  std::string link;        // the pack's copy to download, or ""
};

// The pack's page; `diz` is the index of its FILE_ID.DIZ among `entries`,
// or -1. The DIZ heads the page and is no tile of the grid.
std::string pack_page(const PackFacts& pack, const std::vector<MemberEntry>& entries, int diz);

// The page of entries[at].
std::string member_page(const PackFacts& pack, const std::vector<MemberEntry>& entries, std::size_t at);

// One pack's row of the archive's index.
struct PackRow {
  std::string folder;  // its folder, beside packs.html
  PackFacts facts;
  std::vector<std::string> diz_lines;  // the DIZ's first lines, UTF-8
  std::size_t members = 0;             // art drawn
  std::vector<std::string> thumbnails;  // a few, relative to the pack's folder
};

enum class PackOrder { ByName, ByDate };
// The archive's index in `order` (its other order is the page of the
// other file name: index.html by name, by-date.html by date).
std::string archive_page(const std::vector<PackRow>& rows, PackOrder order);

// `text` as HTML text: its control bytes written out as \xNN (as on the
// terminal), then &, <, >, " and ' as entities.
std::string html_text(std::string_view text);

// A SAUCE field (space-padded, in code page `page`: 437, or the one its
// record's font names) as UTF-8: its characters, but for control bytes,
// which stay bytes for html_text to write out.
std::string sauce_field_text(const char* field, platform::CodePage page = platform::CodePage::Cp437);

// A SAUCE date, CCYYMMDD, as YYYY-MM-DD; any other text as it stands.
std::string sauce_date(std::string_view date);

}  // namespace shot
