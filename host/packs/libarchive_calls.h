#pragma once
// libarchive, loaded the first time a pack is opened rather than with the
// program: it brings a dozen libraries with it (libxml2 and ICU, the
// codecs), whose loading a run that never meets a pack (a picture of one
// art file, SB on a text) would pay for nothing at every start (see
// docs/PERFORMANCE.md).

#include <archive.h>
#include <archive_entry.h>

#include <string>

namespace platform::packs {

// The calls the pack reader makes, by the names libarchive gives them.
struct LibarchiveCalls {
  decltype(&::archive_read_new) read_new;
  decltype(&::archive_read_free) read_free;
  decltype(&::archive_read_support_format_all) read_support_format_all;
  decltype(&::archive_read_support_filter_all) read_support_filter_all;
  decltype(&::archive_read_set_options) read_set_options;
  decltype(&::archive_read_open_memory) read_open_memory;
  decltype(&::archive_read_open_filename) read_open_filename;
  decltype(&::archive_read_next_header) read_next_header;
  decltype(&::archive_read_header_position) read_header_position;
  decltype(&::archive_read_data) read_data;
  decltype(&::archive_error_string) error_string;
  decltype(&::archive_format) format;
  decltype(&::archive_entry_filetype) entry_filetype;
  decltype(&::archive_entry_pathname) entry_pathname;
  decltype(&::archive_entry_pathname_utf8) entry_pathname_utf8;
  decltype(&::archive_entry_size) entry_size;
  decltype(&::archive_entry_size_is_set) entry_size_is_set;
  decltype(&::archive_entry_is_encrypted) entry_is_encrypted;
};

// The calls, libarchive loaded on the first use and kept; null, with the
// loader's reason, when it cannot be loaded.
const LibarchiveCalls* libarchive(std::string& reason);

}  // namespace platform::packs
