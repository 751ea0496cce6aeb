#pragma once
// The names of a folder as the catalogue lists them: plain files (through
// links), no hidden ones, in the folder's own order.

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace dask_test {

inline std::vector<std::string> listed_order(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename();
    std::error_code ignored;
    if (name[0] != '.' && std::filesystem::is_regular_file(entry.path(), ignored)) names.push_back(name);
  }
  return names;
}

}  // namespace dask_test
