// Mode 13h as a sixel terminal shows it: terminal_check's four quadrants in
// a real xterm that speaks sixel (xterm -ti vt340), on a virtual X screen
// whose pixels are read back from the file Xvfb keeps of it. Only an image
// made from the VGA's own colour registers puts pure red, green, blue and
// yellow on this xterm: its eight text colours are none of them.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/temp_folder.h"
#include "tests/support/tmux_session.h"
#include "tests/support/xvfb.h"

namespace {

using dask_test::Background;
using dask_test::on_path;
using dask_test::shell_output;
using dask_test::shell_quote;
using dask_test::wait_for;
using Screen = dask_test::XScreen;

const std::string kCheck = std::string(DASK_BIN_DIR) + "/terminal_check";

TEST(XtermPicture, SixelShowsTheQuadrantsInTheVgaColoursAndTheTextComesBack) {
  for (const char* program : {"Xvfb", "xterm", "xdotool"})
    if (!on_path(program)) GTEST_SKIP() << program << " is not installed (scripts/setup.sh installs it)";
  dask_test::TempFolder folder;
  const dask_test::VirtualScreen xvfb(folder.path(), "800x600");
  ASSERT_TRUE(xvfb.up()) << "no X screen";
  const auto& screen_file = xvfb.screen_file;
  // A UTF-8 xterm, as the programs need of a terminal, whatever locale
  // the tests were started in: without one, it kept the sixel picture over
  // the text drawn after it.
  Background terminal("env LC_ALL=C.UTF-8 xterm -ti vt340 -xrm 'XTerm*allowSendEvents: true' -geometry 80x25+0+0 -e " +
                      shell_quote(kCheck));
  std::string window;
  ASSERT_TRUE(wait_for([&] {
    window = shell_output("timeout 10 xdotool search --pid " + std::to_string(terminal.pid()) + " 2>/dev/null | head -1");
    return !window.empty();
  })) << "no xterm window";
  window = dask_test::lines_of(window).at(0);
  // The pointer away from the picture: Xvfb draws it on the screen, and
  // xterm gives it another shape once the program asks for the mouse.
  shell_output("timeout 10 xdotool mousemove 790 590");
  // The text screen is up once its white (the glyph table) shows.
  ASSERT_TRUE(wait_for([&] { return Screen::read(screen_file).patch(0xFFFFFF).count > 100; }));

  const auto send = [&](const char* key) { shell_output("timeout 10 xdotool key --window " + window + " " + key); };
  send("V");
  const uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kYellow = 0xFFFF00;
  Screen picture;
  // xterm draws a sixel image band by band: the picture is whole once its
  // four quarters are as large as one another.
  ASSERT_TRUE(wait_for([&] {
    picture = Screen::read(screen_file);
    const int quarter = picture.patch(kRed).count;
    if (quarter < 10000) return false;
    for (uint32_t colour : {kGreen, kBlue, kYellow})
      if (picture.patch(colour).count != quarter) return false;
    return true;
  })) << "no whole sixel picture in the VGA's colours";
  const auto red = picture.patch(kRed), green = picture.patch(kGreen), blue = picture.patch(kBlue),
             yellow = picture.patch(kYellow);
  // Red at the top left, green to its right, blue below it, yellow below
  // green; four equal quarters of one solid picture.
  EXPECT_EQ(green.left, red.right + 1);
  EXPECT_EQ(blue.top, red.bottom + 1);
  EXPECT_EQ(yellow.left, blue.right + 1);
  EXPECT_EQ(yellow.top, green.bottom + 1);
  EXPECT_EQ(red.count, (red.right - red.left + 1) * (red.bottom - red.top + 1)) << "the quarter is not solid";
  // The 4:3 shape of the VGA screen, to a pixel or two.
  const int width = yellow.right - red.left + 1, height = yellow.bottom - red.top + 1;
  EXPECT_NEAR(width * 3, height * 4, 8) << width << " x " << height;

  send("x");
  // Pure blue is the picture's alone (the text screen's blues are this
  // xterm's 0, 0, 238 and 92, 92, 255).
  ASSERT_TRUE(wait_for([&] { return Screen::read(screen_file).patch(kBlue).count == 0; }))
      << "the picture stays over the text";
  EXPECT_GT(Screen::read(screen_file).patch(0xFFFFFF).count, 100) << "no text screen";
  send("Q");
  EXPECT_TRUE(terminal.ended_within(std::chrono::seconds(10))) << "Q does not end the program and its xterm";
}

}  // namespace
