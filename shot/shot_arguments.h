#pragma once
// daskview-shot's command line:
//
//   daskview-shot INPUT OUTPUT.png                          the XGA view
//   daskview-shot --text [--nine] INPUT OUTPUT.png          the text, as SB lays it out
//   daskview-shot --text [--nine] [-j N] [--thumbs top|xga] [--redo] PACK|FOLDER|ARCHIVE OUTDIR
//                                                           the gallery of a pack (pack_shot.h)
//   daskview-shot --index OUTDIR                            the archive's index of its galleries
//   daskview-shot --screen [--nine] header|help|note OUTPUT.png
//   daskview-shot -h | --help | --version
//
// Options may stand anywhere before a "--", after which every argument is
// a name (an INPUT beginning with "-").

#include <string>

#include "platform/text_picture.h"

namespace shot {

struct Request {
  enum class Action { Help, Version, Wrong, Xga, Text, Screen,
    Index,
  };
  Action action = Action::Wrong;
  std::string message;  // for Wrong: the one line that names the mistake, or "" for the usage alone
  std::string input;   // the art file, or the screen's name
  std::string output;  // the PNG file
  // --nine, or else 8 dots; for --text the file's SAUCE record may choose
  // when --nine is not given.
  platform::CellWidth cell_width = platform::CellWidth::Eight;
  bool nine_given = false;
  // -j N: how many pictures of a pack are drawn at once; 0, the default,
  // for as many as the process has cores.
  int jobs = 0;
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
