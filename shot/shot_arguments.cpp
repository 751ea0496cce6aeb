#include "shot/shot_arguments.h"

#include <getopt.h>

#include <charconv>
#include <string_view>
#include <vector>

#include "platform/option_word.h"

namespace shot {

namespace {
// More processes than any machine has cores for is a typing error.
constexpr int kMostJobs = 4096;
}  // namespace

const char* const kHelp =
    "Usage: daskview-shot INPUT OUTPUT.png\n"
    "       daskview-shot --text [--nine] INPUT OUTPUT.png\n"
    "       daskview-shot --text [--nine] [-j N] [--thumbs top|xga] [--redo]\n"
    "                     PACK|FOLDER|ARCHIVE OUTDIR\n"
    "       daskview-shot --index OUTDIR\n"
    "       daskview-shot --screen [--nine] header|help|note OUTPUT.png\n"
    "       daskview-shot -h | --help | --version\n"
    "\n"
    "Draws INPUT, an ANSI or ASCII art file, as Dask View's XGA view does, and\n"
    "writes the 320 x 200 picture to OUTPUT.png as an 8-bit indexed PNG: each\n"
    "pixel is its VGA palette index, the PNG's palette the 256 colour registers.\n"
    "INPUT is a DOS name (NIGHT.ANS, AVENGE~1.ANS), a real name or a path.\n"
    "Colours come from DASK.PAL and DASK.CP of the current folder when both are\n"
    "there, else from the default palette with no blends yet. The two files are\n"
    "never written.\n"
    "\n"
    "--text lays an ANSI INPUT out as SB does (80 columns or its SAUCE record's\n"
    "width, as many rows as the file has, iCE colours when the record asks for\n"
    "them) and draws it with the VGA's font: 8 x 16 pixels a cell, 640 pixels\n"
    "a row at 80 columns, in a 4-bit PNG of the 16 text colours (8-bit or RGB\n"
    "for 24-bit and 256-colour codes). BIN, XBin, ArtWorx, iCE Draw, TundraDraw,\n"
    "PCBoard, Avatar and ASCII files are drawn as wide as they are, in their\n"
    "own font and palette when they carry them. --nine draws the VGA's 9-dot\n"
    "cells (720 a row); without it the SAUCE record's letter spacing chooses.\n"
    "--screen draws one of the program's own screens the same way: header\n"
    "(the title screen behind the menu), help, or note.\n"
    "\n"
    "INPUT may be a member of an art pack (ZIP, 7z, LHA, RAR, ARJ...), named\n"
    "PACK:MEMBER (ART.ZIP:real/NIGHT.ANS), or PACK:INNER:MEMBER for a member of\n"
    "a pack inside the pack.\n"
    "\n"
    "--text PACK OUTDIR (or a FOLDER in place of the pack) makes a gallery of\n"
    "the pack, a site of plain HTML pages: OUTDIR/index.html, headed by the\n"
    "pack's name, its FILE_ID.DIZ and its facts, with a tile for each art file\n"
    "(its thumbnail, the top of its picture 320 pixels across, and its SAUCE\n"
    "title, author, group and date); OUTDIR/NAME.png, the picture of text,\n"
    "OUTDIR/thumbs/NAME.png, its thumbnail (--thumbs xga: the XGA view's), and\n"
    "OUTDIR/NAME.png.html, its page (every SAUCE field and comment, its size,\n"
    "previous and next), its bytes in OUTDIR/files/NAME. Texts from files have\n"
    "their control bytes written out and are HTML-escaped. Art is every file\n"
    "that SB shows as art: ANSI, BIN, XBin and the other formats by their\n"
    "identifier, record or name, and any other file that is text (no NUL byte,\n"
    "few control bytes); not a pack inside the pack, not a program or other\n"
    "binary file, never DASK.PAL or DASK.CP. NAME is made from the member's path\n"
    "(\"/\", spaces and other characters become \"_\"; \"~2\" tells two alike\n"
    "apart). OUTDIR is created if missing; nothing is written anywhere else. Of\n"
    "a FOLDER only its own plain files are read (a symbolic link is named and\n"
    "left out), and an OUTDIR inside it is left out. -j N draws with N worker\n"
    "processes (default: one for each core the program may use), each reading\n"
    "the pack once. A member that cannot be drawn is said on standard error and\n"
    "the rest are drawn; the exit status is 0 only when every one was.\n"
    "\n"
    "Again into one OUTDIR, a run removes the files of the last run's gallery\n"
    "(listed in OUTDIR/.daskview-shot) that it did not write again, no others,\n"
    "and skips a pack not changed since its gallery was drawn (--redo draws it).\n"
    "An ARCHIVE, a folder that holds packs, gets a gallery for each pack in\n"
    "OUTDIR/PACK/, one of its other files in OUTDIR/loose-files/, and an index\n"
    "of them, OUTDIR/index.html and by-date.html; --index OUTDIR writes that\n"
    "index alone, of the galleries there (for packs drawn apart, as by GNU\n"
    "parallel). On a terminal, standard error shows the progress.\n"
    "\n"
    "Options may stand anywhere before \"--\"; every word after it is a name.\n";

const char* const kUsage =
    "Usage: daskview-shot [--text [--nine]] INPUT OUTPUT.png\n"
    "       daskview-shot --text [--nine] [-j N] [--thumbs top|xga] [--redo]\n"
    "                     PACK|FOLDER|ARCHIVE OUTDIR\n"
    "       daskview-shot --index OUTDIR\n"
    "       daskview-shot --screen [--nine] header|help|note OUTPUT.png\n"
    "(daskview-shot --help tells more)\n";

namespace {

enum LongOnly { kHelpOption = platform::kFirstLongOnly, kVersion, kText, kScreen, kNine };
// The gallery's options, numbered apart, so that none shares a number with
// an option added above.
enum GalleryOption { kRedo = platform::kFirstLongOnly + 64, kIndex, kThumbs };

Request wrong(std::string message) {
  Request request;
  request.message = std::move(message);
  return request;
}

}  // namespace

Request parse_arguments(int argc, const char* const* argv) {
  std::vector<char*> words = platform::option_words(argc, argv);
  static const option kOptions[] = {{"help", no_argument, nullptr, kHelpOption},     {"version", no_argument, nullptr, kVersion},
                                    {"text", no_argument, nullptr, kText},     {"screen", no_argument, nullptr, kScreen},
                                    {"redo", no_argument, nullptr, kRedo},
                                    {"index", no_argument, nullptr, kIndex},
                                    {"thumbs", required_argument, nullptr, kThumbs},
                                    {"nine", no_argument, nullptr, kNine},     {nullptr, 0, nullptr, 0}};
  Request request;
  bool text = false, screen = false, nine = false;
  bool redo = false, index = false;
  std::string thumbs;
  int jobs = 0;
  optind = 0;  // a fresh scan: every call is a command line of its own
  opterr = 0;
  for (int option; (option = getopt_long(argc, words.data(), ":hj:", kOptions, nullptr)) != -1;) {
    switch (option) {
      case 'h':
      case kHelpOption:
      case kVersion:
        if (const std::string fault = platform::lone_question_fault(option, kHelpOption, argc, words.data()); !fault.empty())
          return wrong(fault);
        request.action = option == kVersion ? Request::Action::Version : Request::Action::Help;
        return request;
      case 'j': {
        const std::string_view count = optarg;
        const auto [end, error] = std::from_chars(count.data(), count.data() + count.size(), jobs);
        if (error != std::errc() || end != count.data() + count.size() || jobs < 1 || jobs > kMostJobs)
          return wrong("bad job count \"" + std::string(count) + "\" (a whole number from 1 to " +
                       std::to_string(kMostJobs) + ")");
        break;
      }
      case kText: text = true; break;
      case kScreen: screen = true; break;
      case kNine: nine = true; break;
      case kRedo: redo = true; break;
      case kIndex: index = true; break;
      case kThumbs:
        thumbs = optarg;
        if (thumbs != "top" && thumbs != "xga") return wrong("bad thumbnail kind \"" + thumbs + "\" (top or xga)");
        break;
      case ':':
        if (optopt == kThumbs) return wrong("--thumbs needs top or xga");
        return wrong(platform::option_word(words.data(), optind, optopt) + " needs a number");
      default: return wrong("unknown option \"" + platform::option_word(words.data(), optind, optopt) + "\"");
    }
  }
  // The options stand anywhere before "--"; the names keep their order.
  const std::vector<std::string> operands(words.begin() + optind, words.begin() + argc);
  // --index OUTDIR: the archive's index of the packs' galleries in OUTDIR.
  if (index) {
    if (text || screen || nine || redo || jobs != 0 || !thumbs.empty() || operands.size() != 1) return request;
    request.action = Request::Action::Index;
    request.output = operands[0];
    return request;
  }
  if ((redo || !thumbs.empty()) && !text) return request;
  request.redo = redo;
  request.xga_thumbnails = thumbs == "xga";
  if ((text && screen) || (nine && !text && !screen) || (jobs != 0 && !text) || operands.size() != 2) return request;
  if (screen && operands[0] != "header" && operands[0] != "help" && operands[0] != "note") return request;
  request.action = text ? Request::Action::Text : screen ? Request::Action::Screen : Request::Action::Xga;
  request.input = operands[0];
  request.output = operands[1];
  request.cell_width = nine ? platform::CellWidth::Nine : platform::CellWidth::Eight;
  request.nine_given = nine;
  request.jobs = jobs;
  return request;
}

}  // namespace shot
