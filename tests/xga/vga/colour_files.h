#pragma once
// The colour files as their format lays them out, written out here a second
// time rather than taken from the program, and the colour store's tables as
// flat lists for comparing.

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "xga/vga/colour_store.h"

namespace dask_test {

inline constexpr int kPaletteValues = 768;
inline constexpr int kPartitionBytes = 1536;

// Red, green, blue of every entry, 768 numbers.
inline std::vector<int> default_palette_values() {
  struct Rgb {
    int red, green, blue;
  };
  const Rgb text_colours[16] = {
      {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
      {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
      {63, 21, 21}, {62, 21, 63}, {63, 63, 0},  {63, 63, 63},
  };
  struct Run {
    int count;
    Rgb first, step;
  };
  const Run hue_ramp[] = {
      {16, {60, 60, 0}, {-4, 0, 0}}, {15, {0, 60, 4}, {0, 0, 4}},   {15, {0, 56, 60}, {0, -4, 0}},
      {15, {4, 0, 60}, {4, 0, 0}},   {13, {60, 0, 56}, {0, 0, -4}},
  };
  std::vector<Rgb> entries(text_colours, text_colours + 16);
  for (const Run& run : hue_ramp)
    for (int i = 0; i < run.count; ++i)
      entries.push_back({run.first.red + i * run.step.red, run.first.green + i * run.step.green,
                         run.first.blue + i * run.step.blue});
  const std::vector<Rgb> first_ninety = entries;  // entries 0-89
  entries.insert(entries.end(), first_ninety.begin(), first_ninety.end());      // 90-179
  entries.insert(entries.end(), first_ninety.begin(), first_ninety.begin() + 5);  // 180-184: 0-4
  entries.insert(entries.end(), first_ninety.begin() + 19, first_ninety.end());   // 185-255: 19-89
  std::vector<int> values;
  for (const Rgb& e : entries) values.insert(values.end(), {e.red, e.green, e.blue});
  return values;
}

// One decimal number a line, each line ended by `line_end`.
inline std::string numbers_file(const std::vector<int>& numbers, std::string_view line_end = "\n\r") {
  std::string bytes;
  for (int n : numbers) bytes += std::to_string(n) + std::string(line_end);
  return bytes;
}

inline std::vector<int> partition_file_numbers(int tc, const std::vector<int>& cp_bytes) {
  std::vector<int> numbers{tc};
  numbers.insert(numbers.end(), cp_bytes.begin(), cp_bytes.end());
  return numbers;
}

// The numbers' texts of a file written with line feed, carriage return.
inline std::vector<std::string> number_texts_of(const std::string& bytes) {
  std::vector<std::string> texts;
  size_t start = 0;
  for (size_t end; (end = bytes.find("\n\r", start)) != std::string::npos; start = end + 2)
    texts.push_back(bytes.substr(start, end - start));
  if (start < bytes.size()) texts.push_back(bytes.substr(start));
  return texts;
}

inline std::vector<int> palette_values() {
  std::vector<int> values;
  for (const vga::PaletteEntry& e : vga::colours.palette) values.insert(values.end(), {e.red, e.green, e.blue});
  return values;
}

inline void set_palette_values(const std::vector<int>& values) {
  for (int k = 0; k < 256; ++k)
    vga::colours.palette[k] = {static_cast<uint8_t>(values[3 * k]), static_cast<uint8_t>(values[3 * k + 1]),
                               static_cast<uint8_t>(values[3 * k + 2])};
}

// The partition's bytes as signed numbers, foreground outermost.
inline std::vector<int> cp_bytes() {
  int8_t flat[kPartitionBytes];
  static_assert(sizeof vga::colours.cp == sizeof flat);
  std::memcpy(flat, vga::colours.cp, sizeof flat);
  return std::vector<int>(flat, flat + kPartitionBytes);
}

inline void set_cp_bytes(const std::vector<int>& bytes) {
  int8_t flat[kPartitionBytes];
  for (int i = 0; i < kPartitionBytes; ++i) flat[i] = static_cast<int8_t>(bytes[i]);
  std::memcpy(vga::colours.cp, flat, sizeof flat);
}

inline std::vector<int> unblended_cp_bytes() { return std::vector<int>(kPartitionBytes, 69); }

}  // namespace dask_test
