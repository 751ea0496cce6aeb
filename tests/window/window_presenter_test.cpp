// The window on SDL's offscreen driver, read back pixel by pixel: the text
// screen is the picture draw_text_screen makes of its cells in the text
// palette, scaled and centred; mode 13h is daskview-shot's PNG of the same
// file with every pixel doubled; the blinks change the blinking cells and
// the cursor and nothing else; closing the window makes every key Esc.

#include "presenters/window/window_presenter.h"

#include <gtest/gtest.h>
#include <png.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <tuple>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "reset/start_fresh.h"
#include "pc/run_program.h"
#include "sb/viewer.h"
#include "render/text_picture.h"
#include "fonts/vga_font.h"
#include "tests/support/temp_folder.h"
#include "tests/xga/vga/xga_view.h"

namespace {

using platform::Machine;
using platform::Rgb8;
using platform::WindowPresenter;
using platform::window::BlinkPhases;
using platform::window::Placement;

constexpr Rgb8 kBlack{0, 0, 0};

// The offscreen driver and SDL's software renderer draw exactly the pixels
// asked for and read them back.
WindowPresenter open_window(bool aspect = false) {
  ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
  ::setenv("SDL_RENDER_DRIVER", "software", 1);
  // The window surface in plain memory, with no GL driver under it.
  ::setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
  return WindowPresenter(WindowPresenter::Options{.aspect = aspect});
}

// A text screen with every character and every attribute somewhere, some
// of them blinking, and the cursor shown at column 6 of row 4.
Machine text_screen() {
  Machine machine;
  for (int cell = 0; cell < platform::kTextCols * platform::kTextRows; ++cell) {
    machine.text[static_cast<size_t>(2 * cell)] = static_cast<uint8_t>(cell * 7);
    machine.text[static_cast<size_t>(2 * cell + 1)] = static_cast<uint8_t>(cell * 13 + cell / 80);
  }
  machine.cursor_col0 = 5;
  machine.cursor_row0 = 3;
  machine.cursor_visible = true;
  machine.generation = 1;
  return machine;
}

// What the window must show: the picture at `placement`, black around.
// At a whole scale each picture pixel is an exact block of the window's.
// Stretched by a fraction (`slack` 1), where to round is the renderer's
// choice, a window pixel may show the picture pixel next to the one
// worked out here.
std::optional<std::string> first_difference(const WindowPresenter::Pixels& window, const Placement& placement,
                                            int picture_width, int picture_height,
                                            const std::function<Rgb8(int, int)>& picture_pixel, int slack = 0) {
  for (int y = 0; y < window.height; ++y)
    for (int x = 0; x < window.width; ++x) {
      const bool inside = x >= placement.x && x < placement.x + placement.width && y >= placement.y &&
                          y < placement.y + placement.height;
      const int picture_x = inside ? (x - placement.x) * picture_width / placement.width : 0;
      const int picture_y = inside ? (y - placement.y) * picture_height / placement.height : 0;
      const Rgb8 expected = inside ? picture_pixel(picture_x, picture_y) : kBlack;
      const Rgb8 got = window.at(x, y);
      bool near = got == expected;
      for (int dy = -slack; inside && dy <= slack && !near; ++dy)
        for (int dx = -slack; dx <= slack && !near; ++dx) {
          const int px = picture_x + dx, py = picture_y + dy;
          near = px >= 0 && py >= 0 && px < picture_width && py < picture_height && picture_pixel(px, py) == got;
        }
      if (!near)
        return "at " + std::to_string(x) + ", " + std::to_string(y) + ": " + std::to_string(got.red) + "," +
               std::to_string(got.green) + "," + std::to_string(got.blue) + " for " + std::to_string(expected.red) +
               "," + std::to_string(expected.green) + "," + std::to_string(expected.blue);
    }
  return std::nullopt;
}

std::optional<std::string> text_difference(const WindowPresenter& window, const Machine& machine, BlinkPhases phases,
                                           int slack = 0) {
  platform::RgbPicture picture;
  platform::draw_text_screen(machine, phases.attribute_on, phases.cursor_on, picture);
  return first_difference(window.read_back(), window.placement(), picture.width, picture.height,
                          [&](int x, int y) { return picture.at(x, y); }, slack);
}

TEST(WindowPresenter, TextIsTheTextPictureAtEveryWholeScaleCentredOnBlack) {
  WindowPresenter window = open_window();
  const Machine machine = text_screen();
  window.hold_blink({true, true});
  window.present(machine);
  EXPECT_EQ(window.placement(), (Placement{0, 0, 720, 400}));
  EXPECT_EQ(text_difference(window, machine, {true, true}), std::nullopt) << "720 x 400";

  struct Size {
    int width, height;
    Placement placement;
  } sizes[] = {
      {1500, 900, {30, 50, 1440, 800}},
      {2200, 1250, {20, 25, 2160, 1200}},
      {800, 420, {40, 10, 720, 400}},
  };
  for (const Size& size : sizes) {
    SDL_SetWindowSize(window.sdl_window(), size.width, size.height);
    window.present(machine);
    EXPECT_EQ(window.placement(), size.placement) << size.width << " x " << size.height;
    EXPECT_EQ(text_difference(window, machine, {true, true}), std::nullopt) << size.width << " x " << size.height;
  }
}

TEST(WindowPresenter, WithAspectTheTextFillsTheMonitorsShape) {
  WindowPresenter window = open_window(true);
  const Machine machine = text_screen();
  window.hold_blink({true, true});
  window.present(machine);
  // 720 x 540: the 400 lines stretched by 1.35, as the monitor showed them.
  EXPECT_EQ(window.placement(), (Placement{0, 0, 720, 540}));
  EXPECT_EQ(text_difference(window, machine, {true, true}, 1), std::nullopt);
  // A resize keeps the shape.
  SDL_SetWindowSize(window.sdl_window(), 1000, 540);
  window.present(machine);
  EXPECT_EQ(window.placement(), (Placement{140, 0, 720, 540}));
  EXPECT_EQ(text_difference(window, machine, {true, true}, 1), std::nullopt);
}

// A text mode the way an art file sets it: 160 columns, an 8-line font of
// 512 glyphs, 8-dot cells, and cells of exact look (the second half of the
// font, colours of their own) beside plain ones.
Machine wide_art_screen() {
  Machine machine = text_screen();
  machine.text_cols = 160;
  for (int cell = 0; cell < 160 * platform::kTextRows; ++cell) {
    machine.text[static_cast<size_t>(2 * cell)] = static_cast<uint8_t>(cell * 7);
    machine.text[static_cast<size_t>(2 * cell + 1)] = static_cast<uint8_t>(cell * 13 + cell / 160);
  }
  machine.font.loaded = true;
  machine.font.height = 8;
  machine.font.glyphs = 512;
  for (size_t i = 0; i < 512 * 8; ++i) machine.font.lines[i] = static_cast<uint8_t>(i * 37 + i / 8);
  machine.nine_dot_cells = false;
  machine.any_exact = true;
  for (int cell = 0; cell < 160 * platform::kTextRows; cell += 3)
    machine.exact[static_cast<size_t>(cell)] = {static_cast<uint16_t>(256 + cell % 256),
                                                Rgb8{static_cast<uint8_t>(cell), 200, 17},
                                                Rgb8{3, static_cast<uint8_t>(cell / 7), 250}, true};
  return machine;
}

TEST(WindowPresenter, AWideTextModeInTheFilesFontGrowsTheWindowAndShowsEveryExactCell) {
  WindowPresenter window = open_window();
  const Machine machine = wide_art_screen();
  window.hold_blink({true, true});
  window.present(machine);
  // 160 cells of 8 dots by 25 rows of 8 lines, at scale 1 in a window
  // that grew to hold it.
  EXPECT_EQ(window.placement(), (Placement{0, 0, 1280, 200}));
  EXPECT_EQ(text_difference(window, machine, {true, true}), std::nullopt);

  // Back to mode 3: the window goes back to 720 x 400 with it.
  const Machine plain = text_screen();
  window.present(plain);
  EXPECT_EQ(window.placement(), (Placement{0, 0, 720, 400}));
  EXPECT_EQ(text_difference(window, plain, {true, true}), std::nullopt);

  // A window its user sized keeps its size; the wide screen is fitted in.
  SDL_SetWindowSize(window.sdl_window(), 1000, 600);
  window.present(machine);
  EXPECT_EQ(window.placement(), (Placement{0, 222, 1000, 156}));
}

TEST(WindowPresenter, AScreenDrawnForTheMonitorIsShownInItsShape) {
  WindowPresenter window = open_window();
  Machine machine = text_screen();
  machine.monitor_aspect = true;
  window.hold_blink({true, true});
  window.present(machine);
  EXPECT_EQ(window.placement(), (Placement{0, 0, 720, 540}));
  EXPECT_EQ(text_difference(window, machine, {true, true}, 1), std::nullopt);
  // A wide mode is as much wider than 4:3: 80 of its columns span 4:3.
  machine.text_cols = 160;
  ++machine.generation;
  window.present(machine);
  EXPECT_EQ(window.placement(), (Placement{0, 0, 1440, 540}));
}

// Which cells differ between two read-backs of the same screen.
std::vector<std::pair<int, int>> cells_that_differ(const WindowPresenter::Pixels& a, const WindowPresenter::Pixels& b) {
  std::vector<std::pair<int, int>> cells;
  for (int row0 = 0; row0 < 25; ++row0)
    for (int col0 = 0; col0 < 80; ++col0) {
      bool differs = false;
      for (int y = row0 * 16; y < row0 * 16 + 16 && !differs; ++y)
        for (int x = col0 * 9; x < col0 * 9 + 9 && !differs; ++x) differs = a.at(x, y) != b.at(x, y);
      if (differs) cells.emplace_back(col0, row0);
    }
  return cells;
}

TEST(WindowPresenter, BlinkingCellsAndTheCursorChangeBetweenThePhasesAndNothingElse) {
  WindowPresenter window = open_window();
  Machine machine = text_screen();
  machine.cursor_visible = false;
  // The cells that blink: bit 7 set and a glyph with ink in another colour
  // than the background, so that hiding it shows.
  std::vector<std::pair<int, int>> blinking;
  platform::RgbPicture all_on;
  platform::draw_text_screen(machine, true, true, all_on);
  for (int row0 = 0; row0 < 25; ++row0)
    for (int col0 = 0; col0 < 80; ++col0) {
      const uint8_t code = machine.text[static_cast<size_t>(platform::text_offset(col0, row0))];
      const uint8_t attribute = machine.text[static_cast<size_t>(platform::text_offset(col0, row0) + 1)];
      const bool ink = std::any_of(platform::kVgaFont[code].begin(), platform::kVgaFont[code].end(),
                                   [](uint8_t line) { return line != 0; });
      if ((attribute & 0x80) != 0 && ink && (attribute & 0x0F) != ((attribute >> 4) & 0x07))
        blinking.emplace_back(col0, row0);
    }
  ASSERT_GT(blinking.size(), 100u);

  window.hold_blink({true, true});
  window.present(machine);
  const auto shown = window.read_back();
  window.hold_blink({true, false});
  window.present(machine);
  const auto hidden = window.read_back();
  EXPECT_EQ(text_difference(window, machine, {true, false}), std::nullopt);
  EXPECT_EQ(cells_that_differ(shown, hidden), blinking);

  // With blinking turned off (iCE colours) bit 7 brightens the background
  // instead, and the phase changes nothing.
  machine.attribute_blinks = false;
  ++machine.generation;
  window.present(machine);
  const auto ice = window.read_back();
  window.hold_blink({true, true});
  window.present(machine);
  EXPECT_EQ(cells_that_differ(ice, window.read_back()), (std::vector<std::pair<int, int>>{}));

  // The cursor: only its cell, only its two bottom lines.
  machine.cursor_visible = true;
  ++machine.generation;
  window.present(machine);
  const auto cursor_on = window.read_back();
  window.hold_blink({false, true});
  window.present(machine);
  const auto cursor_off = window.read_back();
  EXPECT_EQ(text_difference(window, machine, {false, true}), std::nullopt);
  EXPECT_EQ(cells_that_differ(cursor_on, cursor_off), (std::vector<std::pair<int, int>>{{5, 3}}));
  for (int y = 3 * 16; y < 3 * 16 + 14; ++y)
    for (int x = 5 * 9; x < 6 * 9; ++x) EXPECT_EQ(cursor_on.at(x, y), cursor_off.at(x, y)) << x << ", " << y;
}

// ---- Mode 13h against daskview-shot -------------------------------------------

struct PngPicture {
  int width = 0, height = 0;
  std::vector<Rgb8> pixels;
};

std::optional<PngPicture> read_png(const std::string& file) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, file.c_str()) == 0) return std::nullopt;
  image.format = PNG_FORMAT_RGB;
  PngPicture picture{static_cast<int>(image.width), static_cast<int>(image.height), {}};
  picture.pixels.resize(static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height));
  if (png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr) == 0) return std::nullopt;
  return picture;
}

