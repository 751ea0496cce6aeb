#pragma once
// A folder of its own for a fuzz target that works on real files: made
// empty and current for one input, and left again before the input is
// done, since libFuzzer's own paths (corpus, artifacts) may be relative to
// where it started.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace dask_fuzz {

class InFuzzFolder {
 public:
  explicit InFuzzFolder(const char* target) {
    static const Folder folder(target);
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path, ignored))
      std::filesystem::remove_all(entry.path(), ignored);
    if (::getcwd(previous_, sizeof previous_) == nullptr || ::chdir(folder.path.c_str()) != 0) std::abort();
  }
  ~InFuzzFolder() {
    if (::chdir(previous_) != 0) std::abort();
  }
  InFuzzFolder(const InFuzzFolder&) = delete;
  InFuzzFolder& operator=(const InFuzzFolder&) = delete;

 private:
  // One for the whole run, removed when the run ends.
  struct Folder {
    explicit Folder(const char* target) {
      std::string name = std::string("/tmp/") + target + "-XXXXXX";
      if (::mkdtemp(name.data()) == nullptr) std::abort();
      path = name;
    }
    ~Folder() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
  };
  char previous_[4096];
};

}  // namespace dask_fuzz
