#include "platform/terminal/terminal_presenter.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/cp437.h"
#include "platform/process.h"
#include "platform/program.h"
#include "platform/terminal/terminal_restore.h"
#include "platform/terminal/terminfo.h"
#include "platform/text_colors.h"

namespace platform {
namespace {

// A lone Esc is told from the start of a key's escape sequence by the gap
// after it: terminals send a sequence in one burst, a person cannot type a
// second key this fast.
constexpr int kEscDelayMs = 25;

// The text colours in DOS order, as the terminal's ANSI colour numbers.
constexpr short kAnsiColor[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                 COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// With only 64 colour pairs, light grey on black takes the default pair 0.
constexpr int kDefaultPairIndex = 7 * 8 + 0;

// Resizes reach the key wait through this pipe.
int wake_pipe[2] = {-1, -1};

void on_resize(int) {
  const int saved_errno = errno;
  const char byte = 'r';
  [[maybe_unused]] ssize_t ignored = ::write(wake_pipe[1], &byte, 1);
  errno = saved_errno;
}

void choose_utf8_locale() {
  // The glyphs of code page 437 need a UTF-8 locale; where the environment
  // names none (or one this machine lacks), C.UTF-8 always exists.
  const char* chosen = std::setlocale(LC_ALL, "");
  if (chosen == nullptr || std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0)
    std::setlocale(LC_ALL, "C.UTF-8");
}

int direct_rgb(int text_color) {
  const DacColor c = kTextColors[text_color];
  return (dac_to_8bit(c.red) << 16) | (dac_to_8bit(c.green) << 8) | dac_to_8bit(c.blue);
}

}  // namespace

TerminalPresenter::TerminalPresenter() {
  terminal::save_terminal_modes();
  choose_utf8_locale();
  if (::pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
    throw std::runtime_error("cannot create a pipe");
  // Installed before ncurses starts, so that ncurses leaves resizes to us.
  struct sigaction action {};
  action.sa_handler = on_resize;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGWINCH, &action, nullptr);

  const std::string type = terminal::terminal_type();
  SCREEN* screen = newterm(type.c_str(), stdout, stdin);
  if (screen == nullptr) throw std::runtime_error("cannot use terminal type " + type);
  screen_ = screen;
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  set_up_colors();
  curs_set(0);
  cursor_shown_ = 0;

  terminal::arm_restore(terminal::leave_sequence());
  follow_resize();
}

TerminalPresenter::~TerminalPresenter() {
  curs_set(1);
  endwin();
  delscreen(static_cast<SCREEN*>(screen_));
  terminal::disarm_restore();
  ::signal(SIGWINCH, SIG_DFL);
  ::close(wake_pipe[0]);
  ::close(wake_pipe[1]);
  wake_pipe[0] = wake_pipe[1] = -1;
}

void TerminalPresenter::set_up_colors() {
  colors_ = Colors::Mono;
  if (!has_colors() || start_color() != OK) return;
  if (COLORS >= 0x1000000 && COLOR_PAIRS > 16 * 8) {
    colors_ = Colors::Direct;
  } else if (COLORS >= 16 && COLOR_PAIRS > 16 * 8) {
    colors_ = Colors::Sixteen;
  } else if (COLORS >= 8 && COLOR_PAIRS >= 8 * 8) {
    // 63 pairs and the default one: light grey on black must be the
    // terminal's own default colours.
    colors_ = Colors::Eight;
    assume_default_colors(COLOR_WHITE, COLOR_BLACK);
  } else {
    return;
  }
  const int foregrounds = colors_ == Colors::Eight ? 8 : 16;
  // Bright backgrounds (blinking turned off) need a pair for each of the
  // 16 x 16 combinations; with fewer pairs they show as their dark eight.
  backgrounds_ = colors_ != Colors::Eight && COLOR_PAIRS > 16 * 16 ? 16 : 8;
  for (int fg = 0; fg < foregrounds; ++fg)
    for (int bg = 0; bg < backgrounds_; ++bg) {
      const short pair = pair_for(fg, bg);
      if (pair == 0) continue;
      if (colors_ == Colors::Direct)
        init_extended_pair(pair, direct_rgb(fg), direct_rgb(bg));
      else
        init_pair(pair, static_cast<short>(kAnsiColor[fg & 7] + (fg & 8)),
                  static_cast<short>(kAnsiColor[bg & 7] + (bg & 8)));
    }
}

short TerminalPresenter::pair_for(int foreground, int background) const {
  switch (colors_) {
    case Colors::Mono:
      return 0;
    case Colors::Direct:
    case Colors::Sixteen:
      return static_cast<short>(1 + foreground * backgrounds_ + (background & (backgrounds_ - 1)));
    case Colors::Eight:
      break;
  }
  const int index = (foreground & 7) * 8 + (background & 7);
  if (index == kDefaultPairIndex) return 0;
  return static_cast<short>(index < kDefaultPairIndex ? index + 1 : index);
}

void TerminalPresenter::show_cursor(bool visible) {
  if (cursor_shown_ == static_cast<int>(visible)) return;
  curs_set(visible ? 1 : 0);
  cursor_shown_ = visible;
}

void TerminalPresenter::present(const Machine& machine) {
  if (LINES < kTextRows || COLS < kTextCols) {
    paint_too_small_notice();
    return;
  }
  if (showing_notice_) {
    erase();
    repaint_all_ = true;
    showing_notice_ = false;
  }
  if (!repaint_all_ && machine.generation == presented_generation_) return;
  presented_generation_ = machine.generation;
  if (machine.mode == VideoMode::Text80x25) {
    paint_text_screen(machine);
    show_cursor(machine.cursor_visible);
    move(machine.cursor_row0, machine.cursor_col0);
  } else {
    paint_graphics_screen();
    show_cursor(false);
  }
  repaint_all_ = false;
  refresh();
}

void TerminalPresenter::paint_text_screen(const Machine& machine) {
  // The same attribute looks different once bit 7 changes its meaning.
  if (machine.attribute_blinks != shown_blinking_) {
    shown_blinking_ = machine.attribute_blinks;
    repaint_all_ = true;
  }
  const int background_mask = machine.attribute_blinks ? 0x07 : 0x0F;
  for (int row0 = 0; row0 < kTextRows; ++row0) {
    for (int col0 = 0; col0 < kTextCols; ++col0) {
      const int offset = text_offset(col0, row0);
      const uint8_t code = machine.text[offset];
      const uint8_t attribute = machine.text[offset + 1];
      const auto cell = static_cast<uint16_t>(code | (attribute << 8));
      uint16_t& shown = shown_[row0 * kTextCols + col0];
      if (!repaint_all_ && shown == cell) continue;
      shown = cell;

      const int fg = attribute & 0x0F;
      const int bg = (attribute >> 4) & background_mask;
      attr_t attrs = (machine.attribute_blinks && (attribute & 0x80)) ? A_BLINK : A_NORMAL;
      if ((fg & 8) && (colors_ == Colors::Eight || colors_ == Colors::Mono)) attrs |= A_BOLD;
      if (colors_ == Colors::Mono && bg != 0) attrs |= A_REVERSE;
      const wchar_t glyph[2] = {static_cast<wchar_t>(cp437::to_unicode(code)), L'\0'};
      int pair = pair_for(fg, bg);
      cchar_t wide{};
      setcchar(&wide, glyph, attrs, static_cast<short>(pair), &pair);
      mvadd_wch(row0, col0, &wide);
    }
  }
}

void TerminalPresenter::paint_graphics_screen() {
  // The 320 x 200 picture has no text-cell form yet: the terminal shows
  // black while the program is in mode 13h.
  if (!repaint_all_ && shown_[0] == 0xFFFF) return;
  erase();
  shown_.fill(0xFFFF);
}

void TerminalPresenter::paint_too_small_notice() {
  erase();
  const std::string first = "Dask View needs a terminal of at least 80 x 25.";
  const std::string second =
      "This one is " + std::to_string(COLS) + " x " + std::to_string(LINES) + ": please make it larger.";
  mvaddnstr(LINES / 2 - 1, std::max(0, (COLS - static_cast<int>(first.size())) / 2), first.c_str(), COLS);
  mvaddnstr(LINES / 2, std::max(0, (COLS - static_cast<int>(second.size())) / 2), second.c_str(), COLS);
  show_cursor(false);
  refresh();
  showing_notice_ = true;
}

void TerminalPresenter::follow_resize() {
  char drain[64];
  while (::read(wake_pipe[0], drain, sizeof drain) > 0) {
  }
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
    resize_term(size.ws_row, size.ws_col);
  clearok(curscr, TRUE);
  repaint_all_ = true;
}

bool TerminalPresenter::wait_for_input(int timeout_ms) {
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {wake_pipe[0], POLLIN, 0}};
  const int ready = ::poll(fds, 2, timeout_ms);
  if (ready <= 0) return false;
  if (fds[1].revents & POLLIN) {
    follow_resize();
    present(machine());
  }
  return (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

void TerminalPresenter::take_input_bytes() {
  uint8_t bytes[256];
  const ssize_t count = ::read(STDIN_FILENO, bytes, sizeof bytes);
  if (count < 0 && (errno == EINTR || errno == EAGAIN)) return;
  // The terminal has gone (hung up or closed): nobody is left to press a
  // key, so the program ends.
  if (count <= 0) exit_program(1);
  std::vector<Key> decoded;
  decoder_.feed(bytes, static_cast<int>(count), decoded);
  keys_.insert(keys_.end(), decoded.begin(), decoded.end());
  last_byte_ = std::chrono::steady_clock::now();
}

std::optional<Key> TerminalPresenter::next_key(int timeout_ms) {
  using std::chrono::milliseconds;
  using std::chrono::steady_clock;
  if (keys_.empty() && timeout_ms != 0) present(machine());
  const auto start = steady_clock::now();
  while (keys_.empty()) {
    const auto now = steady_clock::now();
    int wait_ms = -1;
    if (timeout_ms >= 0)
      wait_ms = std::max<int>(0, timeout_ms - static_cast<int>(
                                      std::chrono::duration_cast<milliseconds>(now - start).count()));
    if (decoder_.pending()) {
      const auto esc_deadline = last_byte_ + milliseconds(kEscDelayMs);
      if (now >= esc_deadline) {
        std::vector<Key> decoded;
        decoder_.time_out(decoded);
        keys_.insert(keys_.end(), decoded.begin(), decoded.end());
        continue;
      }
      const int esc_wait_ms =
          static_cast<int>(std::chrono::duration_cast<milliseconds>(esc_deadline - now).count()) + 1;
      wait_ms = wait_ms < 0 ? esc_wait_ms : std::min(wait_ms, esc_wait_ms);
    }
    if (wait_for_input(wait_ms)) {
      take_input_bytes();
      continue;
    }
    if (decoder_.pending()) continue;
    if (timeout_ms >= 0 &&
        steady_clock::now() - start >= milliseconds(timeout_ms))
      return std::nullopt;
  }
  const Key key = keys_.front();
  keys_.pop_front();
  return key;
}

void TerminalPresenter::pause_ms(int ms) {
  using std::chrono::milliseconds;
  using std::chrono::steady_clock;
  present(machine());
  const auto end = steady_clock::now() + milliseconds(ms);
  // Only resizes are looked at: keys typed now wait for the program to ask.
  for (auto now = steady_clock::now(); now < end; now = steady_clock::now()) {
    pollfd wake = {wake_pipe[0], POLLIN, 0};
    const int left_ms =
        static_cast<int>(std::chrono::duration_cast<milliseconds>(end - now).count()) + 1;
    if (::poll(&wake, 1, left_ms) > 0) {
      follow_resize();
      present(machine());
    }
  }
}

void TerminalPresenter::bell() { beep(); }

int TerminalPresenter::run_command(const char* path, std::span<const char* const> argv) {
  // The command gets the terminal as the shell would give it; afterwards the
  // whole screen is drawn anew over whatever the command left there.
  endwin();
  const int status = process::spawn_and_wait(path, argv);
  reset_prog_mode();
  follow_resize();
  present(machine());
  return status;
}

}  // namespace platform
