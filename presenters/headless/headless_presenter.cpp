/*
 * Plays the screen and keyboard without a terminal: keys come from queues, frames, polls and
 * pauses are counted, and commands are recorded. The free functions read text memory back by
 * 1-based column and row.
 */
#include "presenters/headless/headless_presenter.h"

#include "pc/cp437.h"
#include "host/utf8.h"

namespace platform {

void HeadlessPresenter::type(std::string_view text) {
  // Where char is signed, the cast keeps codes from 128 up from turning negative.
  for (char c : text) keys_.push_back(character_key(static_cast<uint8_t>(c)));
}

void HeadlessPresenter::present(const Machine&) { ++frames_; }

std::optional<Key> HeadlessPresenter::next_key(int timeout_ms) {
  if (timeout_ms == 0) ++looks_;
  // Runs before the queues are checked, so a key it queues is returned by this same call.
  if (timeout_ms != 0 && key_wait_action_) key_wait_action_();
  if (keys_.empty() && !later_.empty()) {
    LaterKey& next = later_.front();
    // With looks at 3, two zero-timeout polls find nothing and the third gets the key; any other
    // timeout takes it at once.
    if (timeout_ms != 0 || --next.looks <= 0) {
      keys_.push_back(next.key);
      later_.pop_front();
    }
  }
  if (keys_.empty()) {
    if (timeout_ms == 0) return std::nullopt;
    // A wait with both queues empty throws instead of hanging.
    throw OutOfKeys{};
  }
  const Key key = keys_.front();
  keys_.pop_front();
  return key;
}

void HeadlessPresenter::pause_ms(int ms) {
  ++pause_count_;
  paused_ms_ += ms;
}

int HeadlessPresenter::run_command(const char* path, std::span<const char* const> argv) {
  Command command{path, {}};
  for (const char* arg : argv) command.argv.emplace_back(arg);
  commands_.push_back(command);
  // Without an action, the command reports status 0.
  return command_action_ ? command_action_(commands_.back()) : 0;
}

std::string screen_row_text(const Machine& machine, int row) {
  std::string out;
  for (int col = 1; col <= kTextCols; ++col)
    utf8::append(out, to_unicode(cell_code_page(machine, text_cell(col - 1, row - 1)), screen_char(machine, col, row)));
  return out;
}

uint8_t screen_char(const Machine& machine, int col, int row) {
  return machine.text[text_offset(col - 1, row - 1)];
}

uint8_t screen_attribute(const Machine& machine, int col, int row) {
  return machine.text[text_offset(col - 1, row - 1) + 1];
}

}  // namespace platform
