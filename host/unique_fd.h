#pragma once
// Owners of file descriptors: closed when the owner goes, on every way out
// of a constructor included.

#include <fcntl.h>
#include <unistd.h>

#include <stdexcept>
#include <utility>

namespace platform {

class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
      if (fd_ >= 0) ::close(fd_);
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int get() const { return fd_; }

 private:
  int fd_ = -1;
};

// A pipe whose ends are closed on exec and never block: what a signal
// handler writes to wake up a poll.
struct WakePipe {
  UniqueFd read_end;
  UniqueFd write_end;

  // Throws std::runtime_error when the system has no descriptors left.
  static WakePipe open() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("cannot create a pipe");
    return {UniqueFd(ends[0]), UniqueFd(ends[1])};
  }
};

}  // namespace platform
