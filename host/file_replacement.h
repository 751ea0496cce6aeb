#pragma once
// A file given new contents whole or not at all. The bytes grow beside it
// under a hidden name, ".dask-PID-N.tmp" (the writing process's id and its
// count of such files), which no folder listing of the program shows, and
// take its place in one rename when every byte is written: a program
// stopped half-way, a full disk or a failed write leaves the old file
// whole, where DOS would have left it cut short.
//
// The same rules hold for every file the programs write, the colour files
// the DOS program saves and daskview-shot's pictures alike:
// - only a plain file is replaced (a rename over a device or a FIFO would
//   put the new file where the device was), and it keeps its mode; a new
//   file gets the mode the caller names, and the umask takes its part;
// - a file without its owner's write bit is read-only for everyone, root
//   included: DOS's read-only attribute was one bit that held for every
//   user, and chmod a-w or u-w is what clears it; beyond that a user whom
//   the kernel would not let write the file does not replace it either,
//   though the rename would need only the folder;
// - the hidden files of a save that never finished (kill -9, a power cut)
//   go at the next save into their folder (for pictures, the next process's
//   first), when their process is gone;
// - files saved together take their places one right after the other,
//   under a lock on their folder, so that two programs saving into one
//   folder do so one after the other; a file saved alone (a picture) is
//   one rename and takes no lock;
// - a lock that another holds is never waited on for long: one not had at
//   once is tried again for three seconds (a moment once the program is
//   asked to end), and then the save fails, and every file keeps what it
//   had (see commit_together): anyone who may read a folder can lock it.

#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform {

// Whether the bytes are put on the disk (the file, and the folder that
// names it) before the rename. Only a flushed file is sure to be whole
// after the machine itself goes down; the flush is two fsync calls, which
// cost a millisecond or two and, on a busy disk, far more. A file that
// can be made again does without.
enum class Flush { kToDisk, kNone };

// What a symbolic link at the name means.
enum class LinkAtName {
  // Never written through, nor replaced: a link in an unpacked pack may
  // name any file of the user's, so the link and what it names stay as
  // they are (the save fails with ELOOP, as an open with O_NOFOLLOW would).
  kRefused,
  // The name the user gave on the command line is the one replaced: the
  // link gives way to the new file, and the file it led to keeps its bytes.
  kReplaced,
};

// When a save looks for the hidden files that saves which never finished
// left in its folder: at every save, or at a process's first save into
// the folder alone. The look lists the whole folder; a program that
// writes thousands of files into one folder (a gallery of a pack) would
// list it once for each.
enum class Sweep { kEverySave, kFirstSaveOfProcess };

struct ReplacementRules {
  LinkAtName link = LinkAtName::kRefused;
  Flush flush = Flush::kToDisk;
  mode_t new_file_mode = 0666;
  Sweep sweep = Sweep::kEverySave;
};

// The new contents of one file while they are written. Dropped without a
// commit (or when the commit fails) it takes its hidden file with it, and
// the file keeps its old contents.
class FileReplacement {
 public:
  // The hidden file beside `path`, open for writing; nothing, with errno
  // set, when the file may not be replaced (errno 0: it is no plain file)
  // or the hidden file cannot be made.
  static std::optional<FileReplacement> begin(const std::string& path, const ReplacementRules& rules);

  FileReplacement(FileReplacement&& other) noexcept;
  FileReplacement& operator=(FileReplacement&& other) noexcept;
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;
  ~FileReplacement();

  // Where the new contents go, until the commit.
  std::FILE* file() const { return file_; }
  const std::string& path() const { return path_; }

  // Puts the new contents of every file in place, all or none: each hidden
  // file is written out whole first, and only when every one of them is
  // good are they renamed into place, in the order given, under their
  // folder's lock. What a crash between two renames leaves is the first
  // files new and the rest old. The files must be of one folder. Each
  // replacement is spent either way; false, with errno set, when any of
  // them failed (EWOULDBLOCK: another process held the folder's lock for
  // longer than a save waits, and nothing was renamed).
  static bool commit_together(std::span<FileReplacement* const> files);
  bool commit() {
    FileReplacement* self = this;
    return commit_together({&self, 1});
  }

 private:
  FileReplacement(std::string path, std::string temp, std::FILE* file, bool replacing, ReplacementRules rules);
  void abandon();

  std::string path_, temp_;
  std::FILE* file_ = nullptr;
  bool replacing_ = false;  // a file stood at the name when it began
  ReplacementRules rules_;
};

// Whether the program has been asked to end, for a save that waits for
// another process's lock on its folder: from then on it waits only a
// moment, so that the end is not put off (README "Leaving"). Set by
// whoever notes those requests (presenters/terminal/end_request.h), read
// outside any signal handler; without one, a save waits its full time.
void set_end_requested_check(bool (*end_requested)());

// Writes `bytes` as the file `path`. Returns false and says why in `reason`
// (as strerror would, "Permission denied"; "not a plain file") when it
// cannot.
bool replace_file(const std::string& path, const std::vector<uint8_t>& bytes, const ReplacementRules& rules,
                  std::string& reason);

}  // namespace platform
