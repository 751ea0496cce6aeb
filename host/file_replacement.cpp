#include "host/file_replacement.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <stdio.h>  // renameat2
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <climits>
#include <cstring>
#include <mutex>
#include <set>
#include <string_view>
#include <utility>

namespace platform {
namespace {

constexpr int kMaxTempAttempts = 100;
constexpr std::string_view kTempPrefix = ".dask-";
constexpr std::string_view kTempSuffix = ".tmp";

std::string folder_part(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string temp_name(pid_t pid, unsigned serial) {
  return std::string(kTempPrefix) + std::to_string(pid) + "-" + std::to_string(serial) + std::string(kTempSuffix);
}

// The process id in a name of exactly that pattern, or 0 for any other name.
pid_t temp_name_pid(std::string_view name) {
  if (!name.starts_with(kTempPrefix) || !name.ends_with(kTempSuffix)) return 0;
  name = name.substr(kTempPrefix.size(), name.size() - kTempPrefix.size() - kTempSuffix.size());
  const auto dash = name.find('-');
  if (dash == std::string_view::npos) return 0;
  const std::string_view pid = name.substr(0, dash), serial = name.substr(dash + 1);
  const auto all_digits = [](std::string_view digits) {
    return !digits.empty() && digits.size() <= 10 &&
           std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (!all_digits(pid) || !all_digits(serial)) return 0;
  const long long value = std::stoll(std::string(pid));
  return value > 0 && value <= INT32_MAX ? static_cast<pid_t>(value) : 0;
}

// The hidden files this process is writing now, by path as made: the
// pictures of a pack are written on several threads at once.
struct LiveTemps {
  std::mutex lock;
  std::set<std::string> paths;
  std::atomic<unsigned> serial = 0;
};
LiveTemps& live_temps() {
  static LiveTemps temps;
  return temps;
}

bool is_live_temp(const std::string& path) {
  LiveTemps& temps = live_temps();
  const std::scoped_lock hold(temps.lock);
  return temps.paths.contains(path);
}

// Each save removes the hidden files of the folder whose process is gone
// (no process of that id, as kill(pid, 0) tells; one that exists but is
// not ours to signal counts as running) and those of this process's own id
// that it is not writing now, left by an earlier process of the same id. A
// file of a running process is never touched, even if that id has since
// gone to another program: it waits for a later save. Only regular files
// of the exact pattern are removed, nothing else.
void remove_stale_temps(const std::string& folder) {
  DIR* listing = ::opendir(folder.empty() ? "." : folder.c_str());
  if (listing == nullptr) return;
  const pid_t self = ::getpid();
  while (const dirent* entry = ::readdir(listing)) {
    const pid_t pid = temp_name_pid(entry->d_name);
    if (pid == 0) continue;
    if (pid == self ? is_live_temp(folder + entry->d_name) : !(::kill(pid, 0) != 0 && errno == ESRCH)) continue;
    struct stat info {};
    if (::fstatat(::dirfd(listing), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode))
      continue;
    ::unlinkat(::dirfd(listing), entry->d_name, 0);
  }
  ::closedir(listing);
}

// Whether this process has not saved into `folder` before, by whatever
// name (the folder's device and inode tell).
bool first_save_into(const std::string& folder) {
  struct stat info {};
  if (::stat(folder.empty() ? "." : folder.c_str(), &info) != 0) return true;
  static std::mutex lock;
  static std::set<std::pair<dev_t, ino_t>> swept;
  const std::scoped_lock hold(lock);
  return swept.insert({info.st_dev, info.st_ino}).second;
}

// What stands at the name, as the rules see it: the link itself where a
// link is refused, what it leads to where the name gives way. False with
// errno set when nothing can be found out; ENOENT: nothing is there.
bool look_at(const std::string& path, const ReplacementRules& rules, struct stat& info) {
  return (rules.link == LinkAtName::kRefused ? ::lstat(path.c_str(), &info) : ::stat(path.c_str(), &info)) == 0;
}

// Whether what lstat or stat found at `path` may be replaced (see the
// header's rules); errno says why not.
bool replaceable(const std::string& path, const struct stat& info) {
  if (S_ISLNK(info.st_mode)) {
    errno = ELOOP;
    return false;
  }
  if (S_ISDIR(info.st_mode)) {
    errno = EISDIR;
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    errno = 0;
    return false;
  }
  if ((info.st_mode & S_IWUSR) == 0) {
    errno = EACCES;
    return false;
  }
  return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

// Whether the name may still be replaced now that the lock is held: the
// file may have been made read-only, or turned into a link or a folder,
// since the save began.
bool still_replaceable(const std::string& path, const ReplacementRules& rules) {
  struct stat info {};
  if (!look_at(path, rules, info)) return errno == ENOENT;
  return replaceable(path, info);
}

// How long a save waits for another program's lock on its folder before it
// fails. A browser holds the lock only while its two files take their
// places, two renames that take well under a millisecond (the folder's
// flush comes after the lock is let go), so a lock still held after three
// seconds is no browser's save: it is a `flock -x` on the folder, which
// anyone who may read the folder can take, and may be held for ever.
constexpr auto kLockPatience = std::chrono::seconds(3);
// The wait once the program has been asked to end (set_end_requested_check),
// or once a wait for the same folder has run out in this process: a moment,
// still ample for a browser's two renames, so that the end is not put off
// and a first start does not wait once for each of its saves.
constexpr auto kLockGrace = std::chrono::milliseconds(250);
// Between two tries: from a millisecond, so that two browsers leaving
// together save one right after the other, up to this.
constexpr auto kLongestLockStep = std::chrono::milliseconds(20);

std::atomic<bool (*)()> end_requested_check = nullptr;

bool end_requested() {
  bool (*const check)() = end_requested_check.load();
  return check != nullptr && check();
}

// The folders, by device and inode, whose lock this process waited for in
// vain; a lock had there again takes its folder off.
struct LockedOut {
  std::mutex lock;
  std::set<std::pair<dev_t, ino_t>> folders;
};
LockedOut& locked_out() {
  static LockedOut out;
  return out;
}

// A folder whose files take their new contents: its lock, held while they
// are renamed into place, and its flush after. The lock is on the folder
// itself, never on a lock file, which would be one more file in the user's
// art folder; the kernel lets it go when the program ends, however it
// ends. A file system that keeps no locks (NFS refuses flock on a folder)
// saves unlocked.
class Folder {
 public:
  explicit Folder(const std::string& folder)
      : fd_(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
  ~Folder() {
    if (fd_ >= 0) ::close(fd_);  // and the lock goes with it
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;

  // Takes the exclusive lock, never waiting on it for long: a lock that is
  // not free at once is tried again for kLockPatience (kLockGrace, see
  // there), and then the save fails (false, errno EWOULDBLOCK) rather
  // than going ahead unlocked. Going ahead could put this program's renames
  // between those of a browser that does hold the lock, and leave one run's
  // palette beside another's partition; failing leaves the pair on the
  // disk whole and agreeing, and what is lost is only this run's new
  // blends, as when a colour file is read-only, told by the same messages.
  // No signal waits on it: a signal ends the sleep between two tries, and
  // one that asks the program to end cuts the wait to kLockGrace.
  bool lock() {
    if (fd_ < 0) return true;
    struct stat info {};
    const bool known = ::fstat(fd_, &info) == 0;
    const std::pair<dev_t, ino_t> id{info.st_dev, info.st_ino};
    bool waited_in_vain = false;
    if (known) {
      const std::scoped_lock hold(locked_out().lock);
      waited_in_vain = locked_out().folders.contains(id);
    }
    const auto start = std::chrono::steady_clock::now();
    auto step = std::chrono::milliseconds(1);
    for (;;) {
      if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) break;
      if (errno == EINTR) continue;
      if (errno != EWOULDBLOCK) return true;  // no locks kept here: saved unlocked
      const auto waited = std::chrono::steady_clock::now() - start;
      if (waited >= ((waited_in_vain || end_requested()) ? kLockGrace : kLockPatience)) {
        if (known) {
          const std::scoped_lock hold(locked_out().lock);
          locked_out().folders.insert(id);
        }
        errno = EWOULDBLOCK;
        return false;
      }
      const struct timespec pause = {0, std::chrono::duration_cast<std::chrono::nanoseconds>(step).count()};
      ::nanosleep(&pause, nullptr);  // a signal ends it early, and the loop looks again
      step = std::min(step * 2, kLongestLockStep);
    }
    if (known && waited_in_vain) {
      const std::scoped_lock hold(locked_out().lock);
      locked_out().folders.erase(id);
    }
    return true;
  }
  void unlock() {
    if (fd_ >= 0) ::flock(fd_, LOCK_UN);
  }
  // A rename changes the folder, which is on the disk only once it is
  // flushed itself.
  void sync() const {
    if (fd_ >= 0) ::fsync(fd_);
  }

 private:
  int fd_;
};

// A rename over a file makes ext4 allocate the new file's blocks and start
// writing it out before the rename returns (its guard for programs that
// replace files without a flush), a wait as long as the rest of a small
// picture's work (see docs/PERFORMANCE.md). Swapping the two names is as
// atomic and does not wait: the name names the old file or the new one at
// every moment, and the old one is left under the hidden name to be
// removed. Where they cannot be swapped (a file system that cannot, a file
// gone meanwhile) the rename does the work.
bool put_in_place(const std::string& temp, const std::string& path, bool replacing, bool& temp_gone) {
  const auto swap = [&] {
    return ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE) == 0;
  };
  if (replacing && swap()) {
    // A folder put at the name since it was looked at goes back, as a
    // rename would have failed.
    if (::unlink(temp.c_str()) == 0) {
      temp_gone = true;
    } else if (errno == EISDIR) {
      swap();
      return false;
    }
    return true;
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) return false;
  temp_gone = true;
  return true;
}

}  // namespace

FileReplacement::FileReplacement(std::string path, std::string temp, std::FILE* file, bool replacing,
                                 ReplacementRules rules)
    : path_(std::move(path)), temp_(std::move(temp)), file_(file), replacing_(replacing), rules_(rules) {}

FileReplacement::FileReplacement(FileReplacement&& other) noexcept
    : path_(std::move(other.path_)),
      temp_(std::exchange(other.temp_, {})),
      file_(std::exchange(other.file_, nullptr)),
      replacing_(other.replacing_),
      rules_(other.rules_) {}

FileReplacement& FileReplacement::operator=(FileReplacement&& other) noexcept {
  if (this != &other) {
    abandon();
    path_ = std::move(other.path_);
    temp_ = std::exchange(other.temp_, {});
    file_ = std::exchange(other.file_, nullptr);
    replacing_ = other.replacing_;
    rules_ = other.rules_;
  }
  return *this;
}

FileReplacement::~FileReplacement() { abandon(); }

void FileReplacement::abandon() {
  const int error = errno;  // what the caller reports is why it gave up
  if (file_ != nullptr) std::fclose(std::exchange(file_, nullptr));
  if (temp_.empty()) {
    errno = error;
    return;
  }
  ::unlink(temp_.c_str());
  LiveTemps& temps = live_temps();
  const std::scoped_lock hold(temps.lock);
  temps.paths.erase(std::exchange(temp_, {}));
  errno = error;
}

std::optional<FileReplacement> FileReplacement::begin(const std::string& path, const ReplacementRules& rules) {
  mode_t mode = rules.new_file_mode;
  bool replacing = false;
  struct stat info {};
  if (look_at(path, rules, info)) {
    if (!replaceable(path, info)) return std::nullopt;
    replacing = true;
    mode = info.st_mode & 07777;
  } else if (errno != ENOENT) {
    return std::nullopt;
  }

  const std::string folder = folder_part(path);
  if (rules.sweep == Sweep::kEverySave || first_save_into(folder)) remove_stale_temps(folder);
  LiveTemps& temps = live_temps();
  for (int attempt = 0; attempt < kMaxTempAttempts; ++attempt) {
    std::string temp = folder + temp_name(::getpid(), temps.serial++);
    // A file that replaces another is its owner's alone until it has that
    // file's mode.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, replacing ? 0600 : mode);
    if (fd < 0) {
      if (errno != EEXIST) return std::nullopt;
      continue;
    }
    {
      const std::scoped_lock hold(temps.lock);
      temps.paths.insert(temp);
    }
    // Owned from here on: dropped, it removes the hidden file.
    FileReplacement replacement(path, std::move(temp), nullptr, replacing, rules);
    if (replacing && ::fchmod(fd, mode) != 0) {
      ::close(fd);
      return std::nullopt;
    }
    replacement.file_ = ::fdopen(fd, "wb");
    if (replacement.file_ == nullptr) {
      ::close(fd);
      return std::nullopt;
    }
    return replacement;
  }
  return std::nullopt;
}

bool FileReplacement::commit_together(std::span<FileReplacement* const> files) {
  if (files.empty()) return true;
  // Every byte of the new contents written out, and the hidden files closed.
  bool written = true;
  int error = 0;
  for (FileReplacement* f : files) {
    if (f->file_ == nullptr) {
      written = false;
      continue;
    }
    std::FILE* file = std::exchange(f->file_, nullptr);
    bool good = std::fflush(file) == 0 && std::ferror(file) == 0;
    if (good && f->rules_.flush == Flush::kToDisk && ::fsync(::fileno(file)) != 0) good = false;
    if (std::fclose(file) != 0) good = false;
    if (!good && error == 0) error = errno;
    written = written && good;
  }
  // One folder's files are saved together; files of two folders would need
  // two locks, which the programs never ask for.
  const std::string folder = folder_part(files.front()->path_);
  if (written && !std::all_of(files.begin(), files.end(), [&](const FileReplacement* f) {
        return folder_part(f->path_) == folder;
      })) {
    written = false;
    error = EXDEV;
  }
  // Files saved together take their places under their folder's lock, so
  // that two programs saving into one folder do so one after the other; a
  // file saved alone is one rename, which nothing can come between, and
  // takes none (daskview-shot's pictures).
  Folder place(folder);
  if (written && files.size() > 1 && !place.lock()) {
    written = false;
    error = errno;
  }
  if (written) {
    for (const FileReplacement* f : files) {
      if (!still_replaceable(f->path_, f->rules_)) {
        written = false;
        error = errno;
        break;
      }
    }
    std::size_t renamed = 0;
    bool flush = false;
    while (written && renamed < files.size()) {
      FileReplacement& f = *files[renamed];
      bool temp_gone = false;
      if (!put_in_place(f.temp_, f.path_, f.replacing_, temp_gone)) {
        written = false;
        error = errno;
        break;
      }
      // A hidden file that is gone now is no longer this one's to remove;
      // one that holds the old contents still is.
      if (temp_gone) {
        const std::scoped_lock hold(live_temps().lock);
        live_temps().paths.erase(std::exchange(f.temp_, {}));
      }
      flush = flush || f.rules_.flush == Flush::kToDisk;
      ++renamed;
    }
    place.unlock();
    if (renamed > 0 && flush) place.sync();
    // A rename that fails after another went through (the folder changed
    // under the lock's very eyes) cannot be undone: the files renamed so
    // far keep their new contents.
  }
  for (FileReplacement* f : files) f->abandon();
  errno = error;
  return written;
}

void set_end_requested_check(bool (*end_requested)()) { end_requested_check.store(end_requested); }

bool replace_file(const std::string& path, const std::vector<uint8_t>& bytes, const ReplacementRules& rules,
                  std::string& reason) {
  std::optional<FileReplacement> file = FileReplacement::begin(path, rules);
  const bool replaced = file.has_value() &&
                        (bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file->file()) == bytes.size()) &&
                        file->commit();
  if (!replaced) reason = errno != 0 ? std::strerror(errno) : "not a plain file";
  return replaced;
}

}  // namespace platform
