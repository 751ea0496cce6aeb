#include "shot/text_page.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "pictures/png_file.h"
#include "host/file_replacement.h"
#include "pc/run_program.h"
#include "host/visible_text.h"
#include "presenters/headless/unattended_presenter.h"
#include "presenters/terminal/colour_form.h"
#include "reset/start_fresh.h"
#include "sb/file_layout.h"
#include "sb/page_text.h"
#include "shot/shot_input.h"

namespace shot {
namespace {

// The form asked for; else, written to a terminal, the colours that SB
// would paint that terminal in; else (a file, a pipe) the VGA's own 24-bit
// colours, which every terminal of today shows.
platform::ColourForm form_for(const Request& request) {
  if (request.colours) return *request.colours;
  if (request.output.empty() && ::isatty(STDOUT_FILENO) == 1) return platform::terminal::colour_form_of_terminal();
  return platform::ColourForm::Direct;
}

bool write_page(const Request& request, std::FILE* out) {
  if (request.action == Request::Action::Html) return sb::write_page_html(out, request.input);
  return sb::write_page_text(out, form_for(request));
}

int cannot_write(const std::string& output, const char* reason) {
  std::fprintf(stderr, "daskview-shot: cannot write %s: %s\n",
               output.empty() ? "standard output" : platform::visible_text(output).c_str(), reason);
  return 1;
}

}  // namespace

int text_page(const Request& request) {
  const char* input = request.input.c_str();
  if (!opens(input, "rb")) return cannot_read(input);
  // The file as SB reads it and lays it out, on a machine nobody looks at;
  // each row goes out as soon as the page is laid out, and the page is all
  // that is held.
  std::optional<platform::FileReplacement> replacement;
  if (!request.output.empty()) {
    replacement = platform::FileReplacement::begin(request.output, platform::kPictureFile);
    if (!replacement) return cannot_write(request.output, errno == 0 ? "not a plain file" : std::strerror(errno));
  }
  std::FILE* out = replacement ? replacement->file() : stdout;
  bool written = false;
  platform::UnattendedPresenter presenter;
  const int status = platform::run_program(presenter, app::start_fresh, [&] {
    sb::lay_out_file(input);
    // What was there is written; what was missing is said.
    if (const std::string problem = sb::page_problem(); !problem.empty())
      std::fprintf(stderr, "daskview-shot: %s: %s\n", platform::visible_text(input).c_str(),
                   platform::visible_text(problem).c_str());
    written = write_page(request, out);
  });
  if (status != 0) return cannot_read(input);  // it went between the two opens
  if (!written) return cannot_write(request.output, std::strerror(errno));
  if (replacement && !replacement->commit()) return cannot_write(request.output, std::strerror(errno));
  return 0;
}

}  // namespace shot
