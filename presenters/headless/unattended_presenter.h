#pragma once
// A presenter for work that nobody watches: a picture written to a file, a
// benchmark, a fuzz run. It shows nothing; no key arrives while the program
// works, and one is there at once whenever the program waits for a key, so
// a view draws its whole file and then ends. A hook sees the machine at each
// such wait, as a person at the screen would see it.

#include <functional>
#include <utility>

#include "pc/presenter.h"

namespace platform {

class UnattendedPresenter : public Presenter {
 public:
  explicit UnattendedPresenter(std::function<void()> at_key_wait = {}) : at_key_wait_(std::move(at_key_wait)) {}

  void present(const Machine&) override {}
  std::optional<Key> next_key(int timeout_ms) override {
    if (timeout_ms >= 0) return std::nullopt;
    if (at_key_wait_) at_key_wait_();
    return character_key(' ');
  }
  void pause_ms(int) override {}
  void bell() override {}
  int run_command(const char*, std::span<const char* const>) override { return -1; }

 private:
  std::function<void()> at_key_wait_;
};

}  // namespace platform
