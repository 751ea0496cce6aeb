#pragma once
// SAUCE records for test files, laid out by the published format: "SAUCE",
// version "00", title (35), author (20), group (20), date (8), file size,
// data and file type, four type values, comment count, flags, type name.

#include <string>

namespace dask_test {

inline std::string padded(std::string text, size_t length, char pad = ' ') {
  text.resize(length, pad);
  return text;
}

inline std::string sauce_record(const std::string& title, const std::string& author,
                                const std::string& id = "SAUCE") {
  std::string record = id + "00" + padded(title, 35) + padded(author, 20) +
                       padded("group", 20) + "19960114";
  record += std::string("\0\0\0\0", 4) + "\x01\x01" + std::string(8, '\0') + '\0' + '\0';
  record += std::string(22, '\0');
  return record;  // 128 bytes
}

}  // namespace dask_test
