#pragma once
// The pictures of a whole pack, drawn by as many processes at once as the
// machine has cores for. The units that draw them keep their state in the
// process (one machine, one SB, one view), so each picture is drawn by a
// process of its own, never by a thread: daskview-shot starts itself,
// once for each picture.

#include <string>
#include <vector>

namespace shot {

// The cores this process may run on (sched_getaffinity: a container's or
// taskset's share, not the machine's), at least 1.
int usable_cores();

// This program's own file, as an absolute path (/proc/self/exe), or empty.
std::string own_program();

// What became of one command: its exit status, or how it ended otherwise.
struct JobEnd {
  int status = -1;      // 0-255 when it exited
  int signal = 0;       // the signal that ended it, or 0
  bool started = true;  // false when it could not be started at all
  bool ok() const { return started && signal == 0 && status == 0; }
};

// Runs `program` once for each of `argument_lists` (the arguments after
// argv[0], each handed over exactly as given: posix_spawn, no shell), at
// most `most_running` at a time, in their order. They share this process's
// standard output and error and its current folder.
std::vector<JobEnd> run_jobs(const std::string& program, const std::vector<std::vector<std::string>>& argument_lists,
                             int most_running);

}  // namespace shot
