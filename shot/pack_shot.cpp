#include "formats/font_name.h"
#include "formats/formats.h"
#include "shot/pack_shot.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <ctime>
#include <set>
#include <span>
#include <sstream>
#include <string_view>
#include <thread>
#include <type_traits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pictures/png_file.h"  // kPictureFile, for the index page too
#include "pc/cp437.h"
#include "host/packs/pack.h"
#include "pc/pack_folder.h"
#include "host/utf8.h"
#include "host/unique_fd.h"
#include "host/visible_text.h"
#include "formats/sauce.h"
#include "sb/art_file.h"
#include "shot/art_member.h"
#include "shot/index_page.h"
#include "shot/picture_names.h"
#include "shot/shot_input.h"
#include "shot/progress.h"
#include "shot/shot_jobs.h"
#include "shot/text_shot.h"
#include "shot/xga_shot.h"

namespace shot {
namespace {

namespace fs = std::filesystem;
namespace packs = platform::packs;

// A file to look at: its name as the page shows it, and the name
// daskview-shot opens it by (PACK:ADDRESS, or its path in the folder).
struct Source {
  std::string shown;
  std::string opened;
  std::uint64_t size = 0;
};

bool is_plain_file(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

void say(const std::string& what, const std::string& why) {
  std::fprintf(stderr, "daskview-shot: %s: %s\n", platform::visible_text(what).c_str(),
               platform::visible_text(why).c_str());
}

// A folder by its device and inode: the same folder whatever names lead
// to it (a link, "..", a second mount of it).
struct FolderId {
  dev_t device;
  ino_t inode;
  bool operator==(const FolderId&) const = default;
};

// What `path` names, links followed (the user's own names), when it is a
// folder.
std::optional<FolderId> folder_id(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return std::nullopt;
  return FolderId{info.st_dev, info.st_ino};
}

// The folder's own plain files and those of its folders below, by path. A
// symbolic link, to a file or to a folder, is never followed: a folder of
// art from elsewhere may hold `readme.txt -> ~/.ssh/id_rsa`, whose picture
// would be published with the rest. Each one is said and left out; FIFOs,
// devices and sockets are passed over. The folder `output` is left out
// with all it holds (a previous run's pictures and page, when OUTDIR is
// inside FOLDER).
std::vector<Source> folder_sources(const std::string& folder, std::optional<FolderId> output) {
  std::vector<Source> sources;
  std::error_code error;
  for (fs::recursive_directory_iterator walk(folder, fs::directory_options::skip_permission_denied, error), end;
       !error && walk != end; walk.increment(error)) {
    const fs::path& path = walk->path();
    std::error_code unknown;
    const fs::file_status status = walk->symlink_status(unknown);
    if (fs::is_symlink(status)) {
      say(path.string(), "a symbolic link, left out (only the folder's own files are drawn)");
      continue;
    }
    if (fs::is_directory(status)) {
      struct stat info {};
      if (output && ::lstat(path.c_str(), &info) == 0 && FolderId{info.st_dev, info.st_ino} == *output)
        walk.disable_recursion_pending();
      continue;
    }
    if (!fs::is_regular_file(status)) continue;
    std::error_code unsized;
    const std::uintmax_t size = walk->file_size(unsized);
    sources.push_back({path.lexically_relative(folder).generic_string(), path.string(), unsized ? 0 : size});
  }
  if (error) say(folder, "cannot read all of it: " + error.message());
  std::sort(sources.begin(), sources.end(), [](const Source& a, const Source& b) { return a.shown < b.shown; });
  return sources;
}

// The gallery's folders inside OUTDIR: the thumbnails, and the members'
// own bytes.
constexpr const char* kThumbs = "thumbs";
constexpr const char* kFiles = "files";

// OUTDIR, OUTDIR/thumbs and OUTDIR/files, made where missing. OUTDIR is
// the user's own name, followed as any path given on the command line;
// thumbs and files are made and looked at inside it, and one that is a
// symbolic link (planted to send the pictures elsewhere) is refused,
// never followed. False, having said why, when they cannot be had.
bool make_output_folders(const fs::path& output) {
  if (std::error_code error; fs::create_directories(output, error), error) {
    say(output.string(), "cannot create it: " + error.message());
    return false;
  }
  const platform::UniqueFd folder(::open(output.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() < 0) {
    say(output.string(), std::string("cannot open it: ") + std::strerror(errno));
    return false;
  }
  for (const char* inner : {kThumbs, kFiles}) {
    const std::string thumbs = (output / inner).string();
    if (::mkdirat(folder.get(), inner, 0777) != 0 && errno != EEXIST) {
      say(thumbs, std::string("cannot create it: ") + std::strerror(errno));
      return false;
    }
    struct stat info {};
    if (::fstatat(folder.get(), inner, &info, AT_SYMLINK_NOFOLLOW) != 0) {
      say(thumbs, std::string("cannot create it: ") + std::strerror(errno));
      return false;
    }
    if (S_ISLNK(info.st_mode)) {
      say(thumbs, "a symbolic link, not followed: no picture is drawn");
      return false;
    }
    if (!S_ISDIR(info.st_mode)) {
      say(thumbs, "cannot create it: " + std::make_error_code(std::errc::file_exists).message() + " (not a folder)");
      return false;
    }
  }
  return true;
}

// The pack's members in its order, or nothing, having said why. A damaged
// pack gives the members before the damage and sets `failed`.
std::vector<Source> pack_sources(const std::string& path, bool& failed) {
  std::string reason;
  if (std::error_code error; !fs::exists(path, error)) {
    say(path, "cannot read it: " + (error ? error.message() : std::make_error_code(std::errc::no_such_file_or_directory).message()));
    failed = true;
    return {};
  }
  const std::unique_ptr<packs::Pack> pack = packs::Pack::open_file(path, reason);
  if (!pack) {
    say(path, reason.empty() ? "neither a pack nor a folder" : "cannot read it: " + reason);
    failed = true;
    return {};
  }
  const packs::Listing& listing = pack->listing();
  if (!listing.refused.empty()) {
    say(path, listing.refused);
    failed = true;
    return {};
  }
  if (!listing.damage.empty()) {
    say(path, listing.damage + "; the members before it are drawn");
    failed = true;
  }
  std::vector<Source> sources;
  for (const packs::Member& member : listing.members)
    sources.push_back({member.name, path + ":" + member.address, member.size});
  return sources;
}

// ---- What a worker sends back of a member ------------------------------------------

enum class Outcome : uint8_t { Drawn, LeftOut, Failed };

struct MemberResult {
  Outcome outcome = Outcome::Failed;
  sauce::Record record;
  std::vector<std::string> comments;
  Drawing drawing;
  bool copied = false;
  std::vector<std::string> first_lines;  // a FILE_ID.DIZ's, for the archive's index
};

class Encoder {
 public:
  template <typename T>
  void plain(const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    bytes_.append(reinterpret_cast<const char*>(&value), sizeof value);
  }
  void text(const std::string& value) {
    plain(static_cast<uint32_t>(value.size()));
    bytes_ += value;
  }
  void texts(const std::vector<std::string>& values) {
    plain(static_cast<uint32_t>(values.size()));
    for (const std::string& value : values) text(value);
  }
  std::string take() { return std::move(bytes_); }

 private:
  std::string bytes_;
};

class Decoder {
 public:
  explicit Decoder(std::string_view bytes) : rest_(bytes) {}
  template <typename T>
  void plain(T& value) {
    if (rest_.size() < sizeof value) {
      ok_ = false;
      return;
    }
    std::memcpy(&value, rest_.data(), sizeof value);
    rest_.remove_prefix(sizeof value);
  }
  std::string text() {
    uint32_t size = 0;
    plain(size);
    if (!ok_ || rest_.size() < size) {
      ok_ = false;
      return {};
    }
    std::string value(rest_.substr(0, size));
    rest_.remove_prefix(size);
    return value;
  }
  std::vector<std::string> texts() {
    uint32_t count = 0;
    plain(count);
    std::vector<std::string> values;
    for (uint32_t i = 0; ok_ && i < count; ++i) values.push_back(text());
    return values;
  }
  bool ok() const { return ok_ && rest_.empty(); }

 private:
  std::string_view rest_;
  bool ok_ = true;
};

std::string encoded(const MemberResult& result) {
  Encoder out;
  out.plain(result.outcome);
  out.plain(result.record);
  out.texts(result.comments);
  const Drawing& d = result.drawing;
  for (const int number : {d.cols, d.rows, d.width, d.height, d.cell_dots, d.font_height}) out.plain(number);
  for (const bool flag : {d.own_font, d.ice_colours, result.copied}) out.plain(flag);
  out.text(d.problem);
  out.texts(result.first_lines);
  return out.take();
}

bool decoded(std::string_view bytes, MemberResult& result) {
  Decoder in(bytes);
  in.plain(result.outcome);
  in.plain(result.record);
  result.comments = in.texts();
  Drawing& d = result.drawing;
  for (int* number : {&d.cols, &d.rows, &d.width, &d.height, &d.cell_dots, &d.font_height}) in.plain(*number);
  for (bool* flag : {&d.own_font, &d.ice_colours, &result.copied}) in.plain(*flag);
  d.problem = in.text();
  result.first_lines = in.texts();
  return in.ok();
}

std::string_view base_name(std::string_view path) {
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool is_named(std::string_view path, std::string_view name) {
  const std::string_view base = base_name(path);
  return base.size() == name.size() && strncasecmp(base.data(), name.data(), name.size()) == 0;
}

// Dask View's own colour files, which the browser keeps in the folder it
// shows: settings, never art of the gallery, wherever they lie.
bool is_colour_file(std::string_view path) { return is_named(path, "DASK.PAL") || is_named(path, "DASK.CP"); }

bool is_diz(std::string_view path) { return is_named(path, "FILE_ID.DIZ"); }

// How many of a DIZ's lines the archive's index shows.
constexpr size_t kDizLines = 5;

// The first lines of `bytes`, text of code page 437, as UTF-8.
std::vector<std::string> first_lines(std::span<const uint8_t> bytes) {
  std::vector<std::string> lines(1);
  for (const uint8_t byte : bytes) {
    if (byte == 26) break;
    if (byte == '\r') continue;
    if (byte == '\n') {
      if (lines.size() == kDizLines) break;
      lines.emplace_back();
      continue;
    }
    if (byte < 0x80)
      lines.back() += static_cast<char>(byte);
    else
      platform::utf8::append(lines.back(), platform::cp437::to_unicode(byte));
  }
  while (!lines.empty() && lines.back().find_first_not_of(' ') == std::string::npos) lines.pop_back();
  return lines;
}

// The record's comment lines, as UTF-8.
std::vector<std::string> comments_of(const std::vector<uint8_t>& bytes, const sauce::Record& record) {
  if (!record.present || bytes.size() < sauce::kRecordBytes) return {};
  const size_t before = bytes.size() - sauce::kRecordBytes;
  const size_t block = std::min(before, static_cast<size_t>(sauce::comment_block_bytes(record)));
  auto comments = std::make_unique<sauce::Comments>();
  sauce::parse_comments(std::span(bytes).subspan(before - block, block), record, *comments);
  std::vector<std::string> lines;
  for (int i = 0; i < comments->lines; ++i)
    lines.push_back(sauce_field_text(comments->line[i], sauce::record_code_page(record)));
  return lines;
}

// A member's work in a worker: read, told art or not, drawn with its
// thumbnail, its bytes copied.
// The font a member's picture is drawn in, as the page names it: "" for
// the VGA's own or a font the file carries; the font drawn, and the one
// named in its place where that is not carried.
std::string font_line(const Request& request, const sauce::Record& record, bool own_font) {
  if (own_font) return "";
  const std::string named = request.font.empty() ? std::string(record.present ? record.type_name : "") : request.font;
  const std::optional<sauce::NamedFont> font =
      request.font.empty() ? sauce::record_font(record) : sauce::font_option(request.font);
  if (!font) return "";
  std::string shown = sauce::drawn_font_name(*font);
  if (font->stands_in) {
    std::string asked = named;
    while (!asked.empty() && (asked.back() == ' ' || asked.back() == '\0')) asked.pop_back();
    shown += " (in place of " + asked + ")";
  }
  return shown;
}

MemberResult draw_member(const Request& request, const Source& source, const fs::path& output,
                         const std::string& name) {
  MemberResult result;
  sb::WholeFile file;
  if (!sb::read_art_file(source.opened.c_str(), file, sb::kMostDecodedBytes)) {
    cannot_read(source.opened.c_str());
    return result;
  }
  // Each file left out is said, so that none goes missing from the page
  // unseen; leaving one out is no failure.
  if (const std::string why = why_not_art(file.bytes, file.record, source.shown); !why.empty()) {
    say(source.opened, "left out: " + why);
    result.outcome = Outcome::LeftOut;
    return result;
  }
  result.record = file.record;
  result.comments = comments_of(file.bytes, file.record);
  if (is_diz(source.shown)) result.first_lines = first_lines(sb::art_bytes(file));
  // A file longer than the drawing reads is drawn from its start and not
  // copied: the page says its size, and the link would give a part.
  if (file.whole) {
    std::string reason;
    const std::string copy = (output / kFiles / name.substr(0, name.size() - 4)).string();
    result.copied = platform::replace_file(copy, file.bytes, platform::kPictureFile, reason);
    if (!result.copied) say(copy, "cannot write it: " + reason);
  }
  file = {};
  Request one;
  one.action = Request::Action::Text;
  one.input = source.opened;
  one.output = (output / name).string();
  one.cell_width = request.cell_width;
  one.nine_given = request.nine_given;
  one.font = request.font;
  one.aspect = request.aspect;
  const std::string thumbnail = (output / kThumbs / name).string();
  if (!request.xga_thumbnails) result.drawing.thumbnail = thumbnail;
  result.outcome = text_shot(one, &result.drawing) == 0 ? Outcome::Drawn : Outcome::Failed;
  if (result.outcome == Outcome::Drawn && request.xga_thumbnails && xga_shot(source.opened.c_str(), thumbnail.c_str()) != 0)
    result.outcome = Outcome::Failed;
  return result;
}

// ---- What a gallery's folder holds from its last run ---------------------------------

// The gallery keeps in its folder a list of the files it wrote there,
// kManifest: a run removes the files of the last run's list that it did
// not write again (a member gone from the pack), and nothing else, so a
// file the user put in the folder stays. It holds the pack's facts too,
// which --index reads.
constexpr const char* kManifest = ".daskview-shot";
constexpr const char* kManifestHead = "daskview-shot gallery 1";

struct Manifest {
  std::string made_of;  // the pack's stamp and the options it was drawn with
  PackRow row;
  std::vector<std::string> files;
};

// `text` on one line: visible_text writes out a line feed.
std::string one_line(const std::string& text) { return platform::visible_text(text); }

std::string manifest_text(const Manifest& manifest) {
  std::string text = std::string(kManifestHead) + "\n";
  text += "made-of " + manifest.made_of + "\n";
  text += "name " + one_line(manifest.row.facts.name) + "\n";
  text += "files " + std::to_string(manifest.row.facts.files) + "\n";
  text += "bytes " + std::to_string(manifest.row.facts.bytes) + "\n";
  text += "date " + one_line(manifest.row.facts.date) + "\n";
  text += "members " + std::to_string(manifest.row.members) + "\n";
  for (const std::string& line : manifest.row.diz_lines) text += "diz " + one_line(line) + "\n";
  for (const std::string& thumbnail : manifest.row.thumbnails) text += "thumb " + one_line(thumbnail) + "\n";
  for (const std::string& file : manifest.files) text += "file " + one_line(file) + "\n";
  return text;
}

uint64_t number_of(const std::string& text) {
  uint64_t number = 0;
  std::from_chars(text.data(), text.data() + text.size(), number);
  return number;
}

// The manifest in `folder`, when there is one of this program's.
std::optional<Manifest> read_manifest(const fs::path& folder) {
  const platform::UniqueFd fd(::open((folder / kManifest).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (fd.get() < 0) return std::nullopt;
  std::string bytes;
  char block[65536];
  for (ssize_t got; (got = ::read(fd.get(), block, sizeof block)) > 0;) bytes.append(block, static_cast<size_t>(got));
  Manifest manifest;
  std::istringstream lines(bytes);
  std::string line;
  if (!std::getline(lines, line) || line != kManifestHead) return std::nullopt;
  while (std::getline(lines, line)) {
    const size_t space = line.find(' ');
    const std::string key = line.substr(0, space), value = space == std::string::npos ? "" : line.substr(space + 1);
    if (key == "made-of") manifest.made_of = value;
    if (key == "name") manifest.row.facts.name = value;
    if (key == "files") manifest.row.facts.files = number_of(value);
    if (key == "bytes") manifest.row.facts.bytes = number_of(value);
    if (key == "date") manifest.row.facts.date = value;
    if (key == "members") manifest.row.members = number_of(value);
    if (key == "diz") manifest.row.diz_lines.push_back(value);
    if (key == "thumb") manifest.row.thumbnails.push_back(value);
    if (key == "file") manifest.files.push_back(value);
  }
  return manifest;
}

// Whether `path` is a name this program gives a file of a gallery, inside
// its folder: NAME.png, NAME.png.html, index.html, thumbs/NAME.png,
// files/NAME, and an archive's by-date.html and the list itself. A list
// edited to name "../x", "/etc/x" or the user's notes.txt names nothing
// here.
bool is_gallery_name(const std::string& path) {
  if (path.empty() || path.starts_with('/') || path.find('\\') != std::string::npos) return false;
  for (const std::string_view part : {"..", "."})
    for (size_t at = 0; (at = path.find(part, at)) != std::string::npos; ++at) {
      const bool starts = at == 0 || path[at - 1] == '/';
      const bool ends = at + part.size() == path.size() || path[at + part.size()] == '/';
      if (starts && ends) return false;
    }
  const size_t slash = path.find('/');
  if (slash == std::string::npos)
    return path == "index.html" || path == "by-date.html" || path == kManifest || path.ends_with(".png") ||
           path.ends_with(".png.html");
  const std::string folder = path.substr(0, slash), name = path.substr(slash + 1);
  if (name.empty() || name.find('/') != std::string::npos) return false;
  return (folder == kThumbs && name.ends_with(".png")) || folder == kFiles;
}

// Removes from `output` the files that `old` lists and `now` does not.
void remove_stale(const fs::path& output, const std::vector<std::string>& old, const std::vector<std::string>& now) {
  const std::set<std::string> kept(now.begin(), now.end());
  for (const std::string& file : old) {
    if (kept.contains(file) || !is_gallery_name(file)) continue;
    const fs::path path = output / file;
    struct stat info {};
    // Only a file (or a link the gallery's name has become): a folder put
    // there stays.
    if (::lstat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) continue;
    if (::unlink(path.c_str()) != 0) say(path.string(), std::string("cannot remove it: ") + std::strerror(errno));
  }
}

// What a pack's gallery was made from: its file's size and time, and the
// options that change its pictures.
std::string made_of(const std::string& input, const Request& request) {
  struct stat info {};
  ::stat(input.c_str(), &info);
  return std::to_string(info.st_size) + " " + std::to_string(info.st_mtim.tv_sec) + "." +
         std::to_string(info.st_mtim.tv_nsec) + (request.nine_given ? " nine" : " eight-or-record") +
         (request.xga_thumbnails ? " xga" : " top") + (request.aspect ? " aspect" : "") +
         (request.font.empty() ? "" : " font " + platform::visible_text(request.font));
}

std::string date_of(const struct stat& info) {
  std::tm parts{};
  const time_t seconds = info.st_mtim.tv_sec;
  if (::gmtime_r(&seconds, &parts) == nullptr) return {};
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &parts);
  return text;
}

// The name a page shows for the pack or folder `input`: its own name,
// never the path that leads to it on this machine.
std::string shown_name(const std::string& input) {
  std::error_code error;
  fs::path path = fs::path(input).lexically_normal();
  if (path.filename().empty()) path = path.parent_path();
  if (path.filename().empty() || path.filename() == "." || path.filename() == "..") path = fs::canonical(input, error);
  const std::string name = path.filename().string();
  return name.empty() || name == "/" ? "root" : name;  // the whole disk has no name of its own
}

// The gallery of one pack (or folder of art) in `output`. `row` gets what
// the archive's index shows of it. The exit status as pack_shot's.
// `packs` are the files of a folder that are drawn as galleries of their
// own (an archive's packs), and left out of the folder's.
int draw_gallery(const Request& request, const std::string& input, const fs::path& output, PackRow& row,
                 const std::set<std::string>& packs = {}) {
  bool failed = false;
  std::error_code error;
  const bool is_folder = fs::is_directory(input, error);
  const std::optional<FolderId> output_id = folder_id(output.string());
  // Its pictures would lie among the art, and the whole folder would be
  // left out of the drawing as the output's own.
  if (is_folder && output_id && output_id == folder_id(input)) {
    say(output.string(), "is the folder being drawn itself: name an OUTDIR outside it, or one inside it");
    return 1;
  }
  const std::optional<Manifest> old = read_manifest(output);
  // A pack whose gallery was drawn after the pack last changed, with the
  // same options, is left as it is: what it shows is what it would show.
  // A folder has no one time to tell that by and is always drawn again.
  const std::string made = is_folder ? std::string() : made_of(input, request);
  if (!is_folder && old && !request.redo && old->made_of == made) {
    struct stat pack {}, gallery {};
    if (::stat(input.c_str(), &pack) == 0 && ::stat((output / kManifest).c_str(), &gallery) == 0 &&
        (gallery.st_mtim.tv_sec > pack.st_mtim.tv_sec ||
         (gallery.st_mtim.tv_sec == pack.st_mtim.tv_sec && gallery.st_mtim.tv_nsec > pack.st_mtim.tv_nsec))) {
      progress().say("daskview-shot: " + platform::visible_text(input) +
                     ": unchanged since its gallery was drawn, skipped (--redo draws it again)\n");
      progress().pack_skipped();
      row = old->row;
      return 0;
    }
  }

  std::vector<Source> sources = is_folder ? folder_sources(input, output_id) : pack_sources(input, failed);
  if (sources.empty() && failed) return 1;
  std::erase_if(sources, [&](const Source& source) {
    return is_colour_file(source.shown) || (is_folder && packs.contains(source.shown));
  });
  const size_t listed = sources.size();
  if (is_folder && !packs.empty() && sources.empty()) {  // an archive of packs alone
    progress().pack_not_there();
    return 0;
  }
  if (!make_output_folders(output)) return 1;
  row.facts.name = shown_name(input);  // a gallery is being drawn here

  std::vector<std::string> shown;
  for (const Source& source : sources) shown.push_back(source.shown);
  const std::vector<std::string> names = picture_names(shown);

  // Each worker lists the pack once, and draws its members from that one
  // listing; the results come back here in any order and are put in the
  // pack's.
  std::vector<std::optional<MemberResult>> results(sources.size());
  std::unique_ptr<packs::KeptPack> kept;
  const auto begin = [&] {
    if (is_folder) return;
    std::string reason;
    if (std::unique_ptr<packs::Pack> pack = packs::Pack::open_file(input, reason))
      kept = std::make_unique<packs::KeptPack>(std::move(pack));
  };
  const auto work = [&](size_t i) { return encoded(draw_member(request, sources[i], output, names[i])); };
  const auto done = [&](size_t i, std::string bytes) {
    MemberResult result;
    if (decoded(bytes, result)) results[i] = std::move(result);
    progress().member_done(results[i] && results[i]->outcome == Outcome::Drawn);
  };
  const auto said = [](std::string_view lines) { progress().say(lines); };
  progress().start_pack(sources.size());
  const int workers = request.jobs > 0 ? request.jobs : usable_cores();
  const WorkerEnds ends = run_workers(sources.size(), workers, begin, work, done, said);

  PackFacts facts;
  facts.name = shown_name(input);
  facts.files = listed;
  if (struct stat info {}; ::stat(input.c_str(), &info) == 0) {
    facts.date = date_of(info);
    facts.bytes = is_folder ? 0 : static_cast<uint64_t>(info.st_size);
  }
  if (is_folder)
    for (const Source& source : sources) facts.bytes += source.size;

  std::vector<MemberEntry> entries;
  std::vector<std::string> written{kManifest};
  int diz = -1;
  std::vector<std::string> diz_lines;
  for (size_t i = 0; i < sources.size(); ++i) {
    if (!ends.finished[i] || !results[i]) {
      // A worker that was killed could not say why itself.
      say(sources[i].opened, ends.ended_by[i] != 0 ? "its drawing ended by signal " + std::to_string(ends.ended_by[i])
                                                  : "its drawing ended before it was done");
      failed = true;
      continue;
    }
    MemberResult& result = *results[i];
    if (result.outcome == Outcome::LeftOut) continue;
    const std::string stem = names[i].substr(0, names[i].size() - 4);
    if (result.copied) written.push_back(std::string(kFiles) + "/" + stem);
    if (result.outcome == Outcome::Failed) {
      // What a member that failed half-way wrote is the gallery's too, to
      // be cleaned by the next run.
      for (const std::string& file : {names[i], std::string(kThumbs) + "/" + names[i]})
        if (struct stat info {}; ::lstat((output / file).c_str(), &info) == 0 && S_ISREG(info.st_mode))
          written.push_back(file);
      failed = true;
      continue;
    }
    MemberEntry entry;
    entry.member = sources[i].shown;
    entry.picture = names[i];
    entry.thumbnail = std::string(kThumbs) + "/" + names[i];
    entry.page = names[i] + ".html";
    entry.copy = result.copied ? std::string(kFiles) + "/" + stem : "";
    entry.size = sources[i].size;
    entry.record = result.record;
    entry.comments = std::move(result.comments);
    entry.font = font_line(request, entry.record, result.drawing.own_font);
    entry.drawing = std::move(result.drawing);
    // The first DIZ at the pack's top heads the page; one deeper in the
    // pack, when there is none at the top.
    if (is_diz(entry.member) && (diz < 0 || (entries[static_cast<size_t>(diz)].member.find('/') != std::string::npos &&
                                             entry.member.find('/') == std::string::npos))) {
      diz = static_cast<int>(entries.size());
      diz_lines = result.first_lines;
    }
    for (const std::string& file : {entry.picture, entry.thumbnail, entry.page}) written.push_back(file);
    entries.push_back(std::move(entry));
  }

  // The pages, written by as many threads as there were workers: they
  // touch none of the units' state, only the entries and their own files.
  // Once they are joined this process is one thread again, as the next
  // pack's workers are forked from it.
  written.push_back("index.html");
  std::vector<std::string> unwritten(entries.size() + 1);
  std::atomic<size_t> next_page = 0;
  const auto write_pages = [&] {
    for (size_t i; (i = next_page++) <= entries.size();) {
      const bool is_index = i == entries.size();
      const std::string file = is_index ? "index.html" : entries[i].page;
      const std::string page = is_index ? pack_page(facts, entries, diz) : member_page(facts, entries, i);
      std::string reason;
      if (!platform::replace_file((output / file).string(), std::vector<uint8_t>(page.begin(), page.end()),
                                  platform::kPictureFile, reason))
        unwritten[i] = (output / file).string() + "\n" + reason;
    }
  };
  {
    std::vector<std::jthread> writers;
    for (int i = 1; i < std::min<int>(workers, static_cast<int>(entries.size() / 64) + 1); ++i)
      writers.emplace_back(write_pages);
    write_pages();
  }
  for (const std::string& failure : unwritten) {
    if (failure.empty()) continue;
    const size_t line = failure.find('\n');
    say(failure.substr(0, line), "cannot write it: " + failure.substr(line + 1));
    return 1;
  }

  row.facts = facts;
  row.members = entries.size();
  row.diz_lines = diz_lines;
  for (size_t i = 0; i < entries.size() && row.thumbnails.size() < 4; ++i)
    if (static_cast<int>(i) != diz) row.thumbnails.push_back(entries[i].thumbnail);
  Manifest manifest{made, row, written};
  if (old) remove_stale(output, old->files, written);
  // The manifest goes last, so that its time tells a gallery drawn whole;
  // a run that failed leaves no stamp to be skipped by.
  if (failed) manifest.made_of = "failed";
  const std::string text = manifest_text(manifest);
  std::string reason;
  if (!platform::replace_file((output / kManifest).string(), std::vector<uint8_t>(text.begin(), text.end()),
                              platform::kPictureFile, reason)) {
    say((output / kManifest).string(), "cannot write it: " + reason);
    return 1;
  }
  progress().pack_done();
  return failed ? 1 : 0;
}
}  // namespace

bool is_whole_pack_request(const Request& request) {
  if (request.action != Request::Action::Text) return false;
  if (request.output.ends_with('/')) return true;
  // OUTPUT.png is a picture, whatever INPUT is: a folder given by mistake
  // is said to be one, a pack is drawn as the file it is.
  if (request.output.size() >= 4 && strcasecmp(request.output.c_str() + request.output.size() - 4, ".png") == 0)
    return false;
  std::error_code error;
  if (fs::is_directory(request.input, error)) return true;
  if (!is_plain_file(request.input)) return false;
  // A pack that holds nothing is no pack here: libarchive takes a file of
  // zeros (a black BIN) for an empty tar.
  std::string reason;
  const std::unique_ptr<packs::Pack> pack = packs::Pack::open_file(request.input, reason);
  if (!pack) return !reason.empty();
  const packs::Listing& listing = pack->listing();
  return !listing.members.empty() || !listing.damage.empty() || !listing.refused.empty();
}

namespace {

// ---- An archive: a folder of packs ---------------------------------------------------

constexpr const char* kArchiveHead = "daskview-shot archive 1";
// The gallery of an archive's files that are in no pack.
constexpr const char* kLooseFolder = "loose-files";

// Whether `path` is a pack that holds something (libarchive takes a file
// of zeros, a black BIN, for an empty tar).
bool is_pack_file(const std::string& path) {
  if (!is_plain_file(path)) return false;
  std::string reason;
  const std::unique_ptr<packs::Pack> pack = packs::Pack::open_file(path, reason);
  if (!pack) return !reason.empty();
  const packs::Listing& listing = pack->listing();
  return !listing.members.empty() || !listing.damage.empty() || !listing.refused.empty();
}

// The packs among the folder's own files (not those of its folders below,
// which are drawn with the loose files and left out as packs there), by
// name.
std::vector<std::string> packs_in(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (fs::directory_iterator walk(folder, error), end; !error && walk != end; walk.increment(error)) {
    std::error_code unknown;
    if (!walk->is_regular_file(unknown) || walk->is_symlink(unknown)) continue;
    if (is_pack_file(walk->path().string())) names.push_back(walk->path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The gallery folders below `output`, by their folder's name: those that
// hold a gallery's manifest. Links are not followed.
std::vector<std::pair<std::string, Manifest>> galleries_in(const fs::path& output) {
  std::vector<std::pair<std::string, Manifest>> galleries;
  std::error_code error;
  for (fs::directory_iterator walk(output, error), end; !error && walk != end; walk.increment(error)) {
    std::error_code unknown;
    if (walk->is_symlink(unknown) || !walk->is_directory(unknown)) continue;
    if (std::optional<Manifest> manifest = read_manifest(walk->path()))
      galleries.emplace_back(walk->path().filename().string(), std::move(*manifest));
  }
  std::sort(galleries.begin(), galleries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return galleries;
}

// The archive's index of the galleries in `output`, and its own manifest
// of the files it wrote and the folders it indexed.
int write_archive_index(const fs::path& output) {
  std::vector<PackRow> rows;
  std::string manifest = std::string(kArchiveHead) + "\nfile index.html\nfile by-date.html\n";
  for (auto& [folder, gallery] : galleries_in(output)) {
    gallery.row.folder = folder;
    rows.push_back(gallery.row);
    manifest += "folder " + folder + "\n";
  }
  for (const auto& [file, order] : {std::pair{"index.html", PackOrder::ByName}, std::pair{"by-date.html", PackOrder::ByDate}}) {
    const std::string page = archive_page(rows, order);
    std::string reason;
    if (!platform::replace_file((output / file).string(), std::vector<uint8_t>(page.begin(), page.end()),
                                platform::kPictureFile, reason)) {
      say((output / file).string(), "cannot write it: " + reason);
      return 1;
    }
  }
  std::string reason;
  if (!platform::replace_file((output / kManifest).string(), std::vector<uint8_t>(manifest.begin(), manifest.end()),
                              platform::kPictureFile, reason)) {
    say((output / kManifest).string(), "cannot write it: " + reason);
    return 1;
  }
  return 0;
}

// The folders the archive's last index named.
std::vector<std::string> archive_folders(const fs::path& output) {
  std::ifstream in(output / kManifest);
  std::string line;
  std::vector<std::string> folders;
  if (!std::getline(in, line) || line != kArchiveHead) return folders;
  while (std::getline(in, line))
    if (line.starts_with("folder ")) folders.push_back(line.substr(7));
  return folders;
}

// A pack's gallery that the archive no longer holds: the files its
// manifest lists, then its folders, when nothing else is left in them.
void remove_gallery(const fs::path& folder) {
  const std::optional<Manifest> manifest = read_manifest(folder);
  if (!manifest) return;
  remove_stale(folder, manifest->files, {});
  for (const char* inner : {kThumbs, kFiles}) ::rmdir((folder / inner).c_str());
  ::unlink((folder / kManifest).c_str());
  ::rmdir(folder.c_str());
}

// An archive's index and its packs' galleries that a pack's gallery takes
// the place of in `output`: the gallery's own files, as their lists say.
void remove_archive(const fs::path& output) {
  std::ifstream in(output / kManifest);
  if (std::string head; !std::getline(in, head) || head != kArchiveHead) return;
  for (const std::string& folder : archive_folders(output))
    if (!folder.empty() && folder.front() != '.' && folder.find('/') == std::string::npos) remove_gallery(output / folder);
  ::unlink((output / "by-date.html").c_str());
  ::unlink((output / kManifest).c_str());
}

int archive_shot(const Request& request, const std::vector<std::string>& packs) {
  const fs::path output(request.output);
  if (std::error_code error; fs::create_directories(output, error), error) {
    say(output.string(), "cannot create it: " + error.message());
    return 1;
  }
  // A pack's gallery drawn here before gives way to the archive's.
  if (const std::optional<Manifest> gallery = read_manifest(output)) {
    remove_stale(output, gallery->files, {"index.html"});
    for (const char* inner : {kThumbs, kFiles}) ::rmdir((output / inner).c_str());
  }
  // Each pack's folder is named from its file's name as the pictures are
  // (picture_names.h), and so is the folder of the loose files.
  std::vector<std::string> wanted = packs;
  wanted.emplace_back(kLooseFolder);
  std::vector<std::string> folders = picture_names(wanted);
  for (std::string& folder : folders) folder.resize(folder.size() - 4);
  progress().start_packs(packs.size() + 1);
  int status = 0;
  std::set<std::string> drawn;
  for (size_t i = 0; i < packs.size(); ++i) {
    PackRow row;
    if (draw_gallery(request, (fs::path(request.input) / packs[i]).string(), output / folders[i], row) != 0) status = 1;
    drawn.insert(folders[i]);
  }
  PackRow row;
  const std::set<std::string> pack_names(packs.begin(), packs.end());
  if (draw_gallery(request, request.input, output / folders.back(), row, pack_names) != 0) status = 1;
  // An archive of packs alone has no gallery of loose files (a last run's
  // goes, as a pack's that is gone does).
  if (!row.facts.name.empty()) drawn.insert(folders.back());
  for (const std::string& folder : archive_folders(output))
    // A folder's name as picture_names makes it: no '/', no leading '.'.
    if (!drawn.contains(folder) && !folder.empty() && folder.front() != '.' && folder.find('/') == std::string::npos)
      remove_gallery(output / folder);
  if (write_archive_index(output) != 0) status = 1;
  return status;
}

}  // namespace

int pack_shot(const Request& request) {
  std::error_code error;
  int status = 0;
  if (const std::vector<std::string> packs = fs::is_directory(request.input, error) ? packs_in(request.input)
                                                                                   : std::vector<std::string>{};
      !packs.empty()) {
    status = archive_shot(request, packs);
  } else {
    // An archive's index drawn here before gives way to the pack's gallery.
    remove_archive(fs::path(request.output));
    PackRow row;
    status = draw_gallery(request, request.input, fs::path(request.output), row);
  }
  progress().finish();
  return status;
}

int index_shot(const Request& request) {
  const fs::path output(request.output);
  if (std::error_code error; !fs::is_directory(output, error)) {
    say(output.string(), "cannot index it: " + (error ? error.message() : std::string("not a folder")));
    return 1;
  }
  // Its index.html is a pack's page, which the archive's would replace.
  if (read_manifest(output)) {
    say(output.string(), "cannot index it: it holds a pack's gallery itself (index the folder it is in)");
    return 1;
  }
  return write_archive_index(output);
}
}  // namespace shot
