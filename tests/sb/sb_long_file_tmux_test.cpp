// SB on a file of a gigabyte, in a real tmux pane: the first screen comes
// while the rest is still being laid out, and the keys act then, whatever
// is left to lay out.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/support/program_in_tmux.h"

namespace {

using dask_test::kPath;
using dask_test::shell_quote;
using dask_test::TmuxSession;

// A gigabyte of art: thirty numbered rows drawn over and over from the top
// of the page, as a long ANSI animation draws, so the page stays thirty
// rows long and every byte is laid out.
void write_gigabyte(const std::string& path) {
  std::string block = "\x1b[H";
  for (int row = 1; row <= 30; ++row)
    block += "\x1b[0;3" + std::to_string(row % 7 + 1) + "mrow " + std::to_string(row) + " " +
             std::string(40, '\xdb') + "\r\n";
  std::string chunk;
  while (chunk.size() < (1u << 20)) chunk += block;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  for (long written = 0; written < 1'000'000'000L; written += static_cast<long>(chunk.size()))
    ASSERT_EQ(std::fwrite(chunk.data(), 1, chunk.size(), file), chunk.size());
  ASSERT_EQ(std::fclose(file), 0);
}

class SbLongFileInTmux : public dask_test::ProgramInTmux {};

TEST_F(SbLongFileInTmux, KeysActWhileTheRestIsLaidOutAndEscStopsWhileEndWaits) {
  write_gigabyte((folder_.path() / "LONG.ANS").string());
  TmuxSession session = start_pane(dask_test::recorded("PATH=" + shell_quote(kPath) + " SB LONG.ANS READ 50"));
  ASSERT_TRUE(session.wait_for("rows 1-24 of more, counting"));
  EXPECT_EQ(session.screen().at(0).substr(0, 6), "row 1 ");
  // Down moves the window at once: the layout is far from its end.
  session.send_keys("Down");
  ASSERT_TRUE(session.wait_for("rows 2-25 of more, counting"));
  EXPECT_EQ(session.screen().at(0).substr(0, 6), "row 2 ");
  // End waits for the end of the layout, seconds away; Esc does not.
  session.send_keys("End");
  session.send_keys("Escape");
  ASSERT_TRUE(session.wait_for("after status"));
  EXPECT_EQ(pane_record().status, "status=0\n");
  EXPECT_TRUE(pane_record().modes_restored);
}

}  // namespace
