#include "xga/vga/colour_numbers.h"

#include <algorithm>
#include <iterator>

namespace vga {
namespace {

bool is_skipped_space(char c) { return (c >= '\t' && c <= '\r') || c == ' '; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Each number is followed by a line feed and then a carriage return, and a
// line read ends at the line feed, so the carriage return begins the next
// line. In a file that ends after a whole line that carriage return is all
// that is left: it is the old line's end, not an empty line of its own, and
// it ends the numbers as the end of the file does. Only a read that ran into
// the end of the file is such a leftover: one that stopped at its byte limit
// has more to come, however blank its bytes.
bool is_leftover_line_end(const char* line, int stored) {
  if (stored >= kLineBytes) return false;
  for (; *line != '\0'; ++line)
    if (*line == '\n' || !is_skipped_space(*line)) return false;
  return true;
}

// The line read ends the bytes it stored with a NUL and leaves the rest of
// the buffer alone, but a stored byte may be a NUL too: with the buffer
// filled beforehand with a byte that is not one, the last NUL marks the end.
constexpr char kNotStored = '\x01';

int stored_bytes(const char* line, int buffer_bytes) {
  for (int at = buffer_bytes - 1; at >= 0; --at)
    if (line[at] == '\0') return at;
  return 0;
}

}  // namespace

int32_t decimal_value(const char* text) {
  while (is_skipped_space(*text)) ++text;
  const bool negative = *text == '-';
  if (*text == '-' || *text == '+') ++text;
  uint32_t magnitude = 0;
  for (; is_digit(*text); ++text) magnitude = magnitude * 10u + static_cast<uint32_t>(*text - '0');
  return static_cast<int32_t>(negative ? 0u - magnitude : magnitude);
}

bool read_number(platform::dos::Stream* file, int32_t& number) {
  char line[kLineBytes + 1];
  std::fill(std::begin(line), std::end(line), kNotStored);
  if (!platform::dos::read_line(file, line, kLineBytes)) return false;
  if (is_leftover_line_end(line, stored_bytes(line, kLineBytes + 1))) return false;
  number = decimal_value(line);
  return true;
}

}  // namespace vga
