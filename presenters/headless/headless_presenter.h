#pragma once
// A presenter for tests: keys come from a script, pauses are counted but
// not slept, and everything shown or started can be read back.

#include <deque>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "pc/presenter.h"

namespace platform {

class HeadlessPresenter : public Presenter {
 public:
  // Thrown when the program waits for a key after the script has run out,
  // so a test never hangs on a missing key.
  struct OutOfKeys {};

  struct Command {
    std::string path;
    std::vector<std::string> argv;
  };

  void press(Key key) { keys_.push_back(key); }
  void press(std::initializer_list<Key> keys) { keys_.insert(keys_.end(), keys); }
  // A key typed while the program is busy: the program's looks at the
  // keyboard find it from the `looks`-th on; a wait for a key gets it at once.
  void press_after_looks(int looks, Key key) { later_.push_back({looks, key}); }
  // Each byte of `text` as a character key.
  void type(std::string_view text);
  std::size_t keys_left() const { return keys_.size() + later_.size(); }
  int looks() const { return looks_; }

  // As on a terminal of 24 rows, which leaves the screen's first row out.
  void show_from_row(int row) { top_shown_row_ = row; }
  int top_shown_row() const override { return top_shown_row_; }
  // As on a screen that shows `cols` text columns whole.
  void show_text_cols(int cols) { widest_text_cols_ = cols; }
  int widest_text_cols() const override { return widest_text_cols_; }
  // As on a screen that shows `rows` text rows.
  void show_text_rows(int rows) { tallest_text_rows_ = rows; }
  int tallest_text_rows() const override { return tallest_text_rows_; }

  int pause_count() const { return pause_count_; }
  long paused_ms() const { return paused_ms_; }
  int bells() const { return bells_; }
  int frames() const { return frames_; }
  const std::vector<Command>& commands() const { return commands_; }
  // Called whenever the program waits for a key, before the key is given:
  // a test can look at the machine as the person at the screen would then.
  void set_key_wait_action(std::function<void()> action) { key_wait_action_ = std::move(action); }
  // Called for each command started, while it would have the terminal.
  void set_command_action(int (*action)(const Command&)) { command_action_ = action; }

  // Every change is a frame, so a test sees each step of the work.
  std::chrono::milliseconds frame_interval() const override { return std::chrono::milliseconds(0); }
  void present(const Machine& machine) override;
  std::optional<Key> next_key(int timeout_ms) override;
  void pause_ms(int ms) override;
  void bell() override { ++bells_; }
  int run_command(const char* path, std::span<const char* const> argv) override;

 private:
  struct LaterKey {
    int looks;
    Key key;
  };
  std::deque<Key> keys_;
  std::deque<LaterKey> later_;
  int looks_ = 0;
  int top_shown_row_ = 1;
  int widest_text_cols_ = kTextCols;
  int tallest_text_rows_ = kTextRows;
  int pause_count_ = 0;
  long paused_ms_ = 0;
  int bells_ = 0;
  int frames_ = 0;
  std::vector<Command> commands_;
  int (*command_action_)(const Command&) = nullptr;
  std::function<void()> key_wait_action_;
};

// The text screen read back: row `row` (1-25) as UTF-8 glyphs, and the
// character code and attribute of a cell (1-based column and row).
std::string screen_row_text(const Machine& machine, int row);
uint8_t screen_char(const Machine& machine, int col, int row);
uint8_t screen_attribute(const Machine& machine, int col, int row);

}  // namespace platform
