// The key decoder reads whatever the terminal sends. Whatever the bytes:
// it never crashes, every key comes out whole, each key costs at least one
// byte, a time-out leaves nothing pending, a click has a cell (1-based) and
// no other key has one, and cutting the same bytes into other pieces gives
// the same keys.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "presenters/terminal/key_decoder.h"

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

// Byte 0xFF in the input stands for a pause long enough to be a time-out.
constexpr uint8_t kPause = 0xFF;

std::vector<platform::Key> decode(const uint8_t* data, size_t size, size_t piece) {
  platform::KeyDecoder decoder;
  std::vector<platform::Key> keys;
  size_t bytes = 0;
  for (size_t at = 0; at < size;) {
    if (data[at] == kPause) {
      decoder.time_out(keys);
      check(!decoder.pending());
      ++at;
      continue;
    }
    size_t length = 0;
    while (length < piece && at + length < size && data[at + length] != kPause) ++length;
    decoder.feed(data + at, static_cast<int>(length), keys);
    bytes += length;
    at += length;
    check(keys.size() <= bytes);
  }
  decoder.time_out(keys);
  check(!decoder.pending());
  for (const platform::Key& key : keys) {
    check(key.ascii == 0 || key.scan == 0);
    if (platform::is_click(key)) check(key.col >= 1 && key.row >= 1);
    else check(key.col == 0 && key.row == 0);
  }
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto whole = decode(data, size, size + 1);
  check(decode(data, size, 1) == whole);
  check(decode(data, size, 3) == whole);
  return 0;
}
