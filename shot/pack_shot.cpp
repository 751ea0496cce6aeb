#include "formats/font_name.h"
#include "formats/formats.h"
#include "shot/pack_shot.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pictures/png_file.h"  // kPictureFile, for the index page too
#include "platform/packs/pack.h"
#include "platform/unique_fd.h"
#include "platform/visible_text.h"
#include "sb/art_file.h"
#include "shot/art_member.h"
#include "shot/index_page.h"
#include "shot/picture_names.h"
#include "shot/shot_input.h"
#include "shot/shot_jobs.h"

namespace shot {
namespace {

namespace fs = std::filesystem;
namespace packs = platform::packs;

// A file to look at: its name as the page shows it, and the name
// daskview-shot opens it by (PACK:ADDRESS, or its path in the folder).
struct Source {
  std::string shown;
  std::string opened;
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
    sources.push_back({path.lexically_relative(folder).generic_string(), path.string()});
  }
  if (error) say(folder, "cannot read all of it: " + error.message());
  std::sort(sources.begin(), sources.end(), [](const Source& a, const Source& b) { return a.shown < b.shown; });
  return sources;
}

// OUTDIR and OUTDIR/thumbs, made where missing. OUTDIR is the user's own
// name, followed as any path given on the command line; thumbs is made
// and looked at inside it, and a `thumbs` that is a symbolic link (planted
// to send the miniatures elsewhere) is refused, never followed. False,
// having said why, when they cannot be had.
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
  const std::string thumbs = (output / "thumbs").string();
  if (::mkdirat(folder.get(), "thumbs", 0777) != 0 && errno != EEXIST) {
    say(thumbs, std::string("cannot create it: ") + std::strerror(errno));
    return false;
  }
  struct stat info {};
  if (::fstatat(folder.get(), "thumbs", &info, AT_SYMLINK_NOFOLLOW) != 0) {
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
  for (const packs::Member& member : listing.members) sources.push_back({member.name, path + ":" + member.address});
  return sources;
}

struct ArtFile {
  Source source;
  sauce::Record record;
  bool own_font = false;  // it carries a font of its own, which it is drawn in
};

// Whether the file's format carries its font: ArtWorx and iCE Draw always,
// an XBin when its header's flag says so.
bool carries_font(const std::vector<uint8_t>& bytes, const sauce::Record& record, const std::string& name) {
  constexpr size_t kXBinFlags = 10;
  constexpr uint8_t kXBinFontFlag = 0x02;
  switch (formats::detect_format(bytes, record, name)) {
    case formats::Format::ArtWorx:
    case formats::Format::IceDraw: return true;
    case formats::Format::XBin: return bytes.size() > kXBinFlags && (bytes[kXBinFlags] & kXBinFontFlag) != 0;
    default: return false;
  }
}

// The font a member's picture is drawn in, as the page names it: "" for
// the VGA's own or a font the file carries; the font drawn, and the one
// named in its place where that is not carried.
std::string font_line(const Request& request, const ArtFile& file) {
  if (file.own_font) return "";
  const std::string named = request.font.empty() ? std::string(file.record.present ? file.record.type_name : "")
                                                 : request.font;
  const std::optional<sauce::NamedFont> font =
      request.font.empty() ? sauce::record_font(file.record) : sauce::font_option(request.font);
  if (!font) return "";
  std::string shown = sauce::drawn_font_name(*font);
  if (font->stands_in) {
    std::string asked = named;
    while (!asked.empty() && (asked.back() == ' ' || asked.back() == '\0')) asked.pop_back();
    shown += " (in place of " + asked + ")";
  }
  return shown;
}

// The art among `sources`, read one after the other (a pack's members in
// its order, one pass through it). A file that cannot be read, or that is
// not art, is said.
std::vector<ArtFile> art_of(const std::vector<Source>& sources, bool& failed) {
  std::vector<ArtFile> art;
  for (const Source& source : sources) {
    sb::WholeFile file;
    if (!sb::read_art_file(source.opened.c_str(), file, sb::kMostDecodedBytes)) {
      cannot_read(source.opened.c_str());
      failed = true;
      continue;
    }
    // Each file left out is said, so that none goes missing from the page
    // unseen; leaving one out is no failure.
    if (const std::string why = why_not_art(file.bytes, file.record, source.shown); !why.empty())
      say(source.opened, "left out: " + why);
    else
      art.push_back({source, file.record, carries_font(file.bytes, file.record, source.shown)});
  }
  return art;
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

int pack_shot(const Request& request) {
  bool failed = false;
  std::error_code error;
  const bool is_folder = fs::is_directory(request.input, error);
  const std::optional<FolderId> output_id = folder_id(request.output);
  // Its pictures would lie among the art, and the whole folder would be
  // left out of the drawing as the output's own.
  if (is_folder && output_id && output_id == folder_id(request.input)) {
    say(request.output, "is the folder being drawn itself: name an OUTDIR outside it, or one inside it");
    return 1;
  }
  const std::vector<Source> sources =
      is_folder ? folder_sources(request.input, output_id) : pack_sources(request.input, failed);
  if (sources.empty() && failed) return 1;
  const std::vector<ArtFile> art = art_of(sources, failed);

  const fs::path output(request.output);
  if (!make_output_folders(output)) return 1;
  const std::string program = own_program();
  if (program.empty()) {
    say("/proc/self/exe", "cannot find this program's own file");
    return 1;
  }

  std::vector<std::string> shown;
  for (const ArtFile& file : art) shown.push_back(file.source.shown);
  const std::vector<std::string> names = picture_names(shown);
  // Two pictures a member, side by side: the text, then the miniature.
  std::vector<std::vector<std::string>> jobs;
  for (size_t i = 0; i < art.size(); ++i) {
    std::vector<std::string> text{"--text"};
    if (request.nine_given) text.emplace_back("--nine");
    if (!request.font.empty()) text.insert(text.end(), {"--font", request.font});
    if (request.aspect) text.emplace_back("--aspect");
    text.insert(text.end(), {"--", art[i].source.opened, (output / names[i]).string()});
    jobs.push_back(std::move(text));
    jobs.push_back({"--", art[i].source.opened, (output / "thumbs" / names[i]).string()});
  }
  const std::vector<JobEnd> ends = run_jobs(program, jobs, request.jobs > 0 ? request.jobs : usable_cores());

  std::vector<IndexEntry> entries;
  for (size_t i = 0; i < art.size(); ++i) {
    bool drawn = true;
    for (const JobEnd& end : {ends[2 * i], ends[2 * i + 1]}) {
      // A picture that failed has said why itself; one that could not start
      // or was killed could not.
      if (!end.started) say(art[i].source.opened, "cannot start " + program + " to draw it");
      if (end.signal != 0) say(art[i].source.opened, "its drawing ended by signal " + std::to_string(end.signal));
      drawn = drawn && end.ok();
    }
    if (!drawn) {
      failed = true;
      continue;
    }
    entries.push_back({art[i].source.shown, names[i], "thumbs/" + names[i], art[i].record, font_line(request, art[i])});
  }

  const std::string page = index_page(request.input, entries);
  std::string reason;
  if (!platform::replace_file((output / "index.html").string(), std::vector<uint8_t>(page.begin(), page.end()),
                              platform::kPictureFile, reason)) {
    say((output / "index.html").string(), "cannot write it: " + reason);
    return 1;
  }
  return failed ? 1 : 0;
}

}  // namespace shot
