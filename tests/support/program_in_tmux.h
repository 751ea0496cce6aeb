#pragma once
// The built programs run in a real tmux pane, as a person starts them: where
// they are, the PATH that finds them before any other, and a test fixture
// holding a folder of its own for the pane.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/temp_folder.h"
#include "tests/support/tmux_session.h"

namespace dask_test {

// The folder of the built programs, and each program in it.
inline const std::string kBin = DASK_BIN_DIR;
inline const std::string kBrowser = kBin + "/daskview";
inline const std::string kViewer = kBin + "/SB";
inline const std::string kShot = kBin + "/daskview-shot";
// A PATH that finds the built programs first, then the system's tools.
inline const std::string kPath = kBin + ":/usr/bin:/bin";
// The words before a command that run it as the unprivileged user "nobody".
inline const std::string kAsNobody = "setpriv --reuid=65534 --regid=65534 --clear-groups ";

// `name` with blanks before it to `width` cells, as the browser's columns
// show a file's name.
inline std::string right_aligned(const std::string& name, size_t width) {
  return std::string(width - name.size(), ' ') + name;
}

// The bytes of the file at `path`, or nothing when it cannot be read.
inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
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
