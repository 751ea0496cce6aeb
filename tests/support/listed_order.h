#pragma once
// The names of a folder as the catalogue lists them: plain files (through
// links), no hidden ones, by name (the names that differ only in letter
// case by their bytes).

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "pc/dos_names.h"

namespace dask_test {

inline std::vector<std::string> listed_order(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename();
    std::error_code ignored;
    if (name[0] != '.' && std::filesystem::is_regular_file(entry.path(), ignored)) names.push_back(name);
  }
  std::sort(names.begin(), names.end(), platform::dos_names::listed_before);
  return names;
}

}  // namespace dask_test
