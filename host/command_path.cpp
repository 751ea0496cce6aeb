#include "host/command_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <string_view>

namespace platform::process {
namespace {

bool is_executable_file(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}

std::string search_path(std::string_view name) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return {};
  std::string_view rest = path;
  while (true) {
    const auto colon = rest.find(':');
    const std::string_view folder = rest.substr(0, colon);
    // "", "." and every other relative entry name the current folder or a
    // place below it, which is exactly where a command must not come from.
    if (!folder.empty() && folder.front() == '/') {
      std::string candidate(folder);
      if (candidate.back() != '/') candidate += '/';
      candidate += name;
      if (is_executable_file(candidate)) return candidate;
    }
    if (colon == std::string_view::npos) return {};
    rest.remove_prefix(colon + 1);
  }
}

}  // namespace

std::string find_on_path(const char* name) {
  const std::string_view as_given = name;
  if (as_given.empty() || as_given.find('/') != std::string_view::npos) return {};
  if (auto found = search_path(as_given); !found.empty()) return found;
  // DOS finds commands in any case; the Linux convention is lower case.
  std::string lower(as_given);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == as_given) return {};
  return search_path(lower);
}

}  // namespace platform::process
