#include "tools/shot_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/dos.h"

namespace shot {

namespace dos = platform::dos;

bool opens(const char* name, const char* mode) {
  dos::Stream* stream = dos::open(name, mode);
  if (stream == nullptr) return false;
  dos::close(stream);
  return true;
}

std::string unreadable_reason(const char* name) {
  struct stat info {};
  if (::stat(name, &info) != 0) return std::strerror(errno);
  if (!S_ISREG(info.st_mode)) return "not a plain file";
  const int fd = ::open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  ::close(fd);
  return "cannot be opened";
}

int cannot_read(const char* name) {
  std::fprintf(stderr, "daskview-shot: cannot read %s: %s\n", name, unreadable_reason(name).c_str());
  return 1;
}

}  // namespace shot
