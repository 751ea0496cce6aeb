#include "pc/dos.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <string>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "pc/dos_names.h"
#include "host/file_replacement.h"
#include "pc/pack_folder.h"

namespace platform::dos {

// One slot of the stream table. The Stream* that open hands out is not a
// slot's address but a handle that names the slot and the open (see
// handle_for), so that a handle kept after its close never reaches the
// stream that takes the slot next.
struct Stream {
  std::FILE* file = nullptr;  // null: the slot is free
  bool writing = false;
  bool text = false;
  bool write_failed = false;
  bool past_end_mark = false;  // text mode: at or past the first byte 26
  bool outside_file = false;   // the last seek went before the first byte
  // Writing: the new contents, which take the file's place at close.
  std::optional<FileReplacement> replacement;
  // A member of a pack, read into memory: `file` reads these bytes.
  bool in_memory = false;
  std::vector<uint8_t> member;
  bool kept = false;  // open through resets (keep_through_reset)
};

namespace {

// Borland's run-time library gave a program 20 streams, five of them taken
// by the standard ones; the program never holds more than two at a time.
constexpr int kStreamSlots = 8;
constexpr int kCarriageReturn = 13;
constexpr int kEndOfFileMark = 26;  // Ctrl+Z, where DOS text files end

struct FolderEntry {
  std::string real_name;
  std::string dos_name;
};

struct {
  std::vector<FolderEntry> snapshot;  // the files of the search under way
  // Every DOS name handed out in this run, with its file: a name keeps
  // meaning its file while the program runs, whatever comes into the folder
  // or leaves it, and a name is found without listing the folder again.
  dos_names::GivenNames real_name_of;
  // The last listing and the names it gave: a folder that has not changed
  // since (the catalogue counts the files, then lists them) gets the same
  // names without working them out again.
  std::vector<std::string> listed_real_names, listed_dos_names;
  std::array<Stream, kStreamSlots> streams;
  std::string last_open_failure;  // see dos.h
  std::string last_open_reason;
  bool last_open_was_member = false;
} state = {};

// Which open each slot's stream came from: the serial number its handle
// carries. Kept apart from `state`, and never reset, so that a handle from
// before a reset matches no stream after it either.
constexpr int kSlotBits = 3;
static_assert(kStreamSlots <= 1 << kSlotBits);
struct {
  std::uint64_t opens = 0;
  std::array<std::uint64_t, kStreamSlots> slot_open{};
} handles;

// What find-first with attribute mask 0 returns: regular files, followed
// through symbolic links. Linux has no hidden attribute; its hidden files
// are those whose names start with ".". Types come from stat, never from
// opening an entry: opening a FIFO to look at it waits for a writer.
bool is_listed_file(int folder_fd, const dirent& entry) {
  if (entry.d_name[0] == '.') return false;
  if (entry.d_type == DT_REG) return true;
  if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) return false;
  struct stat info {};
  return ::fstatat(folder_fd, entry.d_name, &info, 0) == 0 && S_ISREG(info.st_mode);
}

// A pack browsed in place of the folder lists its members.
std::vector<FolderEntry> pack_members() {
  std::vector<FolderEntry> files;
  for (const packs::ListedMember& member : packs::listed_members()) files.push_back({member.address, member.dos_name});
  return files;
}

std::vector<FolderEntry> plain_files() {
  if (packs::browsed() != nullptr) return pack_members();
  std::vector<std::string> real_names;
  if (DIR* folder = ::opendir(".")) {
    while (const dirent* entry = ::readdir(folder))
      if (is_listed_file(::dirfd(folder), *entry)) real_names.emplace_back(entry->d_name);
    ::closedir(folder);
  }
  // By name, as a DOS folder that its files were copied into in name order
  // lists them, so that two copies of a folder list alike, however each was
  // made; the file system's own order is that of its hash or of the files'
  // history.
  std::sort(real_names.begin(), real_names.end(), dos_names::listed_before);
  if (real_names != state.listed_real_names) {
    state.listed_dos_names = dos_names::dos_names_for(real_names, state.real_name_of);
    state.listed_real_names = real_names;
  }
  const std::vector<std::string>& dos_names = state.listed_dos_names;
  std::vector<FolderEntry> files;
  files.reserve(real_names.size());
  state.real_name_of.reserve(state.real_name_of.size() + real_names.size());
  for (std::size_t i = 0; i < real_names.size(); ++i) {
    if (dos_names[i].empty()) continue;
    files.push_back({real_names[i], dos_names[i]});
    state.real_name_of.try_emplace(dos_names[i], real_names[i]);
  }
  return files;
}

bool is_listed_name(std::string_view name) {
  if (name.empty() || name.front() == '.' || name.find('/') != std::string_view::npos) return false;
  struct stat info {};
  return ::stat(std::string(name).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The file a name opens: a listed file of that real name, else the file
// that DOS name was given to in this run (which may have gone, and then
// the open fails), else whatever the name means to Linux. DOS names are
// those of the current folder's files and never hold a "/", so a path is
// only ever what Linux makes of it. The folder, which may hold thousands
// of files, is listed for a name only when no name given so far is it.
//
// A DOS name given in this run, spelt as it was given or not the real name
// of a file of the last listing, is its file's name at once, without
// asking the disk for a file of that name first (the catalogue opens every
// file it lists by its DOS name): so a file that comes into the folder
// under a name already given to another file does not take that name from
// it, as the next listing does not give it to it either.
std::string real_path_of(std::string_view name) {
  if (name.find('/') != std::string_view::npos) return std::string(name);
  const std::string dos_name = dos_names::upper_case(name);
  if (const auto given = state.real_name_of.find(dos_name);
      given != state.real_name_of.end() &&
      (name == dos_name || !std::binary_search(state.listed_real_names.begin(), state.listed_real_names.end(), name,
                                               dos_names::listed_before)))
    return given->second;
  if (is_listed_name(name)) return std::string(name);
  for (const bool listed_again : {false, true}) {
    if (listed_again) plain_files();
    if (const auto given = state.real_name_of.find(dos_name); given != state.real_name_of.end()) return given->second;
  }
  return std::string(name);
}

// A handle is the open's serial number and the slot's index in one
// number, never zero, dressed as the pointer that DOS's C library gave (its
// FILE* pointed into a table of streams too). The units only keep it and
// hand it back; nothing ever reaches memory through it.
Stream* handle_for(Stream& slot) {
  const auto index = static_cast<std::size_t>(&slot - state.streams.data());
  handles.slot_open[index] = ++handles.opens;
  return reinterpret_cast<Stream*>(static_cast<std::uintptr_t>(handles.opens << kSlotBits | index));
}

// The slot of an open stream that `handle` names, or null: a null handle, a
// closed stream, or a slot taken since by another open.
Stream* open_slot(const Stream* handle) {
  const auto token = reinterpret_cast<std::uintptr_t>(handle);
  const std::size_t index = token & ((1u << kSlotBits) - 1);
  const std::uint64_t open = token >> kSlotBits;
  if (open == 0 || index >= state.streams.size()) return nullptr;
  Stream& slot = state.streams[index];
  return slot.file != nullptr && handles.slot_open[index] == open ? &slot : nullptr;
}

Stream* free_slot() {
  for (Stream& slot : state.streams)
    if (slot.file == nullptr) return &slot;
  return nullptr;
}

Stream* open_for_reading(Stream& slot, const std::string& path, bool text) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return nullptr;
  // Should the name have turned into a FIFO since the stat, O_NONBLOCK keeps
  // the open from waiting for a writer, and fstat refuses it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  std::FILE* file = nullptr;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) file = ::fdopen(fd, "rb");
  if (file == nullptr) {
    ::close(fd);
    return nullptr;
  }
  slot = Stream{};
  slot.file = file;
  slot.text = text;
  return &slot;
}

// A member read into memory, as a stream of its bytes.
Stream* open_member(Stream& slot, std::vector<uint8_t> bytes, bool text) {
  slot = Stream{};
  slot.member = std::move(bytes);
  static uint8_t nothing = 0;  // what an empty member's stream reads from
  slot.file = ::fmemopen(slot.member.empty() ? &nothing : slot.member.data(), slot.member.size(), "rb");
  if (slot.file == nullptr) {
    slot = Stream{};
    return nullptr;
  }
  slot.in_memory = true;
  slot.text = text;
  return &slot;
}

// The whole path, so that the user can find the file from any folder.
void note_open_failure(const std::string& path, int error) {
  std::string whole = path;
  if (!path.starts_with('/')) {
    if (char* folder = ::getcwd(nullptr, 0)) {
      whole = std::string(folder) + "/" + path;
      std::free(folder);
    }
  }
  state.last_open_reason = error != 0 ? std::strerror(error) : "not a plain file";
  state.last_open_failure = "\"" + whole + "\": " + state.last_open_reason;
}

// The new contents are written beside the file under a hidden name, which
// the search never lists, and take its place in one rename at close (see
// file_replacement.h). The name is replaced as it stands in its folder: a
// symbolic link there is never written through, and a file without its
// owner's write bit is DOS's read-only file.
Stream* open_for_writing(Stream& slot, const std::string& path) {
  // A new file's mode, and the umask takes its part, as for any new file.
  constexpr ReplacementRules kDosFile = {.link = LinkAtName::kRefused, .flush = Flush::kToDisk, .new_file_mode = 0644};
  std::optional<FileReplacement> replacement = FileReplacement::begin(path, kDosFile);
  if (!replacement) return nullptr;
  slot = Stream{};
  slot.file = replacement->file();
  slot.writing = true;
  slot.replacement = std::move(replacement);
  return &slot;
}

// A text-mode file's text is what comes before its first byte 26, wherever
// a seek lands.
off_t text_end(const Stream& stream, off_t size) {
  if (stream.in_memory) {
    const void* mark = std::memchr(stream.member.data(), kEndOfFileMark, stream.member.size());
    return mark == nullptr ? size : static_cast<const uint8_t*>(mark) - stream.member.data();
  }
  const int fd = ::fileno(stream.file);
  std::array<char, 4096> chunk{};
  for (off_t at = 0; at < size;) {
    const ssize_t got = ::pread(fd, chunk.data(), chunk.size(), at);
    if (got <= 0) break;
    if (const void* mark = std::memchr(chunk.data(), kEndOfFileMark, static_cast<std::size_t>(got)))
      return at + (static_cast<const char*>(mark) - chunk.data());
    at += got;
  }
  return size;
}

// Puts the new contents of every stream in place, all or none (see
// FileReplacement::commit_together); a stream whose writes failed keeps
// them all from their files. The streams are closed either way.
bool commit_all(const std::vector<Stream*>& streams) {
  std::vector<FileReplacement*> files;
  bool written = true;
  for (Stream* stream : streams) {
    files.push_back(&*stream->replacement);
    if (stream->write_failed) written = false;
  }
  written = written && FileReplacement::commit_together(files);
  for (Stream* stream : streams) *stream = Stream{};
  return written;
}

// A stream for writing takes its hidden file with it, and the file keeps
// its old contents.
void drop(Stream& stream) {
  if (!stream.writing) std::fclose(stream.file);
  stream = Stream{};
}

}  // namespace

// A stream left open for writing is dropped, so its file keeps the old
// contents: only close puts new contents in place. A stream kept through
// resets stays in its slot, and its handle keeps naming it.
void reset() {
  std::array<Stream, kStreamSlots> kept;
  for (std::size_t slot = 0; slot < state.streams.size(); ++slot) {
    Stream& stream = state.streams[slot];
    if (stream.file == nullptr) continue;
    if (stream.kept) kept[slot] = std::move(stream);
    else drop(stream);
  }
  state = {};
  state.streams = std::move(kept);
  packs::reset_packs();
}

// Linux has no hidden, system or volume-label entries to add to a search, and
// the program never asks for directories: every mask gives plain files.
bool find_first(const char* pattern, [[maybe_unused]] int attributes, FindBlock& block) {
  if (pattern == nullptr) pattern = "*.*";
  state.snapshot.clear();
  for (FolderEntry& file : plain_files()) {
    // The search block counts its place in 16 bits.
    if (state.snapshot.size() >= static_cast<std::size_t>(INT16_MAX)) break;
    if (dos_names::matches_pattern(pattern, file.dos_name)) state.snapshot.push_back(std::move(file));
  }
  block.next_index = 0;
  return find_next(block);
}

std::string name_for_another_program(const char* name) {
  if (std::string member = packs::name_for_another_program(name); !member.empty()) return member;
  const std::string real = real_path_of(name);
  if (real == name || real.find('/') != std::string::npos) return name;
  // The names a fresh listing gives, as another program's run would.
  const std::string dos_name = dos_names::upper_case(name);
  std::vector<std::string> real_names;
  for (const FolderEntry& file : plain_files()) real_names.push_back(file.real_name);
  const std::vector<std::string> fresh = dos_names::dos_names_for(real_names);
  for (std::size_t i = 0; i < real_names.size(); ++i)
    if (fresh[i] == dos_name) return real_names[i] == real ? std::string(name) : "./" + real;
  return "./" + real;
}

std::string real_path(const char* name) { return real_path_of(name); }

bool find_next(FindBlock& block) {
  if (block.next_index < 0 || static_cast<std::size_t>(block.next_index) >= state.snapshot.size()) return false;
  const std::string& name = state.snapshot[static_cast<std::size_t>(block.next_index)].dos_name;
  const std::size_t length = name.copy(block.name, kDosNameBytes - 1);
  block.name[length] = '\0';
  block.next_index = static_cast<int16_t>(block.next_index + 1);
  return true;
}

Stream* open(const char* name, const char* mode) {
  state.last_open_was_member = false;
  if (name == nullptr || *name == '\0' || mode == nullptr) return nullptr;
  const char direction = mode[0];
  if (direction != 'r' && direction != 'w') return nullptr;
  bool raw = false;
  for (const char* flag = mode + 1; *flag != '\0'; ++flag) {
    if (*flag == 'b')
      raw = true;
    else if (*flag != 't')
      return nullptr;
  }
  Stream* slot = free_slot();
  if (slot == nullptr) return nullptr;
  if (direction == 'r') {
    std::vector<uint8_t> bytes;
    std::string problem;
    switch (packs::read_member(name, bytes, problem)) {
      case packs::Lookup::NotAMember: break;
      case packs::Lookup::Read:
        if (Stream* opened = open_member(*slot, std::move(bytes), !raw)) return handle_for(*opened);
        problem = "out of memory";
        [[fallthrough]];
      case packs::Lookup::Failed:
        state.last_open_was_member = true;
        state.last_open_reason = problem;
        state.last_open_failure = "\"" + std::string(name) + "\": " + problem;
        return nullptr;
    }
  }
  const std::string path = real_path_of(name);
  // Text mode changes nothing on the way out: the program writes its line
  // ends itself, byte for byte.
  errno = 0;
  Stream* opened = direction == 'w' ? open_for_writing(*slot, path) : open_for_reading(*slot, path, !raw);
  if (opened == nullptr) {
    note_open_failure(path, errno);
    return nullptr;
  }
  return handle_for(*opened);
}

const std::string& last_open_failure() { return state.last_open_failure; }
const std::string& last_open_reason() { return state.last_open_reason; }
bool last_open_was_member() { return state.last_open_was_member; }

int read_byte(Stream* handle) {
  Stream* const stream = open_slot(handle);
  if (stream == nullptr || stream->writing || stream->outside_file || stream->past_end_mark) return -1;
  while (true) {
    const int byte = std::getc(stream->file);
    if (byte == EOF || !stream->text) return byte == EOF ? -1 : byte;
    if (byte == kCarriageReturn) continue;
    if (byte == kEndOfFileMark) {
      stream->past_end_mark = true;
      return -1;
    }
    return byte;
  }
}

namespace {

// Closes up the bytes between `begin` and `end` over every carriage return
// and returns the new end. A line has one, so the stretches between them
// are moved whole.
uint8_t* without_carriage_returns(uint8_t* begin, uint8_t* end) {
  auto* to = static_cast<uint8_t*>(std::memchr(begin, kCarriageReturn, static_cast<std::size_t>(end - begin)));
  if (to == nullptr) return end;
  for (uint8_t* from = to + 1; from < end;) {
    auto* next = static_cast<uint8_t*>(std::memchr(from, kCarriageReturn, static_cast<std::size_t>(end - from)));
    if (next == nullptr) next = end;
    const auto stretch = static_cast<std::size_t>(next - from);
    std::memmove(to, from, stretch);
    to += stretch;
    from = next + 1;
  }
  return to;
}

}  // namespace

int read_bytes(Stream* handle, uint8_t* buffer, int count) {
  Stream* const stream = open_slot(handle);
  if (stream == nullptr || stream->writing || stream->outside_file || stream->past_end_mark || count <= 0)
    return 0;
  while (true) {
    const std::size_t got = std::fread(buffer, 1, static_cast<std::size_t>(count), stream->file);
    if (got == 0) return 0;
    if (!stream->text) return static_cast<int>(got);
    uint8_t* end = buffer + got;
    if (auto* mark = static_cast<uint8_t*>(std::memchr(buffer, kEndOfFileMark, got))) {
      end = mark;
      stream->past_end_mark = true;
    }
    end = without_carriage_returns(buffer, end);
    // A chunk of nothing but carriage returns is not the end of the text.
    if (end != buffer || stream->past_end_mark) return static_cast<int>(end - buffer);
  }
}

bool read_line(Stream* stream, char* buffer, int limit) {
  if (buffer == nullptr || limit < 0) return false;
  int stored = 0;
  while (stored < limit) {
    const int byte = read_byte(stream);
    if (byte < 0) break;
    buffer[stored++] = static_cast<char>(byte);
    if (byte == '\n') break;
  }
  if (stored == 0 && limit > 0) return false;
  buffer[stored] = '\0';
  return true;
}

void seek_from_end(Stream* handle, long offset) {
  Stream* const stream = open_slot(handle);
  if (stream == nullptr) return;
  const long length = file_length(handle);
  if (length < 0) return;
  const auto size = static_cast<off_t>(length);
  stream->outside_file = offset < -size || std::fseek(stream->file, offset, SEEK_END) != 0;
  if (stream->text && !stream->outside_file)
    stream->past_end_mark = offset >= text_end(*stream, size) - size;
}

long file_length(Stream* handle) {
  Stream* const stream = open_slot(handle);
  if (stream == nullptr) return -1;
  if (stream->in_memory) return static_cast<long>(stream->member.size());
  std::fflush(stream->file);
  struct stat info {};
  if (::fstat(::fileno(stream->file), &info) != 0) return -1;
  return static_cast<long>(info.st_size);
}

void print(Stream* handle, const char* format, ...) {
  Stream* const stream = open_slot(handle);
  if (stream == nullptr || !stream->writing) return;
  va_list args;
  va_start(args, format);
  if (std::vfprintf(stream->file, format, args) < 0) stream->write_failed = true;
  va_end(args);
}

void keep_through_reset(Stream* handle) {
  if (Stream* const stream = open_slot(handle); stream != nullptr && !stream->writing) stream->kept = true;
}

bool close(Stream* handle) {
  Stream* const stream = open_slot(handle);
  if (stream == nullptr) return false;
  if (stream->writing) return commit_all({stream});
  const bool closed = std::fclose(stream->file) == 0;
  *stream = Stream{};
  return closed;
}

}  // namespace platform::dos

namespace platform::dos {

bool close_together(Stream* first_handle, Stream* second_handle) {
  Stream* const first = open_slot(first_handle);
  Stream* const second = open_slot(second_handle);
  const auto is_write = [](const Stream* s) { return s != nullptr && s->writing; };
  if (!is_write(first) || !is_write(second) || first == second) {
    for (Stream* stream : {first, second})
      if (stream != nullptr && stream->file != nullptr) drop(*stream);
    return false;
  }
  return commit_all({first, second});
}

}  // namespace platform::dos
