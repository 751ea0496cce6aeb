#include "presenters/module_symbol.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <map>
#include <mutex>

namespace platform {
namespace {

// The folder the program's file stands in; empty when the kernel does not say.
std::string program_folder() {
  char path[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return {};
  const std::string program(path, static_cast<size_t>(length));
  return program.substr(0, program.rfind('/'));
}

}  // namespace

void* module_symbol(const char* file, const char* symbol, std::string& reason) {
  // The handles are never closed: unloading SDL under its own threads
  // would pull the code from beneath them.
  static std::mutex lock;
  static std::map<std::string, void*> loaded;
  const std::lock_guard<std::mutex> guard(lock);
  void*& module = loaded[file];
  if (module == nullptr) {
    const std::string folder = program_folder();
    if (folder.empty()) {
      reason = "the program's own file is not known";
      return nullptr;
    }
    const std::string path = folder + "/" DASK_MODULE_DIR "/" + file;
    // Bound at once, so that a module that does not fit the program is
    // told here and not as a crash half-way through the run.
    module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
      const char* error = ::dlerror();
      reason = error != nullptr ? error : "cannot load " + path;
      return nullptr;
    }
  }
  void* address = ::dlsym(module, symbol);
  if (address == nullptr) reason = std::string(file) + " has no " + symbol;
  return address;
}

}  // namespace platform
