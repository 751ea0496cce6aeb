// SB opens the file it shows once, whatever its format and mode: the open
// that tells the user whether it can be read is the stream the pack test,
// the SAUCE record and the layout all read. The real SB in a real tmux
// pane, under strace, which lists every open of the run and its children.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/program_in_tmux.h"
#include "tests/support/sauce.h"
#include "tests/support/temp_folder.h"

namespace {

using dask_test::kPath;
using dask_test::shell_quote;
using dask_test::TempFolder;
using dask_test::TmuxSession;

// The opens of `name` in strace's listing `trace`: each call that names it,
// by itself or as the last part of a path, once (a call strace shows cut
// in two names it in its first part only).
int opens_of(const std::string& trace, const std::string& name) {
  int opens = 0;
  for (const std::string& line : dask_test::lines_of(trace)) {
    const bool open_call = line.find("openat(") != std::string::npos || line.find(" open(") != std::string::npos;
    if (open_call && (line.find("\"" + name + "\"") != std::string::npos ||
                      line.find("/" + name + "\"") != std::string::npos))
      ++opens;
  }
  return opens;
}

TEST(SbOpensOnce, TheFileItShowsOnceInEveryFormatAndMode) {
  // A BIN of two rows of 80 cells, and ANSI with a SAUCE record.
  std::string bin;
  for (int cell = 0; cell < 160; ++cell) bin += std::string{static_cast<char>('A' + cell % 26), '\x1e'};
  const std::string ansi =
      "\x1b[1;33mNIGHT\x1b[0m over the town\r\n\x1a" + dask_test::sauce_record("Night", "Someone");
  struct Case {
    const char* name;
    const std::string& bytes;
    const char* mode;  // SB's mode argument, or nothing
  };
  const Case cases[] = {
      {"NIGHT.ANS", ansi, "READ"},
      {"NIGHT.ANS", ansi, ""},  // SHOW
      {"CELLS.BIN", bin, "READ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.mode);
    TempFolder folder;
    folder.write(c.name, c.bytes);
    const std::string trace = (folder.path() / "trace").string();
    // LeakSanitizer cannot look at a process that strace traces, and ends
    // it with status 1: a sanitizer build's SB leaves its leaks to the
    // other tests here (the option means nothing to any other build).
    TmuxSession session(dask_test::recorded("PATH=" + shell_quote(kPath) +
                                            " ASAN_OPTIONS=detect_leaks=0 strace -f -e trace=openat,open -o " +
                                            shell_quote(trace) + " SB " + c.name + " " + c.mode),
                        folder.path().string());
    ASSERT_TRUE(session.wait_for_at(2, 25, c.name));
    session.send_keys("Escape");
    ASSERT_TRUE(session.wait_for("after status"));
    EXPECT_EQ(dask_test::read_record(folder.path().string()).status, "status=0\n");
    EXPECT_EQ(opens_of(dask_test::shell_output("cat " + shell_quote(trace)), c.name), 1);
  }
}

}  // namespace