class WindowVga : public dask_test::XgaView {
 protected:
  // The machine as the view leaves it once the whole file has been drawn.
  Machine viewed(const std::string& file) {
    std::ifstream in(std::string(DASK_SOURCE_DIR) + "/examples/" + file, std::ios::binary);
    folder.write("ART.ANS", std::string(std::istreambuf_iterator<char>(in), {}));
    // As daskview-shot starts: the default palette, no blends yet.
    app::start_fresh();
    vga::mark_partition_unblended();
    Machine seen;
    presenter.set_key_wait_action([&seen] { seen = platform::machine(); });
    press_when_waited_for(platform::character_key(' '));
    vga::show_vga("ART.ANS");
    return seen;
  }

  // daskview-shot's picture of the same file in the same folder.
  static std::optional<PngPicture> shot() {
    const std::string command = std::string(DASK_BIN_DIR) + "/daskview-shot ART.ANS shot.png";
    if (std::system(command.c_str()) != 0) return std::nullopt;
    return read_png("shot.png");
  }
};

TEST_F(WindowVga, Mode13hIsTheShotsPictureWithEveryPixelDoubled) {
  for (const char* file : {"NIGHT.ANS", "SHADES.ANS", "LONG.ANS"}) {
    const Machine machine = viewed(file);
    ASSERT_EQ(machine.mode, platform::VideoMode::Vga320x200) << file;
    const auto png = shot();
    ASSERT_TRUE(png.has_value()) << file;
    ASSERT_EQ(png->width, 320);
    ASSERT_EQ(png->height, 200);
    WindowPresenter window = open_window();
    for (const auto& [width, height, placement] :
         {std::tuple{720, 400, Placement{40, 0, 640, 400}}, std::tuple{1300, 820, Placement{10, 10, 1280, 800}}}) {
      SDL_SetWindowSize(window.sdl_window(), width, height);
      window.present(machine);
      EXPECT_EQ(window.placement(), placement) << file;
      EXPECT_EQ(first_difference(window.read_back(), window.placement(), 320, 200,
                                 [&](int x, int y) { return png->pixels[static_cast<size_t>(y * 320 + x)]; }),
                std::nullopt)
          << file << " in " << width << " x " << height;
    }
  }
}

