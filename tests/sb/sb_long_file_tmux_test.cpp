// SB on a file of a gigabyte, in a real tmux pane: the first screen comes
// while the rest is still being laid out, and the keys act then, whatever
// is left to lay out.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/support/temp_folder.h"
#include "tests/support/tmux_session.h"

namespace {

using dask_test::shell_quote;
using dask_test::TempFolder;
using dask_test::TmuxSession;

const std::string kPath = std::string(DASK_BIN_DIR) + ":/usr/bin:/bin";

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

TEST(SbLongFileInTmux, KeysActWhileTheRestIsLaidOutAndEscStopsWhileEndWaits) {
  TempFolder folder;
  write_gigabyte((folder.path() / "LONG.ANS").string());
  TmuxSession session(dask_test::recorded("PATH=" + shell_quote(kPath) + " SB LONG.ANS READ 50"),
                      folder.path().string());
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
  EXPECT_EQ(dask_test::read_record(folder.path().string()).status, "status=0\n");
  EXPECT_TRUE(dask_test::read_record(folder.path().string()).modes_restored);
}

}  // namespace
