#pragma once
// A file's bytes, as the tests read back what the programs wrote.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace dask_test {

// The bytes of the file at `path`, or nothing when it cannot be read.
inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace dask_test
