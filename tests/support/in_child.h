#pragma once
// Runs a piece of a test in a child process of its own: for what would
// change the test program itself for good (a resource limit, the user it
// runs as, a signal's disposition) or end it.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace dask_test {

struct ChildResult {
  int status = -1;     // the exit status, -1 when the child did not exit
  std::string output;  // what the child sent back
};

namespace in_child_detail {

// Forks a child that runs `body` and writes what it appends to its string
// into a pipe; returns the child's process id (-1 when it could not start)
// and, in `from_child`, the pipe's end to read.
inline pid_t start(const std::function<int(std::string&)>& body, int& from_child) {
  int to_parent[2];
  if (::pipe(to_parent) != 0) return -1;
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(to_parent[0]);
    ::close(to_parent[1]);
    return -1;
  }
  if (child == 0) {
    ::close(to_parent[0]);
    std::string output;
    const int status = body(output);
    for (size_t done = 0; done < output.size();) {
      const ssize_t n = ::write(to_parent[1], output.data() + done, output.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    ::_exit(status);
  }
  ::close(to_parent[1]);
  from_child = to_parent[0];
  return child;
}

// What the child sent, read to its end; the pipe is closed.
inline std::string read_all(int from_child) {
  std::string output;
  char buffer[4096];
  for (ssize_t n; (n = ::read(from_child, buffer, sizeof buffer)) > 0;) output.append(buffer, static_cast<size_t>(n));
  ::close(from_child);
  return output;
}

}  // namespace in_child_detail

// `body` runs in the child and returns its exit status; what it appends to
// its string argument comes back as `output`. The child leaves with _exit,
// so nothing of the test program (its fixtures, gtest's report) runs twice.
inline ChildResult run_in_child(const std::function<int(std::string&)>& body) {
  int from_child = -1;
  const pid_t child = in_child_detail::start(body, from_child);
  if (child < 0) return {};
  ChildResult result;
  result.output = in_child_detail::read_all(from_child);
  int wait_status = 0;
  ::waitpid(child, &wait_status, 0);
  if (WIFEXITED(wait_status)) result.status = WEXITSTATUS(wait_status);
  return result;
}

// The same with a time limit, for a body that might never return (a wait
// that should end by itself): a child still running after `limit_seconds`
// is killed, and its status stays -1. `meanwhile` runs in the parent once
// the child has started, with its process id.
inline ChildResult run_in_child_for_at_most(double limit_seconds, const std::function<int(std::string&)>& body,
                                            const std::function<void(pid_t)>& meanwhile = {}) {
  int from_child = -1;
  const pid_t child = in_child_detail::start(body, from_child);
  if (child < 0) return {};
  if (meanwhile) meanwhile(child);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit_seconds);
  int wait_status = 0;
  while (::waitpid(child, &wait_status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &wait_status, 0);
      ::close(from_child);
      return {};
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ChildResult result;
  result.output = in_child_detail::read_all(from_child);
  if (WIFEXITED(wait_status)) result.status = WEXITSTATUS(wait_status);
  return result;
}

// The same, for a body with nothing to send back: its exit status.
inline int run_in_child(const std::function<int()>& body) {
  return run_in_child([&body](std::string&) { return body(); }).status;
}

}  // namespace dask_test
