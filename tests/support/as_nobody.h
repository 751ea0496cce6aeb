#pragma once
// Runs a piece of a test as the unprivileged user "nobody" in a child
// process: the tests run as root, who may open and write every file, so
// this is how they meet a file or folder that cannot be used.

#include <grp.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "tests/support/in_child.h"

namespace dask_test {

// `body` runs as uid and gid 65534, in no other group, and returns the child's exit status;
// what it appends to its string argument comes back as `output`. Status 99:
// the child could not become "nobody".
inline ChildResult run_as_nobody(const std::function<int(std::string&)>& body) {
  return run_in_child([&body](std::string& output) {
    if (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0) return 99;
    return body(output);
  });
}

}  // namespace dask_test