// ---- Keys and closing ----------------------------------------------------------------

void push_key(SDL_Keycode key, Uint16 modifiers, const char* text) {
  SDL_Event down{};
  down.type = SDL_KEYDOWN;
  down.key.state = SDL_PRESSED;
  down.key.keysym.sym = key;
  down.key.keysym.mod = modifiers;
  SDL_PushEvent(&down);
  if (*text == '\0') return;
  SDL_Event typed{};
  typed.type = SDL_TEXTINPUT;
  std::snprintf(typed.text.text, sizeof typed.text.text, "%s", text);
  SDL_PushEvent(&typed);
}

void push_close(SDL_Window* window) {
  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  close.window.windowID = SDL_GetWindowID(window);
  SDL_PushEvent(&close);
}

TEST(WindowPresenter, KeysArriveOnceInTheOrderTyped) {
  WindowPresenter window = open_window();
  const Machine machine = text_screen();
  window.present(machine);
  push_key(SDLK_DOWN, KMOD_NONE, "");
  push_key(SDLK_x, KMOD_LALT, "x");
  push_key(SDLK_a, KMOD_NONE, "a");
  push_key(SDLK_F2, KMOD_NONE, "");
  push_key(SDLK_RETURN, KMOD_NONE, "");
  for (const platform::Key key : {platform::extended_key(platform::scan::kDown), platform::extended_key(45),
                                  platform::character_key('a'), platform::extended_key(platform::scan::kF2),
                                  platform::character_key(13)})
    EXPECT_EQ(window.next_key(-1), key);
  EXPECT_EQ(window.next_key(0), std::nullopt);
  EXPECT_EQ(window.next_key(30), std::nullopt);
}

