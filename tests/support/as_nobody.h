#pragma once
// Runs a piece of a test as the unprivileged user "nobody" in a child
// process: the tests run as root, who may open and write every file, so
// this is how they meet a file or folder that cannot be used.

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace dask_test {

struct ChildResult {
  int status = -1;      // the exit status, -1 when the child did not exit
  std::string output;   // what the child sent back
};

// `body` runs as uid and gid 65534 and returns the child's exit status;
// what it appends to its string argument comes back as `output`.
inline ChildResult run_as_nobody(const std::function<int(std::string&)>& body) {
  int to_parent[2];
  if (::pipe(to_parent) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(to_parent[0]);
    if (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0) ::_exit(99);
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
  ChildResult result;
  char buffer[4096];
  for (ssize_t n; (n = ::read(to_parent[0], buffer, sizeof buffer)) > 0;)
    result.output.append(buffer, static_cast<size_t>(n));
  ::close(to_parent[0]);
  int wait_status = 0;
  ::waitpid(child, &wait_status, 0);
  if (WIFEXITED(wait_status)) result.status = WEXITSTATUS(wait_status);
  return result;
}

}  // namespace dask_test
