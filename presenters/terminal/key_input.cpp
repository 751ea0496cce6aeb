#include "presenters/terminal/key_input.h"

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <vector>

namespace platform::terminal {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// A lone Esc is told from the start of a key's escape sequence by the gap
// after it: terminals send a sequence in one burst, a person cannot type a
// second key this fast.
constexpr int kEscDelayMs = 25;

// Resizes reach the key wait through the write end of the KeyInput's wake
// pipe, which the handler finds here.
volatile sig_atomic_t resize_write_fd = -1;

void on_resize(int) {
  const int saved_errno = errno;
  const char byte = 'r';
  [[maybe_unused]] ssize_t ignored = ::write(resize_write_fd, &byte, 1);
  errno = saved_errno;
}

int ms_until(steady_clock::time_point end) {
  const auto left = std::chrono::duration_cast<milliseconds>(end - steady_clock::now()).count();
  return left < 0 ? 0 : static_cast<int>(left) + 1;
}

// While the terminal is asked: no echo and no line editing, so that the
// answer is never shown and arrives byte by byte, and no signal keys (a
// Ctrl+C typed meanwhile is a key, as it is once ncurses has the terminal).
// ncurses keeps the terminal so from its start; the question asked before
// it starts (for the colours, which choose the terminfo entry it opens)
// needs this, and the modes come back as they were.
class QuietTerminal {
 public:
  QuietTerminal() {
    if (::tcgetattr(STDIN_FILENO, &saved_) != 0) return;
    termios quiet = saved_;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | ISIG | IEXTEN);
    quiet.c_cc[VMIN] = 1;
    quiet.c_cc[VTIME] = 0;
    changed_ = ::tcsetattr(STDIN_FILENO, TCSANOW, &quiet) == 0;
  }
  ~QuietTerminal() {
    if (changed_) ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
  }
  QuietTerminal(const QuietTerminal&) = delete;
  QuietTerminal& operator=(const QuietTerminal&) = delete;

 private:
  termios saved_{};
  bool changed_ = false;
};

}  // namespace

KeyInput::KeyInput()
    : wake_(WakePipe::open()),
      resize_signal_(SIGWINCH, on_resize, SA_RESTART, SignalDisposition::WhenIgnored::take_over),
      end_requests_(wake_.write_end.get()) {
  // A resize before this line is lost to the pipe alone: the presenter
  // reads the terminal's size once everything is set up.
  resize_write_fd = wake_.write_end.get();
}

KeyInput::~KeyInput() { resize_write_fd = -1; }

void KeyInput::drain_resizes() {
  char drain[64];
  while (::read(wake_.read_end.get(), drain, sizeof drain) > 0) {
  }
}

KeyInput::Ready KeyInput::wait(int timeout_ms) {
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {wake_.read_end.get(), POLLIN, 0}};
  if (::poll(fds, 2, timeout_ms) <= 0) return Ready::nothing;
  // A resize first: the screen is redrawn before the keys are acted on.
  if (fds[1].revents & POLLIN) return Ready::resize;
  if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) return Ready::bytes;
  return Ready::nothing;
}

bool KeyInput::read_bytes() {
  char bytes[256];
  const ssize_t count = ::read(STDIN_FILENO, bytes, sizeof bytes);
  if (count < 0 && (errno == EINTR || errno == EAGAIN)) return false;
  // The terminal has gone (hung up or closed): nobody is left to press a
  // key, so the program ends at the next key wait, in order (not in the
  // middle of a frame; its SIGHUP may come later or never).
  if (count <= 0) {
    terminal_gone_ = true;
    return false;
  }
  take_key_bytes(std::string_view(bytes, static_cast<size_t>(count)));
  return true;
}

void KeyInput::take_waiting_bytes() {
  pollfd in = {STDIN_FILENO, POLLIN, 0};
  while (::poll(&in, 1, 0) > 0 && (in.revents & POLLIN) && read_bytes()) {
  }
}

