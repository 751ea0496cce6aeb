// SB, the text-mode viewer that Dask View hands its ANSi files to; also run
// by hand as SB FILE [SHOW|READ [SPEED]]. FILE may be an art pack, whose
// members SB lists. With its standard output no terminal (a pipe, a file)
// SB writes the page as text instead, as daskview-shot --utf8 does.

#include <unistd.h>

#include <cstdio>

#include "reset/start_fresh.h"
#include "pc/dos.h"
#include "pc/run_program.h"
#include "presenters/headless/unattended_presenter.h"
#include "presenters/sound/speaker_on_demand.h"
#include "presenters/terminal/run_on_terminal.h"
#include "host/visible_text.h"
#include "presenters/window/run_in_window.h"
#include "sb/arguments.h"
#include "sb/file_layout.h"
#include "sb/pack_list.h"
#include "sb/page_text.h"
#include "sb/viewer.h"

namespace {

int write_as_text(const std::string& file) {
  // A pack is a list to choose from, which only the screen can show.
  if (sb::names_a_pack(file.c_str())) {
    std::fprintf(stderr, "SB: \"%s\" is an art pack: name one of its members as PACK:MEMBER\n",
                 platform::visible_text(file).c_str());
    return 2;
  }
  bool written = false;
  platform::UnattendedPresenter presenter;
  const int status = platform::run_program(presenter, app::start_fresh, [&] {
    sb::lay_out_file(file.c_str());
    if (const std::string problem = sb::page_problem(); !problem.empty())
      std::fprintf(stderr, "SB: %s: %s\n", platform::visible_text(file).c_str(), platform::visible_text(problem).c_str());
    written = sb::write_page_text(stdout, platform::ColourForm::Direct);
  });
  if (status != 0) return status;
  if (!written) {
    std::fputs("SB: cannot write standard output\n", stderr);
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const sb::Arguments arguments = sb::parse_arguments(argc, argv);
  switch (arguments.action) {
    case sb::Arguments::Action::Help: std::fputs(sb::help_text(), stdout); return 0;
    case sb::Arguments::Action::Version: std::printf("SB %s, the viewer of Dask View\n", DASK_VERSION); return 0;
    case sb::Arguments::Action::Fail:
      // The message quotes the word it could not take, as it was typed.
      std::fprintf(stderr, "SB: %s\n", platform::visible_text(arguments.message).c_str());
      return 2;
    case sb::Arguments::Action::View: break;
  }
  // Every problem is told before the terminal is taken over, so the
  // message stands in the shell where the command was typed. The words
  // quoted in it are the caller's, whatever bytes they hold (a name from a
  // folder of art may carry a title sequence): written out, never obeyed.
  // The file is opened once: that open tells whether it can be read, and
  // its stream is what tells a pack and what the view reads, kept open
  // through the fresh start of the run.
  platform::dos::Stream* const file = platform::dos::open(arguments.file.c_str(), "rb");
  if (file == nullptr) {
    std::fprintf(stderr, "SB: cannot open \"%s\": %s\n", platform::visible_text(arguments.file).c_str(),
                 platform::visible_text(platform::dos::last_open_reason()).c_str());
    return 1;
  }
  // Piped or sent to a file, as git and ls change when piped: the page as
  // text in the VGA's colours, the whole file at once whatever the mode,
  // no music; standard input is never read.
  if (!arguments.window && ::isatty(STDOUT_FILENO) != 1) return write_as_text(arguments.file);
  // The music of ANSI files, through the sound card when there is one.
  platform::SpeakerOnDemand speaker;
  const platform::InstalledSoundCard sound(speaker);
  // A pack (an archive of art files) is shown as the list of its members,
  // any other file as itself. The request is given inside the run:
  // starting fresh forgets it.
  const bool pack = sb::names_a_pack(arguments.file, file);
  // A pack's list reads the pack its own way.
  if (pack) platform::dos::close(file);
  else platform::dos::keep_through_reset(file);
  const auto view = [&arguments, pack, file] {
    if (pack) {
      sb::view_pack(arguments);
      return;
    }
    sb::set_request(arguments, file);
    sb::view();
  };
  if (arguments.window) return platform::run_in_window(app::start_fresh, view, arguments.aspect, arguments.font.c_str(), "SB", "SB");
  return platform::run_on_terminal(app::start_fresh, view, "SB");
}
