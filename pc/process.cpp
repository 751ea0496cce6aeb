/*
 * Finds a command on the path, then hands it to the installed presenter to run.
 */
#include "pc/process.h"

#include <string>
#include <vector>

#include "host/command_path.h"
#include "pc/presenter.h"

namespace platform::process {

int run(const char* name, std::span<const char* const> args) {
  const std::string path = find_on_path(name);
  if (path.empty()) return -1;
  std::vector<const char*> argv;
  // argv[0] is the name as given, not the path found.
  argv.push_back(name);
  argv.insert(argv.end(), args.begin(), args.end());
  return presenter().run_command(path.c_str(), argv);
}

}  // namespace platform::process
