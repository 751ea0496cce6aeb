#include "pc/presenter.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {

Presenter* installed = nullptr;

std::chrono::steady_clock::time_point last_frame;

}  // namespace

InstalledPresenter::InstalledPresenter(Presenter& presenter) : previous_(installed) {
  installed = &presenter;
  last_frame = std::chrono::steady_clock::now();
}

InstalledPresenter::~InstalledPresenter() { installed = previous_; }

bool presenter_installed() { return installed != nullptr; }

Presenter& presenter() {
  if (installed == nullptr) {
    std::fputs("daskview: no presenter installed\n", stderr);
    std::abort();
  }
  return *installed;
}

void screen_changed() {
  const auto now = std::chrono::steady_clock::now();
  // A frame now and then keeps long work (the scan, a miniature being
  // drawn) visible without sending every single change to the terminal.
  if (now - last_frame < presenter().frame_interval()) return;
  last_frame = now;
  presenter().present(machine());
}

void screen_changed_now() {
  last_frame = std::chrono::steady_clock::now();
  presenter().present(machine());
}

}  // namespace platform
