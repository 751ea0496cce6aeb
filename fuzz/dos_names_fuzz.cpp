// DOS names for a folder of Linux names, under libFuzzer. The input is a
// list of names, each ended by "/" or a NUL (the two bytes no Linux name
// holds); a name that starts with byte 1 is made a directory, every other
// one a file holding its own name.
//
// The mapping alone must give one name per file, each a DOS name in upper
// case, no two alike, the same on every call, and a name that fits 8.3 and
// meets no other in case must keep its spelling. In the folder, the search
// must list each plain file once, and opening each listed name must read
// the file that name was given to.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "fuzz/fuzz_folder.h"
#include "pc/dos.h"
#include "pc/dos_names.h"

namespace {

namespace dos = platform::dos;
namespace dos_names = platform::dos_names;

constexpr uint8_t kDirectoryMark = 1;
constexpr std::size_t kNameMax = 255;

[[noreturn]] void fail(const char* what, const std::string& name) {
  std::fprintf(stderr, "dos_names_fuzz: %s: \"%s\"\n", what, name.c_str());
  std::abort();
}

struct Entry {
  std::string name;
  bool directory;
};

std::vector<Entry> entries_of(const uint8_t* data, std::size_t size) {
  std::vector<Entry> entries;
  std::set<std::string> seen;
  std::string name;
  for (std::size_t i = 0; i <= size; ++i) {
    if (i < size && data[i] != '/' && data[i] != '\0') {
      name += static_cast<char>(data[i]);
      continue;
    }
    const bool directory = !name.empty() && static_cast<uint8_t>(name[0]) == kDirectoryMark;
    if (directory) name.erase(0, 1);
    if (!name.empty() && name != "." && name != ".." && name.size() <= kNameMax && seen.insert(name).second)
      entries.push_back({name, directory});
    name.clear();
  }
  return entries;
}

void check_mapping(const std::vector<std::string>& real_names) {
  const std::vector<std::string> dos = dos_names::dos_names_for(real_names);
  if (dos.size() != real_names.size()) fail("not one DOS name per file", "");
  if (dos_names::dos_names_for(real_names) != dos) fail("another call gave other names", "");
  std::map<std::string, int> upper_counts;
  for (const std::string& real : real_names) ++upper_counts[dos_names::upper_case(real)];
  std::set<std::string> taken;
  for (std::size_t i = 0; i < dos.size(); ++i) {
    if (dos[i].empty()) fail("no DOS name", real_names[i]);
    if (!dos_names::fits_8_3(dos[i]) || dos_names::upper_case(dos[i]) != dos[i]) fail("not an upper-case 8.3 name", dos[i]);
    if (!taken.insert(dos[i]).second) fail("two files with one DOS name", dos[i]);
    if (dos_names::fits_8_3(real_names[i]) && upper_counts[dos_names::upper_case(real_names[i])] == 1 &&
        dos[i] != dos_names::upper_case(real_names[i]))
      fail("a DOS name that fits lost its spelling", real_names[i]);
  }
}

std::string contents_through(const char* dos_name) {
  dos::Stream* file = dos::open(dos_name, "rb");
  if (file == nullptr) fail("a listed name does not open", dos_name);
  std::string contents;
  uint8_t buffer[512];
  for (int got; (got = dos::read_bytes(file, buffer, sizeof buffer)) > 0;)
    contents.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(got));
  dos::close(file);
  return contents;
}

void check_folder(const std::vector<Entry>& entries) {
  std::set<std::string> plain_files;
  for (const Entry& entry : entries) {
    if (entry.directory) {
      if (::mkdir(entry.name.c_str(), 0755) != 0) fail("cannot make the directory", entry.name);
      continue;
    }
    const int fd = ::open(entry.name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0) fail("cannot make the file", entry.name);
    if (::write(fd, entry.name.data(), entry.name.size()) != static_cast<ssize_t>(entry.name.size())) std::abort();
    ::close(fd);
    if (entry.name[0] != '.') plain_files.insert(entry.name);
  }

  dos::reset();
  std::set<std::string> listed, opened;
  dos::FindBlock block{};
  for (bool found = dos::find_first("*.*", 0, block); found; found = dos::find_next(block)) {
    if (!listed.insert(block.name).second) fail("a name listed twice", block.name);
    const std::string real = contents_through(block.name);
    if (plain_files.count(real) == 0) fail("a listed name opens no file of the folder", block.name);
    if (!opened.insert(real).second) fail("two listed names open one file", real);
  }
  if (opened != plain_files) fail("a plain file is not listed", "");
  dos::reset();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::vector<Entry> entries = entries_of(data, size);
  std::vector<std::string> plain_names;
  for (const Entry& entry : entries)
    if (!entry.directory && entry.name[0] != '.') plain_names.push_back(entry.name);
  check_mapping(plain_names);

  const dask_fuzz::InFuzzFolder in_folder("dos-names-fuzz");
  check_folder(entries);
  return 0;
}
