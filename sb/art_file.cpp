/*
 * Reads an art file up to a byte limit, then its SAUCE record from the same stream; art_bytes uses
 * both to give the picture's part as a view into file.bytes, valid only while those stay
 * unchanged.
 */
#include "sb/art_file.h"

#include <algorithm>

#include "formats/sauce_file.h"
#include "pc/dos.h"
#include "formats/formats.h"

namespace sb {

namespace dos = platform::dos;

bool read_art_file(const char* name, WholeFile& file, std::size_t most_bytes) {
  dos::Stream* stream = dos::open(name, "rb");
  if (stream == nullptr) return false;
  read_art_stream(stream, file, most_bytes);
  dos::close(stream);
  return true;
}

void read_art_stream(dos::Stream* stream, WholeFile& file, std::size_t most_bytes) {
  // A negative length counts as 0, since the cast would make it huge.
  const auto length = static_cast<std::size_t>(std::max(dos::file_length(stream), 0L));
  file.whole = length <= most_bytes;
  file.bytes.resize(std::min(length, most_bytes));
  std::size_t got = 0;
  for (int n; got < file.bytes.size() &&
              (n = dos::read_bytes(stream, file.bytes.data() + got,
                                   static_cast<int>(std::min<std::size_t>(file.bytes.size() - got, 1 << 20)))) > 0;)
    got += static_cast<std::size_t>(n);
  // Drops the zero bytes left when a read ends early.
  file.bytes.resize(got);
  file.record = sauce::read_record(stream);
}

std::span<const uint8_t> art_bytes(const WholeFile& file) {
  return file.whole ? formats::art_data(file.bytes, file.record) : std::span<const uint8_t>(file.bytes);
}

}  // namespace sb
