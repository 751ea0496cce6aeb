/*
 * Tests a file by opening it and closing it at once; cannot_read reports the reason left by the
 * latest failed open, so call it before opening anything else.
 */
#include "tools/shot_input.h"

#include <cstdio>

#include "platform/dos.h"
#include "platform/visible_text.h"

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

}  // namespace shot
