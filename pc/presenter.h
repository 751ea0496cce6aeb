#pragma once
// What shows the emulated machine to somebody: a real terminal for users, a
// headless recorder for tests. The platform services call the presenter that
// is installed; the program's own units never see it.

#include <chrono>
#include <optional>
#include <span>

#include "pc/key.h"
#include "pc/machine.h"

namespace platform {

class Presenter {
 public:
  virtual ~Presenter() = default;

  // Brings what is shown up to date with the machine.
  virtual void present(const Machine& machine) = 0;

  // The next key press, waiting at most `timeout_ms` for it (0: only look,
  // negative: wait as long as it takes). The machine is presented first
  // whenever the call may wait.
  virtual std::optional<Key> next_key(int timeout_ms) = 0;

  virtual void pause_ms(int ms) = 0;

  // The first row of the 80 x 25 screen (1-based) that is shown: 1, or 2
  // where the terminal is a row short and leaves the first row out.
  virtual int top_shown_row() const { return 1; }

  // The most text columns it shows at once: a wider text mode than this
  // would be cut at the right. Taken to the text modes there are (80 to
  // kWidestTextCols) by console::widest_text_cols.
  virtual int widest_text_cols() const { return kTextCols; }
  // The most text rows it shows at once, the same way (25 up to what text
  // memory holds, by console::tallest_text_rows). A window keeps the VGA's
  // 25.
  virtual int tallest_text_rows() const { return kTextRows; }

  // How often work in progress is presented (see screen_changed).
  virtual std::chrono::milliseconds frame_interval() const { return std::chrono::milliseconds(40); }
  virtual void bell() = 0;

  // Runs the program at `path` with `argv` (argv[0] first, no terminating
  // null) and waits for it; the command has the terminal while it runs.
  // Returns its exit status, or -1 when it could not be started.
  virtual int run_command(const char* path, std::span<const char* const> argv) = 0;
};

// Makes `presenter` the one the services call for as long as it lives, and
// puts back the one installed before it (none, or a test's own) when it goes:
// the services never reach a presenter that has been destroyed.
class InstalledPresenter {
 public:
  explicit InstalledPresenter(Presenter& presenter);
  ~InstalledPresenter();
  InstalledPresenter(const InstalledPresenter&) = delete;
  InstalledPresenter& operator=(const InstalledPresenter&) = delete;

 private:
  Presenter* previous_;
};

// The installed presenter; aborts when there is none.
Presenter& presenter();
bool presenter_installed();

// Called by the services after they change what is shown: presents the
// machine when a frame's worth of time has passed since the last time, so a
// long piece of work stays visible without a refresh per character.
void screen_changed();
// The same at once, whatever the frame: the screen a reader waits for, after
// a key has been taken or the program has paused.
void screen_changed_now();

}  // namespace platform
