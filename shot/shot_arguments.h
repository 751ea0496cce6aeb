#pragma once
// daskview-shot's command line:
//
//   daskview-shot INPUT OUTPUT.png                          the XGA view
//   daskview-shot --text [--nine] INPUT OUTPUT.png          the text, as SB lays it out
//   daskview-shot --text [--nine] [-j N] [--thumbs top|xga] [--redo] PACK|FOLDER|ARCHIVE OUTDIR
//                                                           the gallery of a pack (pack_shot.h)
//   daskview-shot --index OUTDIR                            the archive's index of its galleries
//   daskview-shot --screen [--nine] header|help|note OUTPUT.png
//   daskview-shot --utf8 [--colors 16|256|truecolor|none] INPUT [OUTPUT]
//   daskview-shot --html INPUT [OUTPUT.html]
//   daskview-shot --font list                               the names --font takes
//   daskview-shot -h | --help | --version
//
// --text also takes --font NAME and --aspect.
//
// Options may stand anywhere before a "--", after which every argument is
// a name (an INPUT beginning with "-").

#include <optional>
#include <string>

#include "render/terminal_colours.h"
#include "render/text_picture.h"

namespace shot {

struct Request {
  enum class Action { Help, Version, Wrong, Xga, Text, Screen, FontList, Utf8, Html, Index };
  Action action = Action::Wrong;
  std::string message;  // for Wrong: the one line that names the mistake, or "" for the usage alone
  std::string input;   // the art file, or the screen's name
  std::string output;  // the PNG file; for --utf8 and --html "" for standard output
  // --nine, or else 8 dots; for --text the file's SAUCE record may choose
  // when --nine is not given.
  platform::CellWidth cell_width = platform::CellWidth::Eight;
  bool nine_given = false;
  // -j N: how many pictures of a pack are drawn at once; 0, the default,
  // for as many as the process has cores.
  int jobs = 0;
  // --colors for --utf8; nothing for the terminal's own (see text_page).
  std::optional<platform::ColourForm> colours;
  // --font NAME: the font to draw a file in that carries none of its own,
  // over the one its record names; "" for the record's.
  std::string font;
  // --aspect: the picture stretched to the 4:3 monitor's shape, 27 lines
  // for every 20, as ansilove's -d.
  bool aspect = false;
  // --redo: a pack's gallery is drawn again though the pack has not
  // changed since it was last drawn.
  bool redo = false;
  // --thumbs xga: the gallery's thumbnails are the XGA view's pictures
  // (320 x 200) in place of the top of each full picture.
  bool xga_thumbnails = false;
};

Request parse_arguments(int argc, const char* const* argv);

extern const char* const kHelp;
extern const char* const kUsage;

}  // namespace shot
