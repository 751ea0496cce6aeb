#include "shot/shot_jobs.h"

#include <poll.h>
#include <sys/mman.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

#include "host/unique_fd.h"

namespace shot {
namespace {

// Each result goes up its worker's pipe as its item's number and its
// length, eight bytes each, then its bytes.
constexpr size_t kFrameHead = 16;

bool write_all(int fd, const char* bytes, size_t size) {
  while (size > 0) {
    const ssize_t wrote = ::write(fd, bytes, size);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    bytes += wrote;
    size -= static_cast<size_t>(wrote);
  }
  return true;
}

// The next item to be taken, shared by the workers: each takes the next
// when it is done with one, so a worker the machine gives less time to
// takes fewer, and the items each takes still come in their order.
class SharedCounter {
 public:
  SharedCounter() {
    void* memory = ::mmap(nullptr, sizeof(std::atomic<size_t>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory != MAP_FAILED) next_ = new (memory) std::atomic<size_t>(0);
  }
  ~SharedCounter() {
    if (next_ != nullptr) ::munmap(next_, sizeof *next_);
  }
  SharedCounter(const SharedCounter&) = delete;
  SharedCounter& operator=(const SharedCounter&) = delete;
  bool ok() const { return next_ != nullptr; }
  size_t take() { return next_->fetch_add(1); }

 private:
  std::atomic<size_t>* next_ = nullptr;
};
static_assert(std::atomic<size_t>::is_always_lock_free, "shared between processes, it needs no lock");

[[noreturn]] void be_a_worker(SharedCounter& next, size_t count, int results, int errors,
                              const std::function<void()>& begin,
                              const std::function<std::string(size_t)>& work) {
  ::dup2(errors, STDERR_FILENO);
  ::close(errors);
  begin();
  for (size_t item; (item = next.take()) < count;) {
    const std::string result = work(item);
    std::fflush(stderr);
    char head[kFrameHead];
    const uint64_t numbers[2] = {item, result.size()};
    std::memcpy(head, numbers, sizeof head);
    if (!write_all(results, head, sizeof head) || !write_all(results, result.data(), result.size())) break;
  }
  std::fflush(stdout);
  std::fflush(stderr);
  // Nothing of the parent's is to run again here: no destructor, no
  // handler at exit.
  ::_exit(0);
}

struct Worker {
  pid_t pid = -1;
  platform::UniqueFd results, errors;
  std::string result_bytes, error_bytes;
};

}  // namespace

int usable_cores() {
  cpu_set_t cores;
  CPU_ZERO(&cores);
  if (::sched_getaffinity(0, sizeof cores, &cores) != 0) return 1;
  return std::max(1, CPU_COUNT(&cores));
}

WorkerEnds run_workers(size_t count, int workers, const std::function<void()>& begin,
                       const std::function<std::string(size_t)>& work,
                       const std::function<void(size_t, std::string)>& done,
                       const std::function<void(std::string_view)>& said) {
  WorkerEnds ends{std::vector<bool>(count, false), std::vector<int>(count, 0)};
  const size_t step = std::max<size_t>(1, std::min(count, static_cast<size_t>(std::max(workers, 1))));
  std::vector<Worker> running;
  SharedCounter next;
  if (!next.ok()) return ends;
  std::fflush(stdout);
  std::fflush(stderr);
  for (size_t first = 0; first < step && first < count; ++first) {
    int result_pipe[2], error_pipe[2];
    if (::pipe2(result_pipe, O_CLOEXEC) != 0) continue;
    if (::pipe2(error_pipe, O_CLOEXEC) != 0) {
      ::close(result_pipe[0]);
      ::close(result_pipe[1]);
      continue;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(result_pipe[0]);
      ::close(error_pipe[0]);
      for (Worker& other : running) {
        other.results = platform::UniqueFd();
        other.errors = platform::UniqueFd();
      }
      be_a_worker(next, count, result_pipe[1], error_pipe[1], begin, work);
    }
    ::close(result_pipe[1]);
    ::close(error_pipe[1]);
    if (pid < 0) {
      ::close(result_pipe[0]);
      ::close(error_pipe[0]);
      continue;
    }
    Worker worker;
    worker.pid = pid;
    worker.results = platform::UniqueFd(result_pipe[0]);
    worker.errors = platform::UniqueFd(error_pipe[0]);
    running.push_back(std::move(worker));
  }

  // Whole frames to `done`, whole lines to `said`, as they come.
  const auto take_frames = [&](std::string& bytes) {
    while (bytes.size() >= kFrameHead) {
      uint64_t numbers[2];
      std::memcpy(numbers, bytes.data(), sizeof numbers);
      if (bytes.size() - kFrameHead < numbers[1]) return;
      const size_t item = static_cast<size_t>(numbers[0]);
      std::string result = bytes.substr(kFrameHead, static_cast<size_t>(numbers[1]));
      bytes.erase(0, kFrameHead + static_cast<size_t>(numbers[1]));
      if (item < count && !ends.finished[item]) {
        ends.finished[item] = true;
        done(item, std::move(result));
      }
    }
  };
  const auto take_lines = [&](std::string& bytes, bool all) {
    // rfind's npos, plus one, is 0: no whole line yet.
    const size_t end = all ? bytes.size() : bytes.rfind('\n') + 1;
    if (end == 0) return;
    said(std::string_view(bytes).substr(0, end));
    bytes.erase(0, end);
  };
  for (;;) {
    std::vector<pollfd> watched;
    std::vector<std::pair<Worker*, bool>> whose;  // the worker, and whether it is its results
    for (Worker& worker : running) {
      if (worker.results.get() >= 0) {
        watched.push_back({worker.results.get(), POLLIN, 0});
        whose.emplace_back(&worker, true);
      }
      if (worker.errors.get() >= 0) {
        watched.push_back({worker.errors.get(), POLLIN, 0});
        whose.emplace_back(&worker, false);
      }
    }
    if (watched.empty()) break;
    if (::poll(watched.data(), watched.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (size_t i = 0; i < watched.size(); ++i) {
      if (watched[i].revents == 0) continue;
      auto [worker, is_results] = whose[i];
      char block[65536];
      const ssize_t got = ::read(watched[i].fd, block, sizeof block);
      if (got < 0 && errno == EINTR) continue;
      std::string& bytes = is_results ? worker->result_bytes : worker->error_bytes;
      if (got <= 0) {
        if (!is_results) take_lines(bytes, true);
        (is_results ? worker->results : worker->errors) = platform::UniqueFd();
        continue;
      }
      bytes.append(block, static_cast<size_t>(got));
      if (is_results) {
        take_frames(bytes);
      } else {
        take_lines(bytes, false);
      }
    }
  }
  // The items a worker had taken and not finished when it was ended are
  // those left unfinished; the signal of an ended worker is said of them.
  int signal = 0;
  for (Worker& worker : running) {
    int status = 0;
    while (::waitpid(worker.pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status)) signal = WTERMSIG(status);
  }
  for (size_t item = 0; item < count; ++item)
    if (!ends.finished[item]) ends.ended_by[item] = signal;
  return ends;
}

}  // namespace shot
