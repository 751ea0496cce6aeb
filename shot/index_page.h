#pragma once
// index.html of a pack's pictures: a page of the members' XGA miniatures,
// each with its name and its SAUCE record's title, author, group and date,
// each linking to the member's full picture of text. Plain HTML and CSS,
// no script, every link relative, so that the folder reads from the disk
// in any browser and can be copied anywhere whole.
//
// The grid is of fixed cells: 320 x 200 miniatures in columns of 320
// pixels, 16 apart, rows of 300 pixels, below a title bar of 40: a
// miniature's place on the page follows from its number and the window's
// width alone (the tests look for them there).

#include <string>
#include <string_view>
#include <vector>

#include "formats/sauce.h"
#include "platform/code_page.h"

namespace shot {

struct IndexEntry {
  std::string member;   // its path in the pack, UTF-8
  std::string picture;  // the full picture's file name, beside index.html
  std::string thumbnail;  // the miniature's path, relative to index.html
  sauce::Record record;
  // The font its picture is drawn in where the record (or --font) names
  // one: "IBM VGA 866", "Amiga Topaz 1 (in place of Amiga MicroKnight)".
  std::string font;
};

// The page for the pack (or folder) shown as `title`, in UTF-8.
std::string index_page(const std::string& title, const std::vector<IndexEntry>& entries);

// `text` as HTML text: its control bytes written out as \xNN (as on the
// terminal), then &, <, >, " and ' as entities.
std::string html_text(std::string_view text);

// A SAUCE field (space-padded, in code page `page`: 437, or the one its
// record's font names) as UTF-8: its characters, but for control bytes,
// which stay bytes for html_text to write out.
std::string sauce_field_text(const char* field, platform::CodePage page = platform::CodePage::Cp437);

}  // namespace shot
