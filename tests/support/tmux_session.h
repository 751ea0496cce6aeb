#pragma once
// A private tmux server with one 80 x 25 pane, for tests that watch the real
// binary in a real terminal: keys go in with send-keys, the screen comes
// back with capture-pane.

#include <functional>
#include <string>
#include <vector>

namespace dask_test {

// One cell of a captured pane with the colours tmux reports for it.
struct CapturedCell {
  std::string glyph;  // UTF-8
  int fg = -1;        // ANSI colour 0-15, -1 for the default
  int bg = -1;
  int fg_rgb = -1;    // 0xRRGGBB where the colour came as true colour
  int bg_rgb = -1;
  bool bold = false;
  bool blink = false;
  bool reverse = false;  // foreground and background trade places
  // Two cells are the same when their glyph and every colour and mode are.
  bool operator==(const CapturedCell&) const = default;
};

class TmuxSession {
 public:
  // Starts `shell_command` (run by sh) in a new pane of the given size, in
  // `folder`, with `term` as the pane's TERM.
  TmuxSession(const std::string& shell_command, const std::string& folder, int cols = 80,
              int rows = 25, const std::string& term = "tmux-256color");
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // One tmux key name ("Up", "F1", "M-x"; "\\;" for a semicolon), or
  // literal text with `literal`.
  void send_keys(const std::string& keys, bool literal = false);
  std::vector<std::string> screen();             // rows as plain UTF-8 text
  std::vector<std::vector<CapturedCell>> cells();  // rows with colours
  // Waits (up to a generous limit) until `text` shows in the pane; returns
  // whether it did.
  bool wait_for(const std::string& text);
  // Waits until `text` stands at `col`, `row` (1-based cells).
  bool wait_for_at(int col, int row, const std::string& text);
  // Waits until `text` is gone from the pane.
  bool wait_for_absence(const std::string& text);
  // Waits until `shown` holds for what the pane shows.
  bool wait_until(const std::function<bool()>& shown);
  bool cursor_visible();
  int pane_pid();
  // The process `program` that the pane's shell started, or -1.
  int child_pid(const std::string& program);
  void resize(int cols, int rows);
  // tmux's own answer to a command for this session.
  std::string tmux(const std::string& arguments);

 private:
  bool shows(const std::string& text);

  std::string socket_;
  std::string config_;
};

// A pane command that runs `command` between two saves of the terminal's
// modes and records its exit status, in files of the pane's folder, then
// prints "after status N" and stays: see ProgramRecord.
std::string recorded(const std::string& command);

// What `recorded` left in `folder`.
struct ProgramRecord {
  std::string status;   // "status=N\n"
  bool modes_restored;  // the terminal's modes were the same before and after
};
ProgramRecord read_record(const std::string& folder);

// The text of `length` cells of `row` from `col` (1-based).
std::string cells_text(const std::vector<CapturedCell>& row, size_t col, size_t length);

// The lines of `text`, each without its line feed.
std::vector<std::string> lines_of(const std::string& text);

// Runs a shell command and returns what it printed on standard output.
std::string shell_output(const std::string& command);

// Quotes `text` for sh.
std::string shell_quote(const std::string& text);

}  // namespace dask_test
