#include "pc/program.h"

#include <cstdio>

#include "pc/reset.h"
#include "pc/run_program.h"
#include "pc/console.h"
#include "pc/cp437.h"
#include "host/utf8.h"
#include "pc/dos.h"
#include "pc/keyboard.h"
#include "pc/speaker.h"

namespace platform {
namespace {

struct {
  std::string written_to_stdout;
  std::string written_to_stderr;
  std::string left_on_terminal;  // UTF-8
  bool recording = false;
  std::string recorded;  // UTF-8
} state;

}  // namespace

void exit_program(int status) { throw ProgramExit{status}; }

void reset() {
  reset_machine();
  console::reset();
  keyboard::reset();
  dos::reset();
  speaker::reset();
  state = {};
}

int run_program(Presenter& presenter, void (*start_fresh)(), const std::function<void()>& entry) {
  const InstalledPresenter installed(presenter);
  start_fresh();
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

const std::string& standard_output() { return state.written_to_stdout; }

void write_standard_output(const char* text) {
  state.written_to_stdout += text;
  // DOS sends its standard output to the console device, which writes at
  // the cursor like any other console text.
  console::put_text(text);
}

}  // namespace platform

namespace platform {

const std::string& standard_error() { return state.written_to_stderr; }

void write_standard_error(const char* text) { state.written_to_stderr += text; }

void leave_on_terminal(const std::string& text) { state.left_on_terminal += text; }

std::string text_left_on_terminal() { return state.left_on_terminal + state.written_to_stdout; }

void write_out_the_run() {
  const std::string written = text_left_on_terminal();
  if (!written.empty()) {
    std::fwrite(written.data(), 1, written.size(), stdout);
    if (written.back() != '\n') std::fputc('\n', stdout);
  }
  std::fflush(stdout);
  const std::string& errors = standard_error();
  std::fwrite(errors.data(), 1, errors.size(), stderr);
}

void record_console_text() {
  state.recording = true;
  state.recorded.clear();
}

std::string take_recorded_console_text() {
  state.recording = false;
  return std::move(state.recorded);
}

void detail::console_wrote(uint8_t code) {
  if (!state.recording) return;
  // Lines end in a line feed alone on the terminal; the carriage return of
  // DOS's "\n\r" and the bell have nothing to leave behind.
  if (code == 13 || code == 7) return;
  if (code == 10) {
    state.recorded += '\n';
    return;
  }
  utf8::append(state.recorded, cp437::to_unicode(code));
}

}  // namespace platform