TEST(WindowPresenter, ClosingTheWindowMakesEveryKeyEsc) {
  WindowPresenter window = open_window();
  const Machine machine = text_screen();
  window.present(machine);
  EXPECT_TRUE(SDL_GetWindowFlags(window.sdl_window()) & SDL_WINDOW_SHOWN);
  // Keys typed before the close are not read after it.
  push_key(SDLK_a, KMOD_NONE, "a");
  push_close(window.sdl_window());
  constexpr platform::Key kEsc = platform::character_key(27);
  EXPECT_EQ(window.next_key(0), kEsc);
  EXPECT_TRUE(window.closed());
  EXPECT_FALSE(SDL_GetWindowFlags(window.sdl_window()) & SDL_WINDOW_SHOWN);
  // At every level, waiting or only looking, and the pauses are over at once.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(window.next_key(-1), kEsc);
    EXPECT_EQ(window.next_key(0), kEsc);
  }
  const auto start = std::chrono::steady_clock::now();
  window.pause_ms(5000);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
}

TEST(WindowPresenter, TheViewerStartedIsToldToOpenAWindowOfTheSameShape) {
  dask_test::TempFolder folder;
  // Stands in for SB: writes down its arguments, one a line.
  folder.write("viewer", "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > arguments\nexit 3\n");
  std::filesystem::permissions(folder.path() / "viewer", std::filesystem::perms::owner_all);
  const std::string viewer = (folder.path() / "viewer").string();
  const char* argv[] = {"SB", "NIGHT.ANS", "SHOW", "50"};
  const Machine machine = text_screen();
  for (const bool aspect : {false, true}) {
    WindowPresenter window = open_window(aspect);
    window.present(machine);
    EXPECT_EQ(window.run_command(viewer.c_str(), argv), 3);
    EXPECT_EQ(folder.read("arguments"), aspect ? viewer + "\n--window\n--aspect\nNIGHT.ANS\nSHOW\n50\n"
                                               : viewer + "\n--window\nNIGHT.ANS\nSHOW\n50\n");
    // Shown again once the viewer has ended.
    EXPECT_TRUE(SDL_GetWindowFlags(window.sdl_window()) & SDL_WINDOW_SHOWN);
  }
  // The window's --font, handed on the same way.
  WindowPresenter window(WindowPresenter::Options{.aspect = false, .title = "Dask View", .font = "cp866"});
  window.present(machine);
  EXPECT_EQ(window.run_command(viewer.c_str(), argv), 3);
  EXPECT_EQ(folder.read("arguments"), viewer + "\n--window\n--font\ncp866\nNIGHT.ANS\nSHOW\n50\n");
}

