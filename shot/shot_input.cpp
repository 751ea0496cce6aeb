/*
 * Tries whether a file opens through the DOS services, reports why the last open failed, and takes
 * the number off a repeated pack member's name.
 */
#include "shot/shot_input.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "pc/dos.h"
#include "host/visible_text.h"

namespace shot {

namespace dos = platform::dos;

bool opens(const char* name, const char* mode) {
  dos::Stream* stream = dos::open(name, mode);
  if (stream == nullptr) return false;
  dos::close(stream);
  return true;
}

int cannot_read(const char* name) {
  std::fprintf(stderr, "daskview-shot: cannot read %s: %s\n", platform::visible_text(name).c_str(),
               dos::last_open_reason().c_str());
  return 1;
}

std::string_view name_for_format(std::string_view name) {
  const size_t colon = name.rfind(':');
  const size_t semicolon = name.rfind(';');
  // NIGHT.ANS;2 has no colon and ART.ZIP:a; has nothing after the semicolon, so both come back
  // whole.
  if (colon == std::string_view::npos || semicolon == std::string_view::npos || semicolon < colon ||
      semicolon + 1 == name.size())
    return name;
  const std::string_view number = name.substr(semicolon + 1);
  if (!std::all_of(number.begin(), number.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) return name;
  // A file of that very name on the disk is no member.
  struct stat info {};
  if (::stat(std::string(name).c_str(), &info) == 0) return name;
  // ART.ZIP:dup.bin;2 gives ART.ZIP:dup.bin, a view into the caller's characters that must not
  // outlive them.
  return name.substr(0, semicolon);
}

}  // namespace shot
