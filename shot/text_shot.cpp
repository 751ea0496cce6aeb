#include "shot/text_shot.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "reset/start_fresh.h"
#include "presenters/headless/unattended_presenter.h"
#include "pc/machine.h"
#include "pictures/png_file.h"
#include "pc/run_program.h"
#include "host/visible_text.h"
#include "formats/font_name.h"
#include "formats/sauce.h"
#include "formats/sauce_file.h"
#include "pc/dos.h"
#include "sb/art_file.h"
#include "sb/file_layout.h"
#include "formats/formats.h"
#include "sb/text_ansi.h"
#include "shell/screens/screens.h"
#include "shot/art_shot.h"
#include "shot/shot_input.h"

namespace shot {
namespace {


int write_picture(const Request& request, std::span<const uint8_t> cells, int rows, const platform::TextLook& look,
                  const platform::TextFont& font = platform::vga_font(),
                  std::optional<platform::PixelAspect> pixel_aspect = std::nullopt) {
  std::string reason;
  if (!platform::write_text_png(request.output, cells, sb::kPageCols, rows, font, look, pixel_aspect, reason)) {
    std::fprintf(stderr, "daskview-shot: cannot write %s: %s\n", platform::visible_text(request.output).c_str(),
                 platform::visible_text(reason).c_str());
    return 1;
  }
  return 0;
}

// The font a file that carries none of its own is drawn in: --font's, or
// else its record's; nothing for the VGA's.
std::optional<sauce::NamedFont> chosen_font(const Request& request, const sauce::Record& record) {
  return request.font.empty() ? sauce::record_font(record) : sauce::font_option(request.font);
}

platform::TextFont chosen_text_font(const Request& request, const sauce::Record& record) {
  const std::optional<sauce::NamedFont> font = chosen_font(request, record);
  return font ? platform::rom_font(font->drawn, font->glyph_page) : platform::vga_font();
}

// The cell width asked for, or else the one the file's record names, or
// else the art scene's 8 dots; an Amiga font's always 8.
platform::CellWidth cell_width_for(const Request& request, const sauce::Record& record) {
  if (const std::optional<sauce::NamedFont> named = chosen_font(request, record);
      named && sauce::always_eight_dots(*named))
    return platform::CellWidth::Eight;
  if (request.nine_given || !record.present) return request.cell_width;
  switch (sauce::letter_spacing(record)) {
    case sauce::LetterSpacing::Eight: return platform::CellWidth::Eight;
    case sauce::LetterSpacing::Nine: return platform::CellWidth::Nine;
    case sauce::LetterSpacing::Unsaid: break;
  }
  return request.cell_width;
}

// The shape of the pixels when the record says the picture was drawn for a
// legacy monitor: the text mode's 80 columns of the cell width by the
// named font's scan lines (the VGA's 400 for a font the file carries)
// filled a 4:3 screen. None otherwise: the pixels are taken as square.
std::optional<platform::PixelAspect> pixel_aspect_for(const Request& request, const sauce::Record& record,
                                                      platform::CellWidth cell_width, bool own_font) {
  // A picture stretched to the monitor's shape has square pixels.
  if (request.aspect) return std::nullopt;
  if (!record.present || sauce::aspect_ratio(record) != sauce::AspectRatio::Legacy) return std::nullopt;
  const std::optional<sauce::NamedFont> named = own_font ? std::nullopt : chosen_font(request, record);
  const int screen_lines = named ? named->screen_lines : sauce::NamedFont{}.screen_lines;
  return platform::four_by_three_aspect(static_cast<uint32_t>(platform::kTextCols * static_cast<int>(cell_width)),
                                        static_cast<uint32_t>(screen_lines));
}

// libpng, which most programs read PNG files with, takes no picture taller
// than this many lines unless told to; a taller one would be written for
// nobody to see.
constexpr int kMostPictureLines = 1000000;

// Says in `picture` why it shows less than the file holds.
void cut(formats::ArtPicture& picture, const std::string& why) {
  picture.problem += (picture.cut_short ? "; " : "") + why;
  picture.cut_short = true;
}

// A format of its own: the decoder's picture, in its font and palette, or
// the font its record names, as many rows of it as a picture can be high.
int art_shot(const Request& request, formats::ArtPicture& picture, const sauce::Record& record,
             platform::CellWidth cell_width, Drawing* drawing) {
  const char* input = request.input.c_str();
  const platform::TextFont named = chosen_text_font(request, record);
  const int most_rows = kMostPictureLines / (picture.font ? picture.font->height : named.height);
  if (picture.rows > most_rows) {
    picture.rows = most_rows;
    picture.cells.resize(static_cast<size_t>(most_rows) * static_cast<size_t>(picture.width));
    cut(picture, "cut at " + std::to_string(most_rows) + " rows, the most a picture of " +
                     std::to_string(kMostPictureLines) + " lines holds");
  }
  if (picture.width == 0 || picture.rows == 0) {
    std::fprintf(stderr, "daskview-shot: %s holds no picture%s%s\n", platform::visible_text(input).c_str(),
                 picture.cut_short ? ": " : "", platform::visible_text(picture.problem).c_str());
    return 1;
  }
  // What was there is drawn; what was missing is said.
  if (picture.cut_short)
    std::fprintf(stderr, "daskview-shot: %s: %s\n", platform::visible_text(input).c_str(),
                 platform::visible_text(picture.problem).c_str());
  // A font the record names that we do not carry: the one drawn in its
  // place is said, in one line.
  const std::string note = picture.font            ? ""
                           : request.font.empty() ? sauce::font_fallback_note(record)
                                                  : sauce::fallback_note_for(request.font);
  if (!note.empty())
    std::fprintf(stderr, "daskview-shot: %s: %s\n", platform::visible_text(input).c_str(), note.c_str());
  std::string reason;
  const std::string* thumbnail = drawing != nullptr && !drawing->thumbnail.empty() ? &drawing->thumbnail : nullptr;
  if (drawing != nullptr) {
    drawing->cols = picture.width;
    drawing->rows = picture.rows;
    drawing->cell_dots = static_cast<int>(cell_width);
    drawing->font_height = picture.font ? picture.font->height : named.height;
    drawing->width = picture.width * drawing->cell_dots;
    drawing->height = picture.rows * drawing->font_height;
    drawing->own_font = picture.font.has_value();
    drawing->ice_colours = picture.ice_colours;
    drawing->problem = picture.cut_short ? picture.problem : "";
  }
  if (!write_art_png(request.output, picture, cell_width, named,
                     pixel_aspect_for(request, record, cell_width, picture.font.has_value()), request.aspect, reason,
                     thumbnail)) {
    std::fprintf(stderr, "daskview-shot: cannot write %s: %s\n", platform::visible_text(request.output).c_str(),
                 platform::visible_text(reason).c_str());
    return 1;
  }
  return 0;
}

// The page SB laid out, as a picture of its own cells: the text colours,
// and where the file gave them, colours of 24 bits or of the 256.
void page_as_picture(formats::ArtPicture& picture) {
  picture.width = sb::layout_cols();
  picture.rows = sb::page_rows();
  picture.ice_colours = sb::file_ice_colours();
  picture.true_colour_cells = sb::page_has_true_colours();
  picture.cells.resize(static_cast<size_t>(picture.width) * static_cast<size_t>(picture.rows));
  for (int row0 = 0; row0 < picture.rows; ++row0) {
    const uint8_t* cells = sb::page_row(row0);
    const sb::TrueColours* colours = sb::page_true_colours_row(row0);
    for (int col0 = 0; col0 < picture.width; ++col0) {
      formats::Cell& cell = picture.at(col0, row0);
      cell.glyph = cells[col0 * 2];
      cell.attribute = cells[col0 * 2 + 1];
      if (colours != nullptr && colours[col0].set)
        cell = {cell.glyph, cell.attribute, true, colours[col0].foreground, colours[col0].background};
    }
  }
}

// The file's first bytes, as many as tell a format, and its record, into
// `file`; false when it does not open.
bool read_head(const char* input, sb::WholeFile& file) {
  platform::dos::Stream* stream = platform::dos::open(input, "rb");
  if (stream == nullptr) return false;
  file.bytes.resize(formats::kFormatHeadBytes);
  const int got = platform::dos::read_bytes(stream, file.bytes.data(), static_cast<int>(file.bytes.size()));
  file.bytes.resize(static_cast<size_t>(std::max(got, 0)));
  file.record = sauce::read_record(stream);
  platform::dos::close(stream);
  return true;
}

}  // namespace

int text_shot(const Request& request, Drawing* drawing) {
  const char* input = request.input.c_str();
  // The format as its start, record and name tell it: an ANSI file is laid
  // out as SB reads it, a chunk at a time, and never read whole first.
  sb::WholeFile file;
  if (!read_head(input, file)) return cannot_read(input);
  const std::optional<formats::Format> told =
      formats::format_told_by_head(file.bytes, file.record, name_for_format(request.input));
  // Any other, as much of it as SB reads to tell and decode it.
  if (told != formats::Format::Ansi && !sb::read_art_file(input, file, sb::kMostDecodedBytes)) return cannot_read(input);
  const platform::CellWidth cell_width = cell_width_for(request, file.record);

  const formats::Format format = told == formats::Format::Ansi
                                     ? formats::Format::Ansi
                                     : formats::detect_format(file.bytes, file.record, name_for_format(request.input));
  if (format != formats::Format::Ansi) {
    formats::ArtPicture picture;
    if (formats::decode(format, sb::art_bytes(file), file.record, picture)) {
      if (!file.whole)
        cut(picture, "longer than daskview-shot reads: its first " + std::to_string(sb::kMostDecodedBytes >> 20) +
                         " MB are drawn");
      return art_shot(request, picture, file.record, cell_width, drawing);
    }
  }
  file.bytes = {};

  // SB's own reading and layout, on a machine nobody looks at; the page is
  // taken as SB would show it, as wide as the file was laid out.
  formats::ArtPicture picture;
  platform::UnattendedPresenter presenter;
  const int status = platform::run_program(presenter, app::start_fresh, [&] {
    sb::lay_out_file(input);
    page_as_picture(picture);
    if (!sb::file_problem().empty()) cut(picture, sb::file_problem());
    const int row_limit = std::min(sb::kRowLimit, formats::max_rows(sb::page_cols()));
    if (sb::rows_cut()) cut(picture, "reaches past row " + std::to_string(row_limit) + ": the rest is cut");
  });
  if (status != 0) return cannot_read(input);  // it went between the two opens
  return art_shot(request, picture, file.record, cell_width, drawing);
}

int screen_shot(const Request& request) {
  const uint8_t* screen = request.input == "header" ? shell::HEADER
                          : request.input == "help" ? shell::HELP
                                                    : shell::HIDDEN;
  platform::TextLook look;
  look.cell_width = request.cell_width;
  return write_picture(request, std::span(screen, platform::kTextScreenBytes), platform::kTextRows, look);
}

}  // namespace shot
