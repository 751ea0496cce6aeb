// SB's colours in a stock xterm, which removes COLORTERM from its programs'
// environment and names itself TERM=xterm, an entry of 8 colours: asked at
// start-up, it says that it keeps 24-bit colours, so the PC's brown is the
// VGA's own (170, 85, 0) on the screen and not xterm's yellow. The xterm
// runs on a virtual X screen whose pixels are read back from the file Xvfb
// keeps of it.

#include <gtest/gtest.h>

#include <string>

#include "tests/support/temp_folder.h"
#include "tests/support/tmux_session.h"
#include "tests/support/xvfb.h"

namespace {

using dask_test::Background;
using dask_test::on_path;
using dask_test::shell_quote;
using dask_test::wait_for;
using Screen = dask_test::XScreen;

const std::string kSb = std::string(DASK_BIN_DIR) + "/SB";

TEST(SbInXterm, BrownIsTheVgasBrownThoughXtermSetsNoColorterm) {
  for (const char* program : {"Xvfb", "xterm", "xdotool"})
    if (!on_path(program)) GTEST_SKIP() << program << " is not installed (scripts/setup.sh installs it)";
  dask_test::TempFolder folder;
  folder.write("BROWN.ANS", "\x1b[0;33mINK\x1b[0;30;43mPAPER\x1b[0m\r\n");
  const dask_test::VirtualScreen xvfb(folder.path(), "800x600");
  ASSERT_TRUE(xvfb.up()) << "no X screen";
  // Nothing but xterm's answer tells true colour.
  Background terminal("env -u COLORTERM xterm -xrm 'XTerm*allowSendEvents: true' -geometry 80x25+0+0 -e " + shell_quote(kSb) +
                      " BROWN.ANS READ");
  constexpr uint32_t kVgaBrown = 0xAA5500, kXtermYellow = 0xCDCD00, kCubeBrown = 0xAF5F00;
  // The paper of five cells, and the ink of three letters.
  ASSERT_TRUE(wait_for([&] { return Screen::read(xvfb.screen_file).patch(kVgaBrown).count > 100; }))
      << "no VGA brown on the screen";
  const Screen screen = Screen::read(xvfb.screen_file);
  EXPECT_EQ(screen.patch(kXtermYellow).count, 0) << "brown drawn as xterm's yellow";
  EXPECT_EQ(screen.patch(kCubeBrown).count, 0) << "brown from the palette";

  // The keys still reach SB after the question: Esc ends it, and its xterm.
  const std::string window = dask_test::shell_output(
      "timeout 10 xdotool search --pid " + std::to_string(terminal.pid()) + " 2>/dev/null | head -1");
  ASSERT_FALSE(window.empty()) << "no xterm window";
  dask_test::shell_output("timeout 10 xdotool key --window " + dask_test::lines_of(window).at(0) + " Escape");
  EXPECT_TRUE(terminal.ended_within(std::chrono::seconds(10))) << "Esc does not end SB and its xterm";
}

}  // namespace
