#pragma once
// Bytes straight to the terminal, past ncurses: whole, resumed after a
// signal. Async-signal-safe (write(2) only), so a signal handler may use it.

#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string_view>

namespace platform::terminal {

inline void write_all(std::string_view bytes) {
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

}  // namespace platform::terminal
