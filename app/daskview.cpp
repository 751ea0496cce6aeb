// Dask View on the terminal it is started in, or in a window of its own.

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/command_line.h"
#include "app/start_fresh.h"
#include "platform/terminal/run_on_terminal.h"
#include "platform/visible_text.h"
#include "platform/window/run_in_window.h"
#include "shell/menu.h"

int main(int argc, char** argv) {
  const app::CommandLine line = app::parse_command_line(argc, argv);
  switch (line.action) {
    case app::CommandLine::Action::Help: std::fputs(app::help_text(), stdout); return 0;
    case app::CommandLine::Action::Version: std::printf("daskview %s\n", DASK_VERSION); return 0;
    case app::CommandLine::Action::Fail:
      // The message quotes the word it could not take, as it was typed.
      std::fprintf(stderr, "daskview: %s\n", platform::visible_text(line.message).c_str());
      return 2;
    case app::CommandLine::Action::Browse: break;
  }
  // The program works on the folder it runs in, the colour files included,
  // so browsing FOLDER is running in it.
  if (!line.folder.empty() && ::chdir(line.folder.c_str()) != 0) {
    std::fprintf(stderr, "daskview: cannot browse \"%s\": %s\n", platform::visible_text(line.folder).c_str(),
                 std::strerror(errno));
    return 2;
  }
  if (line.window) return platform::run_in_window(app::start_fresh, shell::main, line.aspect, "daskview", "Dask View");
  return platform::run_on_terminal(app::start_fresh, shell::main);
}
