// The browser in its window on a virtual X screen, typed into with xdotool
// as a person types: after each key the screen shows exactly what the same
// keys give on the headless presenter (the text screen through
// draw_text_screen), SB in a window of its own included, and closing the
// window ends the program in order, the colour files saved.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "reset/start_fresh.h"
#include "presenters/headless/headless_presenter.h"
#include "pc/run_program.h"
#include "render/text_picture.h"
#include "render/vga_frame.h"
#include "sb/arguments.h"
#include "sb/viewer.h"
#include "shell/menu.h"
#include "tests/support/file_bytes.h"
#include "tests/formats/format_bytes.h"
#include "tests/support/temp_folder.h"
#include "tests/support/tmux_session.h"
#include "tests/support/xvfb.h"

namespace {

namespace fs = std::filesystem;
using dask_test::Background;
using dask_test::shell_output;
using dask_test::shell_quote;
using dask_test::wait_for;
using dask_test::VirtualScreen;
using dask_test::XScreen;
using platform::Machine;

const std::string kBin = DASK_BIN_DIR;

void copy_examples(const fs::path& to) {
  fs::create_directories(to);
  for (const auto& entry : fs::directory_iterator(fs::path(DASK_SOURCE_DIR) / "examples"))
    fs::copy_file(entry.path(), to / entry.path().filename());
}

// The keys of the test, as xdotool names them and as the PC codes them.
struct Step {
  const char* xdotool_key;
  platform::Key key;
};
const Step kSteps[] = {
    {"Down", platform::extended_key(platform::scan::kDown)},
    {"End", platform::extended_key(platform::scan::kEnd)},
    {"F1", platform::extended_key(platform::scan::kF1)},  // the help screen
    {"F2", platform::extended_key(platform::scan::kF2)},  // closes it, and only that
    {"Return", platform::character_key(13)},              // SB shows the last file
    {"Escape", platform::character_key(27)},              // SB ends: back to the menu
};
constexpr size_t kViewStep = 4;  // Return: SB has the screen until Escape

// The same keys on the headless presenter in a folder of the same files:
// the machine at each wait for a key (the first before any key), SB's
// screen for the command the browser started, and the colour files as the
// run leaves them. The window's close is its last Esc.
struct HeadlessRun {
  std::vector<Machine> at_waits;
  std::vector<std::string> command;
  Machine viewer;
  std::string palette, partition;
};

// SB with the browser's arguments, shown until the Escape that ends it.
Machine run_viewer(const std::vector<std::string>& argv, int shown_cols = platform::kTextCols) {
  std::vector<const char*> args;
  for (const std::string& arg : argv) args.push_back(arg.c_str());
  const sb::Arguments request = sb::parse_arguments(static_cast<int>(args.size()), args.data());
  platform::HeadlessPresenter presenter;
  presenter.show_text_cols(shown_cols);
  presenter.press_after_looks(1 << 30, platform::character_key(27));
  Machine seen;
  presenter.set_key_wait_action([&seen] { seen = platform::machine(); });
  platform::run_program(presenter, app::start_fresh, [&request] {
    sb::set_request(request);
    sb::view();
  });
  return seen;
}

HeadlessRun run_headless(const fs::path& folder) {
  HeadlessRun run;
  const fs::path previous = fs::current_path();
  fs::current_path(folder);
  platform::HeadlessPresenter presenter;
  // Each key is typed once the screen before it shows, as the test types
  // into the window: no look at the keyboard finds it, only a wait.
  constexpr int kNever = 1 << 30;
  for (const Step& step : kSteps) presenter.press_after_looks(kNever, step.key);
  presenter.press_after_looks(kNever, platform::character_key(27));
  presenter.set_key_wait_action([&run] { run.at_waits.push_back(platform::machine()); });
  platform::run_program(presenter, app::start_fresh, shell::main);
  if (presenter.commands().size() == 1) {
    run.command = presenter.commands()[0].argv;
    run.viewer = run_viewer(run.command);
  }
  fs::current_path(previous);
  run.palette = dask_test::read_file(folder / "DASK.PAL");
  run.partition = dask_test::read_file(folder / "DASK.CP");
  return run;
}

uint32_t packed(platform::Rgb8 c) { return uint32_t{c.red} << 16 | uint32_t{c.green} << 8 | c.blue; }

// The window's 720 x 400 pixels as the machine shows them: text at scale 1
// (either phase of each blink), mode 13h doubled and centred.
std::vector<std::vector<uint32_t>> expected_pictures(const Machine& machine) {
  std::vector<std::vector<uint32_t>> pictures;
  if (machine.mode == platform::VideoMode::Vga320x200) {
    platform::VgaFrame frame;
    platform::vga_frame(machine, frame);
    std::vector<uint32_t> picture(720 * 400, 0);
    for (int y = 0; y < 400; ++y)
      for (int x = 0; x < 640; ++x) picture[static_cast<size_t>(y * 720 + 40 + x)] = packed(frame.pixel(x / 2, y / 2));
    pictures.push_back(std::move(picture));
    return pictures;
  }
  for (const bool blink_on : {true, false})
    for (const bool cursor_on : {true, false}) {
      platform::RgbPicture text;
      platform::draw_text_screen(machine, blink_on, cursor_on, text);
      std::vector<uint32_t> picture;
      for (const platform::Rgb8 colour : text.pixels) picture.push_back(packed(colour));
      pictures.push_back(std::move(picture));
    }
  return pictures;
}

bool window_shows(const XScreen& screen, int left, int top, const std::vector<std::vector<uint32_t>>& pictures) {
  if (screen.width < left + 720 || screen.height < top + 400) return false;
  for (const auto& picture : pictures) {
    bool same = true;
    for (int y = 0; y < 400 && same; ++y)
      for (int x = 0; x < 720 && same; ++x) same = screen.at(left + x, top + y) == picture[static_cast<size_t>(y * 720 + x)];
    if (same) return true;
  }
  return false;
}

TEST(WindowXvfb, KeysActAsOnTheTerminalAndClosingSavesTheColours) {
  for (const char* program : {"Xvfb", "xdotool"})
    if (!dask_test::on_path(program)) GTEST_SKIP() << program << " is not installed (scripts/setup.sh installs it)";
  dask_test::TempFolder folder;
  copy_examples(folder.path() / "headless");
  copy_examples(folder.path() / "window");
  // The browser looks SB up along PATH, here as in the window.
  ::setenv("PATH", (kBin + ":" + std::getenv("PATH")).c_str(), 1);
  const HeadlessRun expected = run_headless(folder.path() / "headless");
  // SB's wait is its own: the browser waits once before each key but Escape.
  ASSERT_EQ(expected.at_waits.size(), std::size(kSteps));
  ASSERT_EQ(expected.command.size(), 5u) << "the browser started no SB";
  EXPECT_EQ(expected.command[0], "SB");

  const VirtualScreen xvfb(folder.path(), "1024x768");
  ASSERT_TRUE(xvfb.up()) << "no X screen";
  const fs::path& screen_file = xvfb.screen_file;
  const fs::path art = folder.path() / "window";
  Background browser("env -u SDL_VIDEODRIVER -u SDL_RENDER_DRIVER sh -c " + shell_quote("cd " + shell_quote(art.string()) + " && exec " + shell_quote(kBin + "/daskview") +
                                 " --window >" + shell_quote((folder.path() / "out").string()) + " 2>" +
                                 shell_quote((folder.path() / "err").string())));
  std::string window;
  ASSERT_TRUE(wait_for([&] {
    window = shell_output("timeout 10 xdotool search --name '^Dask View$' 2>/dev/null | head -1");
    return !window.empty();
  })) << "no window";
  window = dask_test::lines_of(window).at(0);
  // No window manager places it: SDL centres it on the screen itself.
  int left = 0, top = 0;
  ASSERT_TRUE(wait_for([&] {
    const std::string geometry = shell_output("timeout 10 xdotool getwindowgeometry " + window);
    return std::sscanf(geometry.c_str(), "Window %*s Position: %d,%d", &left, &top) == 2 && left > 0;
  }));
  // Without a window manager the keyboard goes where the pointer is.
  shell_output("timeout 10 xdotool mousemove " + std::to_string(left + 360) + " " + std::to_string(top + 200));

  const auto shows = [&](const Machine& machine) {
    const auto pictures = expected_pictures(machine);
    return wait_for([&] { return window_shows(XScreen::read(screen_file), left, top, pictures); });
  };
  ASSERT_TRUE(shows(expected.at_waits[0])) << "the menu as it starts";
  for (size_t i = 0; i < std::size(kSteps); ++i) {
    shell_output(std::string("timeout 10 xdotool key ") + kSteps[i].xdotool_key);
    if (i == kViewStep) {
      // SB's own window, started with --window by the browser, in the
      // browser's place; the browser's is hidden meanwhile.
      ASSERT_TRUE(wait_for([] { return !shell_output("timeout 10 xdotool search --onlyvisible --name '^SB$' 2>/dev/null").empty(); }))
          << "no window of SB's";
      EXPECT_TRUE(shell_output("timeout 10 xdotool search --onlyvisible --name '^Dask View$' 2>/dev/null").empty());
      ASSERT_TRUE(shows(expected.viewer)) << "SB's screen";
      continue;
    }
    ASSERT_TRUE(shows(expected.at_waits[i < kViewStep ? i + 1 : i])) << "after " << kSteps[i].xdotool_key;
  }

  const auto written_before = fs::last_write_time(art / "DASK.PAL");
  shell_output("timeout 10 " + shell_quote(kBin + "/close_x_window") + " " + window);
  ASSERT_TRUE(browser.ended_within(std::chrono::seconds(20))) << "closing the window does not end the program";
  EXPECT_EQ(browser.exit_status(), 0) << dask_test::read_file(folder.path() / "err");
  EXPECT_GT(fs::last_write_time(art / "DASK.PAL"), written_before) << "the palette is not saved at the close";
  EXPECT_EQ(dask_test::read_file(art / "DASK.PAL"), expected.palette);
  EXPECT_EQ(dask_test::read_file(art / "DASK.CP"), expected.partition);
  EXPECT_NE(dask_test::read_file(folder.path() / "out").find("Thank you for browsing with Dask View."), std::string::npos);
}

// "" when SB started with `arguments` in `folder` on the X screen `xvfb`
// (up) shows the screen `expected` (as SB left it headless) at one pixel a
// dot, in a window `width` x `height`, and Esc ends it with status 0; else
// what did not hold.
std::string pictures_shown(const VirtualScreen& xvfb, const fs::path& folder, const Machine& expected,
                           const std::string& arguments, int width_wanted, int height_wanted) {
  const fs::path& screen_file = xvfb.screen_file;
  Background viewer("env -u SDL_VIDEODRIVER -u SDL_RENDER_DRIVER sh -c " +
                    shell_quote("cd " + shell_quote(folder.string()) + " && exec " + shell_quote(kBin + "/SB") + " " +
                                arguments + " 2>" + shell_quote((folder / "err").string())));
  std::string window;
  if (!wait_for([&] {
        window = shell_output("timeout 10 xdotool search --onlyvisible --name '^SB$' 2>/dev/null | head -1");
        return !window.empty();
      }))
    return "no window";
  window = dask_test::lines_of(window).at(0);
  std::vector<platform::RgbPicture> pictures(2);
  platform::draw_text_screen(expected, true, false, pictures[0]);
  platform::draw_text_screen(expected, false, false, pictures[1]);
  if (pictures[0].width != width_wanted || pictures[0].height != height_wanted)
    return "SB's screen is " + std::to_string(pictures[0].width) + "x" + std::to_string(pictures[0].height);
  int left = 0, top = 0, width = 0, height = 0;
  const auto placed = [&] {
    const std::string geometry = shell_output("timeout 10 xdotool getwindowgeometry " + window);
    return std::sscanf(geometry.c_str(), "Window %*s Position: %d,%d (screen: %*d) Geometry: %dx%d", &left, &top, &width,
                       &height) == 4 &&
           width == width_wanted && height == height_wanted && left + width <= 2048;
  };
  if (!wait_for(placed))
    return "the window is not the picture's size, on the screen: " + std::to_string(left) + "," + std::to_string(top) +
           " " + std::to_string(width) + "x" + std::to_string(height);
  // The window grows, then moves back onto the screen: where it is is
  // looked up again at each look at the screen.
  const auto shows = [&] {
    if (!placed()) return false;
    const XScreen screen = XScreen::read(screen_file);
    for (const platform::RgbPicture& picture : pictures) {
      bool same = true;
      for (int y = 0; y < picture.height && same; ++y)
        for (int x = 0; x < picture.width && same; ++x) same = screen.at(left + x, top + y) == packed(picture.at(x, y));
      if (same) return true;
    }
    return false;
  };
  std::string faults;
  if (!wait_for(shows)) faults += "the window does not show SB's screen; ";
  shell_output("timeout 10 xdotool mousemove " + std::to_string(left + 100) + " " + std::to_string(top + 100));
  shell_output("timeout 10 xdotool key Escape");
  if (!viewer.ended_within(std::chrono::seconds(20))) return faults + "Esc does not end SB";
  if (viewer.exit_status() != 0) faults += "SB's status " + std::to_string(viewer.exit_status()) + ": " + dask_test::read_file(folder / "err");
  return faults;
}

TEST(WindowXvfb, SbShowsAWideXBinWholeInItsOwnFontAndPalette) {
  for (const char* program : {"Xvfb", "xdotool"})
    if (!dask_test::on_path(program)) GTEST_SKIP() << program << " is not installed (scripts/setup.sh installs it)";
  // 160 columns of 8-line glyphs, 512 of them, in a palette of its own,
  // with iCE colours: nothing blinks, so the window is drawn once and every
  // look at the screen finds it whole (a blink's redraw could be caught
  // half-way through the X server's writing).
  dask_test::Bytes xbin = dask_test::xbin_header(160, 30, 8, 0x01 | 0x02 | 0x08 | 0x10);
  for (int i = 0; i < 48; ++i) xbin.push_back(static_cast<uint8_t>(63 - i));
  for (int i = 0; i < 512 * 8; ++i) xbin.push_back(static_cast<uint8_t>(i * 37 + i / 8));
  dask_test::append(xbin, dask_test::pattern_pairs(160 * 30));
  dask_test::TempFolder folder;
  folder.write("WIDE.XB", std::string(xbin.begin(), xbin.end()));
  const fs::path previous = fs::current_path();
  fs::current_path(folder.path());
  const Machine expected = run_viewer({"SB", "WIDE.XB"}, platform::kWidestTextCols);
  fs::current_path(previous);
  ASSERT_EQ(expected.text_cols, 160);
  ASSERT_TRUE(expected.font.loaded);

  const VirtualScreen xvfb(folder.path(), "2048x768");
  ASSERT_TRUE(xvfb.up()) << "no X screen";
  ASSERT_EQ(pictures_shown(xvfb, folder.path(), expected, "--window WIDE.XB", 1440, 200), "");
}

// SB's screen on the headless presenter at each wait for a key, `keys`
// typed one at a time (then Esc): the first before any key, the last after
// them all.
std::vector<Machine> viewer_at_waits(const std::vector<std::string>& argv, const std::vector<platform::Key>& keys) {
  std::vector<const char*> args;
  for (const std::string& arg : argv) args.push_back(arg.c_str());
  const sb::Arguments request = sb::parse_arguments(static_cast<int>(args.size()), args.data());
  platform::HeadlessPresenter presenter;
  constexpr int kNever = 1 << 30;
  for (const platform::Key& key : keys) presenter.press_after_looks(kNever, key);
  presenter.press_after_looks(kNever, platform::character_key(27));
  std::vector<Machine> seen;
  presenter.set_key_wait_action([&seen] { seen.push_back(platform::machine()); });
  platform::run_program(presenter, app::start_fresh, [&request] {
    sb::set_request(request);
    sb::view();
  });
  return seen;
}

// The wheel over SB's window scrolls its page a row a notch, as Down and Up
// do: the window shows what the headless presenter shows after those keys.
TEST(WindowXvfb, TheWheelScrollsSbsPage) {
  for (const char* program : {"Xvfb", "xdotool"})
    if (!dask_test::on_path(program)) GTEST_SKIP() << program << " is not installed (scripts/setup.sh installs it)";
  dask_test::TempFolder folder;
  std::string text;
  for (int row = 1; row <= 100; ++row) text += "row " + std::to_string(row) + " of the page\r\n";
  folder.write("LONG.ANS", text);
  const platform::Key down = platform::extended_key(platform::scan::kDown);
  const platform::Key up = platform::extended_key(platform::scan::kUp);
  const fs::path previous = fs::current_path();
  fs::current_path(folder.path());
  const std::vector<Machine> expected = viewer_at_waits({"SB", "LONG.ANS", "READ"}, {down, down, down, up});
  fs::current_path(previous);
  ASSERT_EQ(expected.size(), 5u);

  const VirtualScreen xvfb(folder.path(), "1024x768");
  ASSERT_TRUE(xvfb.up()) << "no X screen";
  Background viewer("env -u SDL_VIDEODRIVER -u SDL_RENDER_DRIVER sh -c " +
                    shell_quote("cd " + shell_quote(folder.path().string()) + " && exec " + shell_quote(kBin + "/SB") +
                                " --window LONG.ANS READ 2>" + shell_quote((folder.path() / "err").string())));
  std::string window;
  ASSERT_TRUE(wait_for([&] {
    window = shell_output("timeout 10 xdotool search --onlyvisible --name '^SB$' 2>/dev/null | head -1");
    return !window.empty();
  })) << "no window";
  window = dask_test::lines_of(window).at(0);
  int left = 0, top = 0, width = 0, height = 0;
  ASSERT_TRUE(wait_for([&] {
    const std::string geometry = shell_output("timeout 10 xdotool getwindowgeometry " + window);
    return std::sscanf(geometry.c_str(), "Window %*s Position: %d,%d (screen: %*d) Geometry: %dx%d", &left, &top,
                       &width, &height) == 4 &&
           width == 720 && height == 400;
  })) << "the window is not 720 x 400";
  const auto shows = [&](const Machine& machine) {
    platform::RgbPicture picture;
    platform::draw_text_screen(machine, true, false, picture);
    const XScreen screen = XScreen::read(xvfb.screen_file);
    for (int y = 0; y < picture.height; ++y)
      for (int x = 0; x < picture.width; ++x)
        if (screen.at(left + x, top + y) != packed(picture.at(x, y))) return false;
    return true;
  };
  ASSERT_TRUE(wait_for([&] { return shows(expected[0]); })) << "the window does not show SB's first screen";
  // The pointer over the page, then the wheel: button 5 a notch down, 4 up.
  shell_output("timeout 10 xdotool mousemove " + std::to_string(left + 300) + " " + std::to_string(top + 200));
  for (int notch = 0; notch < 3; ++notch) shell_output("timeout 10 xdotool click 5");
  EXPECT_TRUE(wait_for([&] { return shows(expected[3]); })) << "three notches down do not scroll three rows";
  shell_output("timeout 10 xdotool click 4");
  EXPECT_TRUE(wait_for([&] { return shows(expected[4]); })) << "a notch up does not scroll back a row";
  shell_output("timeout 10 xdotool key Escape");
  ASSERT_TRUE(viewer.ended_within(std::chrono::seconds(20))) << "Esc does not end SB";
  EXPECT_EQ(viewer.exit_status(), 0) << dask_test::read_file(folder.path() / "err");
}

}  // namespace

