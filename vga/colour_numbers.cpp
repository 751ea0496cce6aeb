#include "vga/colour_numbers.h"

namespace vga {
namespace {

bool is_skipped_space(char c) { return (c >= '\t' && c <= '\r') || c == ' '; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Each number is followed by a line feed and then a carriage return, and a
// line read ends at the line feed, so the carriage return begins the next
// line. In a file that ends after a whole line that carriage return is all
// that is left: it is the old line's end, not an empty line of its own, and
// it ends the numbers as the end of the file does.
bool is_leftover_line_end(const char* line) {
  for (; *line != '\0'; ++line)
    if (*line == '\n' || !is_skipped_space(*line)) return false;
  return true;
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
  char line[kLineBytes + 1] = {};
  if (!platform::dos::read_line(file, line, kLineBytes) || is_leftover_line_end(line)) return false;
  number = decimal_value(line);
  return true;
}

}  // namespace vga
