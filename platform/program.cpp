#include "platform/program.h"

#include "platform/console.h"
#include "platform/dos.h"
#include "platform/keyboard.h"

namespace platform {
namespace {
std::string written_to_stdout;
}

void exit_program(int status) { throw ProgramExit{status}; }

int run_program(Presenter& presenter, void (*entry)()) {
  install_presenter(&presenter);
  reset_machine();
  console::reset();
  keyboard::reset();
  dos::reset();
  written_to_stdout.clear();
  // The presenter knows the machine from the start, so that whatever waits
  // before the first frame (a key read, a pause) has a screen to show.
  presenter.present(machine());

  int status = 0;
  try {
    entry();
  } catch (const ProgramExit& exit) {
    status = exit.status;
  }
  dos::reset();
  presenter.present(machine());
  return status;
}

const std::string& standard_output() { return written_to_stdout; }

void write_standard_output(const char* text) {
  written_to_stdout += text;
  // DOS sends its standard output to the console device, which writes at
  // the cursor like any other console text.
  console::put_text(text);
}

}  // namespace platform