void KeyInput::take_key_bytes(std::string_view bytes) {
  if (bytes.empty()) return;
  const auto arrived = steady_clock::now();
  std::vector<Key> decoded;
  // An Esc that waited longer than a sequence's bytes ever do before these
  // bytes came was a key of its own, however late the program reads them.
  if (decoder_.pending() && arrived - last_byte_ >= milliseconds(kEscDelayMs)) decoder_.time_out(decoded);
  decoder_.feed(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()),
                decoded);
  keys_.insert(keys_.end(), decoded.begin(), decoded.end());
  last_byte_ = arrived;
}

std::optional<Key> KeyInput::next_key(int timeout_ms, const std::function<void()>& on_resize) {
  const auto start = steady_clock::now();
  // Bytes that came meanwhile are taken now, with the time they are seen.
  take_waiting_bytes();
  while (keys_.empty() && !ending()) {
    const auto now = steady_clock::now();
    int wait_ms = -1;
    if (timeout_ms >= 0) {
      const auto elapsed = std::chrono::duration_cast<milliseconds>(now - start).count();
      wait_ms = std::max(0, timeout_ms - static_cast<int>(elapsed));
    }
    if (decoder_.pending()) {
      const auto esc_deadline = last_byte_ + milliseconds(kEscDelayMs);
      if (now >= esc_deadline) {
        std::vector<Key> decoded;
        decoder_.time_out(decoded);
        keys_.insert(keys_.end(), decoded.begin(), decoded.end());
        continue;
      }
      const int esc_wait_ms = ms_until(esc_deadline);
      wait_ms = wait_ms < 0 ? esc_wait_ms : std::min(wait_ms, esc_wait_ms);
    }
    switch (wait(wait_ms)) {
      case Ready::bytes:
        read_bytes();
        continue;
      case Ready::resize:
        drain_resizes();
        on_resize();
        continue;
      case Ready::nothing:
        break;
    }
    if (decoder_.pending()) continue;
    if (timeout_ms >= 0 && steady_clock::now() - start >= milliseconds(timeout_ms))
      return std::nullopt;
  }
  if (keys_.empty()) return std::nullopt;
  const Key key = keys_.front();
  keys_.pop_front();
  return key;
}

void KeyInput::pause_ms(int ms, const std::function<void()>& on_resize) {
  // The terminal's bytes are taken as they arrive, so that the gap after an
  // Esc is the one the person left; the keys wait in the queue.
  const auto end = steady_clock::now() + milliseconds(ms);
  while (steady_clock::now() < end && !ending()) {
    switch (wait(ms_until(end))) {
      case Ready::bytes:
        read_bytes();
        break;
      case Ready::resize:
        drain_resizes();
        on_resize();
        break;
      case Ready::nothing:
        break;
    }
  }
}

std::string KeyInput::ask_terminal(std::string_view question, bool (*answered)(std::string_view),
                                   int timeout_ms) {
  const QuietTerminal quiet;
  for (size_t done = 0; done < question.size();) {
    const ssize_t n = ::write(STDOUT_FILENO, question.data() + done, question.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return {};
    done += static_cast<size_t>(n);
  }
  std::string answer;
  const auto end = steady_clock::now() + milliseconds(timeout_ms);
  while (!answered(answer)) {
    const int left_ms = ms_until(end);
    if (left_ms <= 0 || steady_clock::now() >= end) break;
    pollfd in = {STDIN_FILENO, POLLIN, 0};
    if (::poll(&in, 1, left_ms) <= 0) continue;
    char bytes[256];
    const ssize_t count = ::read(STDIN_FILENO, bytes, sizeof bytes);
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (count <= 0) break;  // the terminal has gone; the next key read ends the program
    answer.append(bytes, static_cast<size_t>(count));
  }
  return answer;
}

}  // namespace platform::terminal
