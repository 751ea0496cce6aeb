#pragma once
// Small packs written for a test, through libarchive's writer: ZIP (stored
// or deflated) or 7z, members with any names and bytes, folders included.

#include <archive.h>
#include <archive_entry.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace dask_test {

struct PackEntry {
  std::string name;   // a name ending in "/" is a folder
  std::string bytes;
};

enum class PackFormat { ZipStored, ZipDeflated, SevenZip };

inline void write_pack(const std::string& path, const std::vector<PackEntry>& entries,
                       PackFormat format = PackFormat::ZipDeflated) {
  archive* pack = archive_write_new();
  if (format == PackFormat::SevenZip) {
    archive_write_set_format_7zip(pack);
  } else {
    archive_write_set_format_zip(pack);
    archive_write_set_options(pack, format == PackFormat::ZipStored ? "zip:compression=store" : "zip:compression=deflate");
  }
  if (archive_write_open_filename(pack, path.c_str()) != ARCHIVE_OK) throw std::runtime_error("cannot write " + path);
  for (const PackEntry& entry : entries) {
    archive_entry* header = archive_entry_new();
    archive_entry_set_pathname(header, entry.name.c_str());
    const bool folder = !entry.name.empty() && entry.name.back() == '/';
    archive_entry_set_filetype(header, folder ? AE_IFDIR : AE_IFREG);
    archive_entry_set_perm(header, folder ? 0755 : 0644);
    archive_entry_set_size(header, folder ? 0 : static_cast<la_int64_t>(entry.bytes.size()));
    archive_entry_set_mtime(header, 946684800, 0);
    archive_write_header(pack, header);
    if (!folder) archive_write_data(pack, entry.bytes.data(), entry.bytes.size());
    archive_entry_free(header);
  }
  archive_write_close(pack);
  archive_write_free(pack);
}

}  // namespace dask_test
