#pragma once
// The built programs run in a real tmux pane, as a person starts them: a
// test fixture holding a folder of its own for the pane, and the helpers
// the tests of a pane share. Where the programs are is programs.h's.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/file_bytes.h"
#include "tests/support/programs.h"
#include "tests/support/temp_folder.h"
#include "tests/support/tmux_session.h"

namespace dask_test {

// The words before a command that run it as the unprivileged user "nobody".
inline const std::string kAsNobody = "setpriv --reuid=65534 --regid=65534 --clear-groups ";

// `name` with blanks before it to `width` cells, as the browser's columns
// show a file's name.
inline std::string right_aligned(const std::string& name, size_t width) {
  return std::string(width - name.size(), ' ') + name;
}

// The bytes of an SGR mouse report (xterm's mode 1006) as tmux's
// send-keys -H takes them: `final_byte` M for a press or a wheel turn, m for
// a release.
inline std::string sgr_report_hex(int button, int col, int row, char final_byte = 'M') {
  const std::string report = "\x1b[<" + std::to_string(button) + ";" + std::to_string(col) + ";" +
                             std::to_string(row) + final_byte;
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (const char byte : report) {
    const auto value = static_cast<unsigned char>(byte);
    hex += {kDigits[value >> 4], kDigits[value & 15], ' '};
  }
  return hex;
}

// A test of a program in a pane: folder_, fresh for each test and its
// current folder, is the pane's folder too.
class ProgramInTmux : public ::testing::Test {
 protected:
  // Starts `command` (run by sh) in a pane of folder_; a TmuxSession moves
  // nowhere, so it comes back made in place.
  TmuxSession start_pane(const std::string& command, int cols = 80, int rows = 25,
                         const std::string& term = "tmux-256color") const {
    return TmuxSession(command, folder_.path().string(), cols, rows, term);
  }
  // What the `recorded` command of the pane left in folder_.
  ProgramRecord pane_record() const { return read_record(folder_.path().string()); }

  TempFolder folder_;
};

}  // namespace dask_test
