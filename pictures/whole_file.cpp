#include "pictures/whole_file.h"

#include <fcntl.h>
#include <stdio.h>  // renameat2
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {
namespace {

constexpr int kMaxTempAttempts = 100;

std::string folder_of(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A rename changes the folder, which is on the disk only once it is
// flushed itself.
void sync_folder_of(const std::string& path) {
  const std::string folder = folder_of(path);
  const int folder_fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder_fd < 0) return;
  ::fsync(folder_fd);
  ::close(folder_fd);
}

// The new file while it is written: a hidden name in the target's folder,
// removed again unless it was renamed over the target.
class PendingFile {
 public:
  PendingFile() = default;
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;
  ~PendingFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!temp_.empty()) ::unlink(temp_.c_str());
  }

  // A new file gets the mode any new file gets (0666 and the umask); one
  // that replaces a file keeps that file's mode.
  bool create(const std::string& target, bool replacing, mode_t replaced_mode) {
    static unsigned serial = 0;
    const std::string folder = folder_of(target);
    for (int attempt = 0; attempt < kMaxTempAttempts && fd_ < 0; ++attempt) {
      temp_ = folder + ".daskview-shot-" + std::to_string(::getpid()) + "-" + std::to_string(serial++) + ".tmp";
      fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
      if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ < 0) {
      temp_.clear();
      return false;
    }
    return !replacing || ::fchmod(fd_, replaced_mode) == 0;
  }

  bool write_all(const std::vector<uint8_t>& bytes) {
    for (std::size_t done = 0; done < bytes.size();) {
      const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      done += static_cast<std::size_t>(n);
    }
    return true;
  }

  // With a flush on the disk first, the file and then the folder's new
  // entry; in the target's place in any case.
  bool commit(const std::string& target, bool replacing, Flush flush) {
    if (flush == Flush::kToDisk && ::fsync(fd_) != 0) return false;
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) return false;
    if (replacing && swap_with(target)) {
      // The old file is under the hidden name now; should it stay, the
      // destructor tries once more. A folder put in the target's place
      // since it was looked at goes back, as a rename would have failed.
      if (::unlink(temp_.c_str()) == 0) {
        temp_.clear();
      } else if (errno == EISDIR) {
        swap_with(target);
        return false;
      }
    } else {
      if (::rename(temp_.c_str(), target.c_str()) != 0) return false;
      temp_.clear();
    }
    if (flush == Flush::kToDisk) sync_folder_of(target);
    return true;
  }

 private:
  // A rename over a file makes ext4 allocate the new file's blocks and
  // start writing it out before the rename returns (its guard for programs
  // that replace files without a flush), which took 0.15 to 0.5 ms for a
  // picture of 28 KB, as long as the rest of a small picture's work.
  // Swapping the two names is as atomic and does not wait: the target
  // names the old file or the new one at every moment. Where they cannot
  // be swapped (a file system that cannot, a target gone meanwhile) the
  // rename does the work.
  bool swap_with(const std::string& target) const {
    return ::renameat2(AT_FDCWD, temp_.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0;
  }

  int fd_ = -1;
  std::string temp_;
};

}  // namespace

bool replace_file(const std::string& path, const std::vector<uint8_t>& bytes, Flush flush, std::string& reason) {
  // Only a plain file is replaced: renaming over a device or a FIFO would
  // put the new file where the device was.
  struct stat info {};
  bool replacing = false;
  if (::stat(path.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) {
      reason = std::strerror(EISDIR);
      return false;
    }
    if (!S_ISREG(info.st_mode)) {
      reason = "not a plain file";
      return false;
    }
    replacing = true;
  } else if (errno != ENOENT) {
    reason = std::strerror(errno);
    return false;
  }

  PendingFile file;
  if (!file.create(path, replacing, info.st_mode & 07777) || !file.write_all(bytes) ||
      !file.commit(path, replacing, flush)) {
    reason = std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace platform
