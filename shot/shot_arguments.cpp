/*
 * Turns the command line into one Request, or into a refusal for the caller to print. The scan
 * first gathers the options into local flags and values, and a bad value or an unknown option ends
 * it at once with a message that names it. The combinations are judged after the scan, mode by
 * mode: the text of a page, the index, the font list, and last the pictures. One that does not fit
 * returns the Request with its default action, Wrong, and no message, which stands for the usage
 * alone. The help and usage texts are kept here too.
 */
#include "shot/shot_arguments.h"

#include <getopt.h>

#include <charconv>
#include <optional>
#include <string_view>
#include <vector>

#include "formats/font_name.h"
#include "host/option_word.h"

namespace shot {

namespace {
// More processes than any machine has cores for is a typing error.
constexpr int kMostJobs = 4096;
}  // namespace

// The extern declaration in the header gives this constant external linkage; without that include
// a const at namespace scope would be private to this unit. The words listed for --colors and
// --thumbs are typed again in the parser, so a change to one needs the other.
const char* const kHelp =
    "Usage: daskview-shot INPUT OUTPUT.png\n"
    "       daskview-shot --text [--nine] INPUT OUTPUT.png\n"
    "       daskview-shot --text [--nine] [-j N] [--thumbs top|xga] [--redo]\n"
    "                     PACK|FOLDER|ARCHIVE OUTDIR\n"
    "       daskview-shot --index OUTDIR\n"
    "       daskview-shot --screen [--nine] header|help|note OUTPUT.png\n"
    "       daskview-shot --utf8 [--colors 16|256|truecolor|none] INPUT [OUTPUT]\n"
    "       daskview-shot --html INPUT [OUTPUT.html]\n"
    "       daskview-shot --font list\n"
    "       daskview-shot -h | --help | --version\n"
    "(--text also takes --font NAME and --aspect)\n"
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
    "cells (720 a row); without it the SAUCE record's letter spacing chooses\n"
    "(an Amiga font is always 8 dots wide). A file that carries no font of its\n"
    "own is drawn in the font its SAUCE record names (\"IBM VGA 866\", \"Amiga\n"
    "Topaz 1\", ...), or in the one --font NAME names over it: a record's name\n"
    "or one of ansilove's short names (80x25, 80x50, cp866, topaz, topaz+, ...);\n"
    "--font list prints every name it takes. A font not carried is drawn in the\n"
    "nearest that is, and said in one line on standard error. --aspect stretches\n"
    "the picture to the 4:3 monitor's shape, 27 lines for every 20, as\n"
    "ansilove's -d does.\n"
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
    "--utf8 writes INPUT's page as SB lays it out (any format, PACK:MEMBER too)\n"
    "as UTF-8 text with SGR colours to OUTPUT, or to standard output without\n"
    "it: each row a line ending in a reset, blanks at the end of a row on black\n"
    "left out, no cursor moves, for cat, less -R, head or an editor. --colors\n"
    "chooses the colours' form: 16 (ANSI's 8, bold for bright text, 100-107 for\n"
    "bright backgrounds), 256 (the palette's nearest, as SB sends), truecolor\n"
    "(the VGA's own values) or none (the characters alone); the default is what\n"
    "the terminal on standard output takes, truecolor when it is not a terminal.\n"
    "--html writes the same page as one HTML page of text in the VGA's colours.\n"
    "\n"
    "Options may stand anywhere before \"--\"; every word after it is a name.\n";

// Shorter than the help on purpose of space: --font and --aspect are not in it, and its last line
// sends the reader to --help.
const char* const kUsage =
    "Usage: daskview-shot [--text [--nine]] INPUT OUTPUT.png\n"
    "       daskview-shot --text [--nine] [-j N] [--thumbs top|xga] [--redo]\n"
    "                     PACK|FOLDER|ARCHIVE OUTDIR\n"
    "       daskview-shot --index OUTDIR\n"
    "       daskview-shot --screen [--nine] header|help|note OUTPUT.png\n"
    "       daskview-shot --utf8 [--colors 16|256|truecolor|none] INPUT [OUTPUT]\n"
    "       daskview-shot --html INPUT [OUTPUT.html]\n"
    "(daskview-shot --help tells more)\n";

namespace {

// The three option enums feed one switch, so their values must stay distinct. These run from
// kFirstLongOnly + 0 to + 6, the text's start at + 64 and the gallery's at + 96, which leaves room
// to add names at the end of each.
enum LongOnly { kHelpOption = platform::kFirstLongOnly, kVersion, kText, kScreen, kNine, kFont, kAspect };
// The text's options, numbered apart from the others.
enum TextLongOnly { kUtf8 = platform::kFirstLongOnly + 64, kHtml, kColours };

// The form --colors names, or nothing for a word it does not take.
std::optional<platform::ColourForm> colour_form_named(std::string_view word) {
  // The match is exact, capitals included: "Truecolor" gives nothing. "none" is a form of its own,
  // not the same as the empty result for an unknown word.
  if (word == "16") return platform::ColourForm::Sixteen;
  if (word == "256") return platform::ColourForm::Palette256;
  if (word == "truecolor") return platform::ColourForm::Direct;
  if (word == "none") return platform::ColourForm::None;
  return std::nullopt;
}
// The gallery's options, numbered apart, so that none shares a number with
// an option added above.
enum GalleryOption { kRedo = platform::kFirstLongOnly + 96, kIndex, kThumbs };

// The action needs no setting, since a new Request starts as Wrong; the message is what sets this
// apart from a refusal with the usage alone.
Request wrong(std::string message) {
  Request request;
  request.message = std::move(message);
  return request;
}

}  // namespace

// Reads the options in a loop, then tests the modes in a fixed order, where each test may count on
// what the ones before it refused or returned. The Request is filled in once a mode is accepted,
// apart from the redo and thumbnail fields, which are set a little earlier.
Request parse_arguments(int argc, const char* const* argv) {
  // With a null flag pointer getopt hands back the row's last value, which the switch below tests.
  // The row of zeros ends the table and must stay last.
  static const option kOptions[] = {{"help", no_argument, nullptr, kHelpOption},     {"version", no_argument, nullptr, kVersion},
                                    {"text", no_argument, nullptr, kText},     {"screen", no_argument, nullptr, kScreen},
                                    {"nine", no_argument, nullptr, kNine},     {"font", required_argument, nullptr, kFont},
                                    {"aspect", no_argument, nullptr, kAspect},
                                    {"utf8", no_argument, nullptr, kUtf8},     {"html", no_argument, nullptr, kHtml},
                                    {"colors", required_argument, nullptr, kColours},
                                    {"redo", no_argument, nullptr, kRedo},
                                    {"index", no_argument, nullptr, kIndex},
                                    {"thumbs", required_argument, nullptr, kThumbs},
                                    {nullptr, 0, nullptr, 0}};
  Request request;
  // Options may come in any order, so these just record what was seen; whether they go together
  // can't be known before the scan ends.
  bool text = false, screen = false, nine = false, aspect = false;
  std::optional<std::string> font;
  bool redo = false, index = false;
  std::string thumbs;
  // 0 stands for "no -j given", which is why -j 0 has to be refused below.
  int jobs = 0;
  bool utf8 = false, html = false;
  std::optional<platform::ColourForm> colours;
  // The leading colon makes getopt report a missing argument as ':' instead of '?', so that the
  // two get different messages. The colon after j says that -j takes an argument.
  platform::OptionScan scan(argc, argv, ":hj:", kOptions);
  for (int option; (option = scan.next()) != -1;) {
    switch (option) {
      case 'h':
      case kHelpOption:
      case kVersion:
        // Help and version return from inside the loop, so they win over any mode flags seen
        // before them. A bad value that stands earlier has already been refused: --thumbs big
        // --help reports the thumbnail kind.
        if (const std::string fault = scan.question_fault(option, kHelpOption); !fault.empty())
          return wrong(fault);
        request.action = option == kVersion ? Request::Action::Version : Request::Action::Help;
        return request;
      case 'j': {
        const std::string_view count = optarg;
        const auto [end, error] = std::from_chars(count.data(), count.data() + count.size(), jobs);
        // from_chars stops at the first character that is no digit, so the end must be checked as
        // well: "4x" reads 4 but leaves the x. An empty word or 99999999999 sets the error, and 0
        // and 5000 fail the range.
        if (error != std::errc() || end != count.data() + count.size() || jobs < 1 || jobs > kMostJobs)
          return wrong("bad job count \"" + std::string(count) + "\" (a whole number from 1 to " +
                       std::to_string(kMostJobs) + ")");
        break;
      }
      case kText: text = true; break;
      case kScreen: screen = true; break;
      case kNine: nine = true; break;
      case kUtf8: utf8 = true; break;
      case kHtml: html = true; break;
      case kColours:
        // A repeated --colors replaces the one before it, as do repeated values of -j, --font and
        // --thumbs.
        colours = colour_form_named(optarg);
        if (!colours) return wrong("bad colours \"" + std::string(optarg) + "\" (16, 256, truecolor or none)");
        break;
      case kAspect: aspect = true; break;
      case kFont:
        // "list" is let through although it need not be a font's name; it is dealt with after the
        // scan.
        if (!sauce::font_option(optarg) && std::string_view(optarg) != "list")
          return wrong("unknown font \"" + std::string(optarg) + "\" (daskview-shot --font list names them)");
        font = optarg;
        break;
      case kRedo: redo = true; break;
      case kIndex: index = true; break;
      case kThumbs:
        thumbs = optarg;
        if (thumbs != "top" && thumbs != "xga") return wrong("bad thumbnail kind \"" + thumbs + "\" (top or xga)");
        break;
      case ':':
        // optopt holds the option that lacks its argument. What is left for the last wording,
        // after the font and the colours, is -j.
        if (optopt == kThumbs) return wrong("--thumbs needs top or xga");
        return wrong(scan.refused() +
                     (optopt == kFont ? " needs a font's name" : optopt == kColours ? " needs a form" : " needs a number"));
      default: return wrong("unknown option \"" + scan.refused() + "\"");
    }
  }
  // The options stand anywhere before "--"; the names keep their order.
  const std::vector<std::string> operands(scan.operands(), scan.operands() + scan.operand_count());
  // The text of the page: INPUT, and OUTPUT or standard output.
  if (utf8 || html) {
    // The page modes take one or two names and no option but --colors, and that with --utf8 alone.
    // An option added for another mode must be added to this list, or it would be silently ignored
    // here.
    if ((utf8 && html) || text || screen || nine || jobs != 0 || font || aspect || redo || index || !thumbs.empty() ||
        (colours && !utf8) || operands.empty() ||
        operands.size() > 2)
      return request;
    request.action = utf8 ? Request::Action::Utf8 : Request::Action::Html;
    request.input = operands[0];
    // With one name the output stays "", which means standard output.
    if (operands.size() == 2) request.output = operands[1];
    request.colours = colours;
    return request;
  }
  // Both page modes have returned by now, so --colors here came without --utf8.
  if (colours) return request;
  // --index OUTDIR: the archive's index of the packs' galleries in OUTDIR.
  if (index) {
    // The one name is the folder written to, so it goes into output and input stays empty.
    if (text || screen || nine || redo || jobs != 0 || !thumbs.empty() || font || aspect || operands.size() != 1)
      return request;
    request.action = Request::Action::Index;
    request.output = operands[0];
    return request;
  }
  if ((redo || !thumbs.empty()) && !text) return request;
  request.redo = redo;
  // "top" and no --thumbs at all both give false.
  request.xga_thumbnails = thumbs == "xga";
  // An empty optional never equals "list", so this needs no test for a value. --redo and --thumbs
  // are missing from the checks because they need --text, which is refused here.
  if (font == "list") {
    if (text || screen || nine || aspect || jobs != 0 || !operands.empty()) return request;
    request.action = Request::Action::FontList;
    return request;
  }
  if ((font || aspect) && !text) return request;
  // From here on exactly two names are needed. --nine goes with --text or --screen, and -j with
  // --text.
  if ((text && screen) || (nine && !text && !screen) || (jobs != 0 && !text) || operands.size() != 2) return request;
  if (screen && operands[0] != "header" && operands[0] != "help" && operands[0] != "note") return request;
  // Neither flag means the XGA view. Both flags together were refused above, so the order of the
  // tests doesn't matter.
  request.action = text ? Request::Action::Text : screen ? Request::Action::Screen : Request::Action::Xga;
  request.input = operands[0];
  request.output = operands[1];
  request.cell_width = nine ? platform::CellWidth::Nine : platform::CellWidth::Eight;
  // Eight dots may be just the default, so this flag keeps apart a width that was asked for.
  request.nine_given = nine;
  request.jobs = jobs;
  request.font = font.value_or("");
  request.aspect = aspect;
  return request;
}

}  // namespace shot
