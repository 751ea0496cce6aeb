#pragma once
// The terminal's key bytes, read raw from standard input and decoded into PC
// keys, and what else arrives while the program waits for a key: resizes,
// and the requests to end (see end_request.h).

#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "pc/key.h"
#include "presenters/terminal/key_decoder.h"
#include "presenters/terminal/end_request.h"
#include "presenters/terminal/signal_disposition.h"
#include "host/unique_fd.h"

namespace platform::terminal {

class KeyInput {
 public:
  // Sets up the resize signal (before ncurses starts, so that ncurses leaves
  // resizes to us); throws std::runtime_error when it cannot. The signal's
  // earlier disposition comes back when the KeyInput goes.
  KeyInput();
  ~KeyInput();
  KeyInput(const KeyInput&) = delete;
  KeyInput& operator=(const KeyInput&) = delete;

  bool has_key() const { return !keys_.empty(); }
  // Puts a key of the presenter's own behind the keys typed so far (the
  // resize key, see scan::kScreenResized): a wait for a key ends with it.
  void queue_key(const Key& key) { keys_.push_back(key); }

  // Whether the program has been asked to end: by a signal from outside,
  // or by the terminal going away (hung up, closed), after which nobody is
  // left to press a key. Every wait returns at once from then on.
  bool ending() const { return terminal_gone_ || requested_end_signal() != 0; }
  bool terminal_gone() const { return terminal_gone_; }

  // The next key, waiting at most `timeout_ms` (0: only look, negative: no
  // limit, but no longer than until ending()). `on_resize` runs for every
  // resize seen meanwhile.
  std::optional<Key> next_key(int timeout_ms, const std::function<void()>& on_resize);

  // Waits `ms` (or until ending()), following resizes. Keys typed now are read and decoded as
  // they arrive but only queued: they wait for the program to ask.
  void pause_ms(int ms, const std::function<void()>& on_resize);

  // Reads and queues whatever bytes the terminal holds, without waiting:
  // what long work calls now and then, so that each byte's arrival time is
  // known within a frame.
  void take_waiting_bytes();

  // Takes back resizes that the caller follows on its own.
  void drain_resizes();

  // Writes `question` to the terminal and reads its answer: every byte that
  // arrives until `answered` holds for them or `timeout_ms` has passed.
  // Keys typed meanwhile are among the bytes; the caller hands them back
  // through take_key_bytes. The terminal echoes nothing meanwhile, also
  // before ncurses has started.
  std::string ask_terminal(std::string_view question, bool (*answered)(std::string_view),
                           int timeout_ms);
  // Decodes bytes that have just arrived. The gap since the bytes before
  // tells a lone Esc from the start of a sequence.
  void take_key_bytes(std::string_view bytes);

 private:
  enum class Ready { nothing, bytes, resize };
  Ready wait(int timeout_ms);
  // One read of what the terminal has sent, queued; false when nothing was
  // read (interrupted, or the terminal gone).
  bool read_bytes();

  WakePipe wake_;  // before the handlers that write to it
  SignalDisposition resize_signal_;
  EndRequests end_requests_;
  KeyDecoder decoder_;
  std::deque<Key> keys_;
  std::chrono::steady_clock::time_point last_byte_{};  // when the last bytes arrived
  bool terminal_gone_ = false;
};

}  // namespace platform::terminal
