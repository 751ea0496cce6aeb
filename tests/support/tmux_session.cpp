/*
 * Drives a program in a private tmux server by running the tmux command line through a shell for
 * each request and parsing what it prints. The constructor starts the server and the destructor
 * kills it; in between, keys go in through send_keys and the pane comes back as plain lines or as
 * coloured cells. The waits poll fresh captures through wait_until, so a test sends keys and then
 * waits for their effect. recorded and read_record work as a pair, through files in the pane's
 * folder.
 */
#include "tests/support/tmux_session.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

namespace dask_test {
namespace {

// Joined with the process id in the socket name, so that sessions of one test program, or of
// several running at once, get separate servers.
int session_counter = 0;

// Long enough for a loaded CI machine; the waits return as soon as the
// screen shows what they look for.
constexpr auto kPatience = std::chrono::seconds(15);
constexpr auto kPoll = std::chrono::milliseconds(20);

// Applies the parameters of one SGR sequence to `pen`, which keeps its other attributes.
// "1;38;5;208" is split into 1, 38, 5 and 208: bold, then foreground 208.
void apply_sgr(const std::string& params, CapturedCell& pen) {
  std::vector<int> codes;
  int value = 0;
  bool any = false;
  // The added ";" ends the last number, so that it is stored too. An empty parameter counts as 0,
  // which makes a bare ESC[m a reset.
  for (char c : params + ";") {
    if (c >= '0' && c <= '9') {
      value = value * 10 + (c - '0');
      any = true;
    } else {
      codes.push_back(any ? value : 0);
      value = 0;
      any = false;
    }
  }
  for (size_t i = 0; i < codes.size(); ++i) {
    const int code = codes[i];
    if (code == 0) pen = CapturedCell{};
    else if (code == 1) pen.bold = true;
    else if (code == 5) pen.blink = true;
    else if (code == 7) pen.reverse = true;
    else if (code == 27) pen.reverse = false;
    else if (code == 22) pen.bold = false;
    else if (code == 25) pen.blink = false;
    // An indexed colour ends a 24-bit one given before it.
    else if (code >= 30 && code <= 37) pen.fg = code - 30, pen.fg_rgb = -1;
    else if (code == 39) pen.fg = -1, pen.fg_rgb = -1;
    else if (code >= 40 && code <= 47) pen.bg = code - 40, pen.bg_rgb = -1;
    else if (code == 49) pen.bg = -1, pen.bg_rgb = -1;
    else if (code >= 90 && code <= 97) pen.fg = code - 90 + 8, pen.fg_rgb = -1;
    else if (code >= 100 && code <= 107) pen.bg = code - 100 + 8, pen.bg_rgb = -1;
    else if ((code == 38 || code == 48) && i + 4 < codes.size() && codes[i + 1] == 2) {
      (code == 38 ? pen.fg_rgb : pen.bg_rgb) = (codes[i + 2] << 16) | (codes[i + 3] << 8) | codes[i + 4];
      (code == 38 ? pen.fg : pen.bg) = -1;
      // Steps over the 2 and the three components, which would otherwise be read as codes of their
      // own; the loop's ++i passes the 38 or 48.
      i += 4;
    } else if ((code == 38 || code == 48) && i + 2 < codes.size() && codes[i + 1] == 5) {
      (code == 38 ? pen.fg : pen.bg) = codes[i + 2];
      (code == 38 ? pen.fg_rgb : pen.bg_rgb) = -1;
      i += 2;
    }
  }
}

}  // namespace

std::string cells_text(const std::vector<CapturedCell>& row, size_t col, size_t length) {
  std::string text;
  // A captured row may be shorter than the pane, so cells past its end read as blanks.
  for (size_t i = col - 1; i < col - 1 + length; ++i) text += i < row.size() ? row[i].glyph : " ";
  return text;
}

std::string recorded(const std::string& command) {
  // "after status" is printed last: once it shows, .status and .after are written and read_record
  // may be called. The sleep then keeps the pane's process alive.
  return "stty -g > .before; " + command +
         "; echo \"status=$?\" > .status; stty -g > .after; echo \"after status $(cat .status)\"; "
         "exec sleep 600";
}

ProgramRecord read_record(const std::string& folder) {
  auto read = [&](const char* name) {
    std::ifstream in(folder + "/" + name);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string before = read(".before");
  // Without the check for empty, two missing or empty files would compare equal and pass for
  // restored modes.
  return ProgramRecord{read(".status"), !before.empty() && before == read(".after")};
}

std::string shell_output(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  std::array<char, 4096> buffer;
  size_t n;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
  ::pclose(pipe);
  return out;
}

std::string shell_quote(const std::string& text) {
  // Within single quotes sh takes everything literally but the quote itself, so that one is
  // closed, escaped and reopened: it's becomes 'it'\''s'.
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') quoted += "'\\''";
    else quoted += c;
  }
  return quoted + "'";
}

TmuxSession::TmuxSession(const std::string& shell_command, const std::string& folder, int cols,
                         int rows, const std::string& term) {
  socket_ = "dask-test-" + std::to_string(::getpid()) + "-" + std::to_string(++session_counter);
  config_ = "/tmp/" + socket_ + ".conf";
  {
    // The block closes the file, and so flushes it, before the first tmux command reads it.
    std::ofstream config(config_);
    config << "set -g default-terminal " << term << "\n"
           << "set -g escape-time 10\n"
           << "set -g status off\n"
           << "set -g remain-on-exit on\n";
  }
  tmux("new-session -d -s main -x " + std::to_string(cols) + " -y " + std::to_string(rows) +
       " -c " + shell_quote(folder) + " " + shell_quote(shell_command));
}

TmuxSession::~TmuxSession() {
  tmux("kill-server");
  ::unlink(config_.c_str());
}

std::string TmuxSession::tmux(const std::string& arguments) {
  // Standard error is merged in, so a failing command returns tmux's message as its text.
  return shell_output("env -u TMUX tmux -L " + socket_ + " -f " + config_ + " " + arguments +
                      " 2>&1");
}

void TmuxSession::send_keys(const std::string& keys, bool literal) {
  tmux(std::string("send-keys -t main ") + (literal ? "-l " : "") + shell_quote(keys));
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  // Text after the last line feed is dropped: "a\nb" gives only "a".
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

std::vector<std::string> TmuxSession::screen() { return lines_of(tmux("capture-pane -p -t main")); }

int TmuxSession::child_pid(const std::string& program) {
  const std::string pid = shell_output("pgrep -P " + std::to_string(pane_pid()) + " -x " + program);
  return pid.empty() ? -1 : std::stoi(pid);
}

std::vector<std::vector<CapturedCell>> TmuxSession::cells() {
  const std::string all = tmux("capture-pane -p -e -t main");
  std::vector<std::vector<CapturedCell>> rows(1);
  // Declared outside the loop because colours set on one row stay in force on the next until a
  // sequence changes them.
  CapturedCell pen;
  for (size_t i = 0; i < all.size();) {
    const unsigned char c = static_cast<unsigned char>(all[i]);
    if (c == 0x1B && i + 1 < all.size() && all[i + 1] == '[') {
      size_t end = i + 2;
      while (end < all.size() && !(all[end] >= 0x40 && all[end] <= 0x7E)) ++end;
      // Other control sequences are skipped without touching the pen.
      if (end < all.size() && all[end] == 'm') apply_sgr(all.substr(i + 2, end - i - 2), pen);
      i = end + 1;
    } else if (c == '\n') {
      rows.emplace_back();
      ++i;
    } else {
      // The lead byte gives the length of the UTF-8 sequence: 0xE2 starts three bytes, which
      // become one cell.
      size_t length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
      CapturedCell cell = pen;
      cell.glyph = all.substr(i, length);
      rows.back().push_back(cell);
      i += length;
    }
  }
  return rows;
}

bool TmuxSession::wait_until(const std::function<bool()>& shown) {
  const auto end = std::chrono::steady_clock::now() + kPatience;
  // The limit is checked only between calls of `shown`, so a slow one can overrun it.
  while (std::chrono::steady_clock::now() < end) {
    if (shown()) return true;
    std::this_thread::sleep_for(kPoll);
  }
  return false;
}

bool TmuxSession::shows(const std::string& text) {
  const auto rows = screen();
  return std::any_of(rows.begin(), rows.end(),
                     [&](const std::string& row) { return row.find(text) != std::string::npos; });
}

bool TmuxSession::wait_for(const std::string& text) {
  return wait_until([&] { return shows(text); });
}

bool TmuxSession::wait_for_at(int col, int row, const std::string& text) {
  return wait_until([&] {
    const auto rows = cells();
    if (static_cast<size_t>(row) > rows.size()) return false;
    // Glyphs take one byte or more, so the text covers at most as many cells.
    for (size_t n = 1; n <= text.size(); ++n)
      if (cells_text(rows[row - 1], col, n) == text) return true;
    return false;
  });
}

bool TmuxSession::wait_for_absence(const std::string& text) {
  return wait_until([&] { return !shows(text); });
}

bool TmuxSession::cursor_visible() {
  return tmux("display -p -t main '#{cursor_flag}'").substr(0, 1) == "1";
}

// std::stoi throws if tmux answers with an error message instead of a number.
int TmuxSession::pane_pid() { return std::stoi(tmux("display -p -t main '#{pane_pid}'")); }

void TmuxSession::resize(int cols, int rows) {
  tmux("resize-window -t main -x " + std::to_string(cols) + " -y " + std::to_string(rows));
}

}  // namespace dask_test