namespace {

// SB --window --font: a Cyrillic file whose record names the VGA's own
// font, drawn in code page 866's glyphs, and an Amiga one in Topaz, 8 dots
// a cell, as SB lays the screen out headless.
TEST(WindowXvfb, SbDrawsTheFileInTheFontItsFontOptionNames) {
  for (const char* program : {"Xvfb", "xdotool"})
    if (!dask_test::on_path(program)) GTEST_SKIP() << program << " is not installed (scripts/setup.sh installs it)";
  dask_test::TempFolder folder;
  dask_test::Bytes file = dask_test::bytes_of("\x8f\xe0\xa8\xa2\xa5\xe2, \xac\xa8\xe0\r\n");
  dask_test::append(file, dask_test::sauce_tail(1, 1));
  const std::string font_name = "IBM VGA";
  std::copy(font_name.begin(), font_name.end(), file.end() - sauce::kRecordBytes + 106);
  folder.write("RUS.ANS", std::string(file.begin(), file.end()));
  struct Case {
    const char* font;
    int width;
  } cases[] = {{"cp866", 720}, {"topaz500", 640}};
  // One X screen for both: a second one in the folder would be taken for up
  // by the first one's files.
  const VirtualScreen xvfb(folder.path(), "2048x768");
  ASSERT_TRUE(xvfb.up()) << "no X screen";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.font);
    const fs::path previous = fs::current_path();
    fs::current_path(folder.path());
    const Machine expected = run_viewer({"SB", "--window", "--font", c.font, "RUS.ANS"});
    fs::current_path(previous);
    ASSERT_TRUE(expected.font.loaded);
    EXPECT_EQ(pictures_shown(xvfb, folder.path(), expected, std::string("--window --font ") + c.font + " RUS.ANS",
                             c.width, 400),
              "");
  }
}

TEST(WindowWithoutDisplay, OneLineAndStatusTwoBeforeAnythingHappens) {
  dask_test::TempFolder folder;
  folder.write("NIGHT.ANS", "art");
  struct Case {
    const char* command;
    const char* line_starts;
  } cases[] = {
      {"daskview --window", "daskview: --window needs a display: "},
      {"daskview --window --aspect", "daskview: --window needs a display: "},
      {"SB --window NIGHT.ANS", "SB: --window needs a display: "},
  };
  for (const Case& c : cases) {
    const std::string output = shell_output("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + kBin + "/" +
                                            c.command + " 2>&1 </dev/null; echo \"status $?\"");
    const auto lines = dask_test::lines_of(output);
    ASSERT_EQ(lines.size(), 2u) << output;
    EXPECT_TRUE(lines[0].starts_with(c.line_starts)) << lines[0];
    EXPECT_GT(lines[0].size(), std::string(c.line_starts).size()) << "no reason given";
    EXPECT_EQ(lines[1], "status 2");
    // Not started: no colour file was made.
    EXPECT_FALSE(fs::exists(folder.path() / "DASK.PAL")) << c.command;
  }
}

}  // namespace