TEST(WindowPresenter, QuittingIsClosing) {
  WindowPresenter window = open_window();
  const Machine machine = text_screen();
  window.present(machine);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  EXPECT_EQ(window.next_key(-1), platform::character_key(27));
  EXPECT_TRUE(window.closed());
}

// SB in the window on an ANSI file of colours of its own: its cells show
// them exactly, as the 24-bit and 256-colour codes gave them.
TEST(WindowPresenter, SbShowsAnAnsiFilesOwnColoursExactly) {
  dask_test::TempFolder folder;
  folder.write("OWN.ANS", "\x1b[38;2;200;100;50m\xdb\x1b[0;48;5;21m \x1b[0m\r\n");
  WindowPresenter window = open_window();
  push_key(SDLK_ESCAPE, KMOD_NONE, "");
  sb::Arguments request;
  request.action = sb::Arguments::Action::View;
  request.file = "OWN.ANS";
  ASSERT_EQ(platform::run_program(window, app::start_fresh, [&] {
              sb::set_request(request);
              sb::view();
            }),
            0);
  // Mode 3's 720 x 400 at scale 1: a cell is 9 x 16 pixels.
  ASSERT_EQ(window.placement(), (Placement{0, 0, 720, 400}));
  const WindowPresenter::Pixels shown = window.read_back();
  EXPECT_EQ(shown.at(3, 8), (Rgb8{200, 100, 50})) << "a full block in its 24-bit ink";
  EXPECT_EQ(shown.at(9 + 3, 8), (Rgb8{0, 0, 255})) << "a blank on the cube's blue";
}

}  // namespace
