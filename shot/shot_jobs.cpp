/*
 * Runs a list of jobs as child processes, at most most_running at a time, and returns their ends
 * in the order of the list, whatever order they finish in. The map from process to job index ties
 * each exit back to its entry.
 */
#include "shot/shot_jobs.h"

#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>

extern char** environ;

namespace shot {

int usable_cores() {
  cpu_set_t cores;
  CPU_ZERO(&cores);
  if (::sched_getaffinity(0, sizeof cores, &cores) != 0) return 1;
  return std::max(1, CPU_COUNT(&cores));
}

std::string own_program() {
  std::error_code error;
  const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : path.string();
}

std::vector<JobEnd> run_jobs(const std::string& program, const std::vector<std::vector<std::string>>& argument_lists,
                             int most_running) {
  std::vector<JobEnd> ends(argument_lists.size());
  std::map<pid_t, size_t> running;  // child -> its job
  size_t next = 0;
  const auto wait_for_one = [&] {
    int status = 0;
    pid_t child;
    // Waiting for -1 takes the end of any child, so one that the caller started elsewhere would be
    // reaped here too, and its status lost.
    do child = ::waitpid(-1, &status, 0);
    while (child < 0 && errno == EINTR);
    const auto job = running.find(child);
    if (job == running.end()) return child > 0;  // not one of ours; keep waiting unless none is left
    JobEnd& end = ends[job->second];
    if (WIFEXITED(status)) end.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) end.signal = WTERMSIG(status);
    running.erase(job);
    return true;
  };
  while (next < argument_lists.size() || !running.empty()) {
    if (next < argument_lists.size() && static_cast<int>(running.size()) < most_running) {
      // The pointers borrow from program and argument_lists, which outlive the spawn.
      std::vector<char*> argv{const_cast<char*>(program.c_str())};
      for (const std::string& argument : argument_lists[next]) argv.push_back(const_cast<char*>(argument.c_str()));
      argv.push_back(nullptr);
      pid_t child = 0;
      if (::posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ) == 0) {
        running.emplace(child, next);
      } else {
        // A job that did not start takes no place in running, so the next is tried at once.
        ends[next].started = false;
      }
      ++next;
      continue;
    }
    // False means waitpid failed, as when no child is left; stopping here avoids an endless loop.
    if (!wait_for_one()) break;
  }
  return ends;
}

}  // namespace shot
