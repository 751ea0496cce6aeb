/*
 * Binds libarchive at run time: the first call of libarchive() opens the shared library and fills
 * a table of function pointers, symbol by symbol. Table, outcome and reason stay in function
 * statics, so later calls return the same table or the same failure.
 */
#include "host/packs/libarchive_calls.h"

#include <dlfcn.h>

namespace platform::packs {
namespace {

// Call is deduced from the table field, so the cast takes its signature from libarchive's own
// header; nothing checks that the name matches the field.
template <typename Call>
bool look_up(void* library, const char* name, Call& call, std::string& reason) {
  call = reinterpret_cast<Call>(::dlsym(library, name));
  if (call == nullptr) reason = std::string(name) + " is missing from " + DASK_LIBARCHIVE_SONAME;
  return call != nullptr;
}

LibarchiveCalls load(std::string& reason, bool& loaded) {
  LibarchiveCalls calls{};
  // RTLD_NOW makes an unresolved symbol fail here, not in a later call. The handle is not closed,
  // since the table points into the library.
  void* library = ::dlopen(DASK_LIBARCHIVE_SONAME, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* why = ::dlerror();
    reason = why != nullptr ? why : "libarchive does not load";
    return calls;
  }
  // The chain stops at the first missing symbol: reason names that one, and the fields after it
  // stay null.
  loaded = look_up(library, "archive_read_new", calls.read_new, reason) &&
           look_up(library, "archive_read_free", calls.read_free, reason) &&
           look_up(library, "archive_read_support_format_all", calls.read_support_format_all, reason) &&
           look_up(library, "archive_read_support_filter_all", calls.read_support_filter_all, reason) &&
           look_up(library, "archive_read_set_options", calls.read_set_options, reason) &&
           look_up(library, "archive_read_open_memory", calls.read_open_memory, reason) &&
           look_up(library, "archive_read_open_filename", calls.read_open_filename, reason) &&
           look_up(library, "archive_read_next_header", calls.read_next_header, reason) &&
           look_up(library, "archive_read_header_position", calls.read_header_position, reason) &&
           look_up(library, "archive_read_data", calls.read_data, reason) &&
           look_up(library, "archive_error_string", calls.error_string, reason) &&
           look_up(library, "archive_format", calls.format, reason) &&
           look_up(library, "archive_entry_filetype", calls.entry_filetype, reason) &&
           look_up(library, "archive_entry_pathname", calls.entry_pathname, reason) &&
           look_up(library, "archive_entry_pathname_utf8", calls.entry_pathname_utf8, reason) &&
           look_up(library, "archive_entry_size", calls.entry_size, reason) &&
           look_up(library, "archive_entry_size_is_set", calls.entry_size_is_set, reason) &&
           look_up(library, "archive_entry_is_encrypted", calls.entry_is_encrypted, reason);
  return calls;
}

}  // namespace

const LibarchiveCalls* libarchive(std::string& reason) {
  // Loaded once for the run; a library that did not load is not tried again.
  static std::string load_reason;
  // Must stand before calls, whose initialiser writes to it.
  static bool loaded = false;
  static const LibarchiveCalls calls = load(load_reason, loaded);
  // Reason is written on failure alone; success leaves the caller's string as it was.
  if (!loaded) {
    reason = load_reason;
    return nullptr;
  }
  return &calls;
}

}  // namespace platform::packs
