// Turns the text screens drawn in shell/screens/*.screen into the 4000-byte
// text screen images the program carries, as a C++ source file.
//
//   screen_compiler OUTPUT.cpp NAME=FILE.screen [NAME=FILE.screen ...]
//
// A .screen file holds three sections, each opened by a line with its name:
//
//   glyphs    25 rows of 80 code page 437 glyphs written as UTF-8,
//             each row framed by "|" so that trailing blanks survive editors
//   colours   25 rows of 80 colour keys, framed the same way, one key per cell
//   legend    one line per key: "KEY FG on BG", foreground 0-15, background
//             0-7, optionally followed by "# what it is"
//
// Lines starting with "#" and empty lines between rows are comments. Any
// fault (a row too short or too long, a missing row, a glyph the PC cannot
// show, a key without a legend entry) stops the build with the file and line.

#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "pc/cp437.h"
#include "host/utf8.h"

namespace {

constexpr int kCols = 80;
constexpr int kRows = 25;
constexpr int kImageBytes = kCols * kRows * 2;

using Image = std::array<uint8_t, kImageBytes>;

struct Fault {
  std::string message;
};

// "x" for a printable ASCII character, else U+XXXX.
std::string code_point_name(char32_t cp) {
  if (cp > 0x20 && cp < 0x7F) return "\"" + std::string(1, static_cast<char>(cp)) + "\"";
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(cp));
  return buffer;
}

class ScreenReader {
 public:
  explicit ScreenReader(std::string path) : path_(std::move(path)) {}

  Image read() {
    std::ifstream in(path_, std::ios::binary);
    if (!in) fail_file("cannot be opened");
    std::string line;
    while (std::getline(in, line)) {
      ++line_number_;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      take_line(line);
    }
    finish_section();
    if (section_ != Section::Legend) fail_file("ends before its legend section");
    return assemble();
  }

 private:
  enum class Section { None, Glyphs, Colours, Legend };

  struct Row {
    std::u32string cells;
    int line_number;
  };

  [[noreturn]] void fail_at(int line_number, const std::string& message) const {
    throw Fault{path_ + ":" + std::to_string(line_number) + ": " + message};
  }
  // At the line being read.
  [[noreturn]] void fail(const std::string& message) const { fail_at(line_number_, message); }
  [[noreturn]] void fail_file(const std::string& message) const {
    throw Fault{path_ + ": " + message};
  }

  void take_line(const std::string& line) {
    if (line.empty() || line[0] == '#') return;
    if (line == "glyphs" || line == "colours" || line == "legend") {
      open_section(line);
      return;
    }
    switch (section_) {
      case Section::None:
        fail("expected the \"glyphs\" section first, found \"" + line + "\"");
      case Section::Glyphs:
        take_row(line, glyph_rows_, "glyph");
        break;
      case Section::Colours:
        take_row(line, colour_rows_, "colour");
        break;
      case Section::Legend:
        take_legend(line);
        break;
    }
  }

  void open_section(const std::string& name) {
    const Section next = name == "glyphs"    ? Section::Glyphs
                         : name == "colours" ? Section::Colours
                                             : Section::Legend;
    if (static_cast<int>(next) != static_cast<int>(section_) + 1)
      fail("section \"" + name + "\" out of order: the sections are glyphs, colours, legend");
    finish_section();
    section_ = next;
  }

  // A section of rows is checked for its row count when the next one opens.
  void finish_section() {
    const auto check = [&](const std::vector<Row>& rows, const char* what) {
      if (static_cast<int>(rows.size()) != kRows)
        fail_file("has " + std::to_string(rows.size()) + " " + what + " rows, expected " +
                  std::to_string(kRows));
    };
    if (section_ == Section::Glyphs) check(glyph_rows_, "glyph");
    if (section_ == Section::Colours) check(colour_rows_, "colour");
  }

  void take_row(const std::string& line, std::vector<Row>& rows, const char* what) {
    const auto decoded = platform::utf8::decode(line);
    if (!decoded) fail("not valid UTF-8");
    const std::u32string& text = *decoded;
    if (text.size() < 2 || text.front() != U'|' || text.back() != U'|')
      fail(std::string(what) + " row must start and end with \"|\"");
    if (static_cast<int>(rows.size()) == kRows)
      fail("one " + std::string(what) + " row too many, expected " + std::to_string(kRows));
    std::u32string cells = text.substr(1, text.size() - 2);
    if (static_cast<int>(cells.size()) != kCols)
      fail(std::string(what) + " row " + std::to_string(rows.size() + 1) + " has " +
           std::to_string(cells.size()) + " cells, expected " + std::to_string(kCols));
    rows.push_back({std::move(cells), line_number_});
  }

  void take_legend(const std::string& line) {
    std::string entry = line.substr(0, line.find('#'));
    std::istringstream fields(entry);
    std::string key, on, rest;
    int fg = -1, bg = -1;
    if (!(fields >> key >> fg >> on >> bg) || on != "on" || (fields >> rest))
      fail("legend line must read \"KEY FG on BG\", found \"" + line + "\"");
    if (key.size() != 1 || !std::isgraph(static_cast<unsigned char>(key[0])) || key[0] == '|')
      fail("colour key \"" + key + "\" must be one printable ASCII character other than \"|\"");
    if (fg < 0 || fg > 15) fail("foreground " + std::to_string(fg) + " is not a colour 0-15");
    if (bg < 0 || bg > 7) fail("background " + std::to_string(bg) + " is not a colour 0-7");
    if (!legend_.emplace(static_cast<char32_t>(key[0]), static_cast<uint8_t>(fg | bg << 4)).second)
      fail("colour key \"" + key + "\" defined twice");
  }

  Image assemble() const {
    Image image{};
    for (int row0 = 0; row0 < kRows; ++row0) {
      const Row& glyphs = glyph_rows_[row0];
      const Row& colours = colour_rows_[row0];
      for (int col0 = 0; col0 < kCols; ++col0) {
        const std::string where =
            "row " + std::to_string(row0 + 1) + " column " + std::to_string(col0 + 1) + ": ";
        const char32_t glyph = glyphs.cells[col0];
        const int code = platform::cp437::from_unicode(glyph);
        if (code < 0)
          fail_at(glyphs.line_number,
                  where + "glyph " + code_point_name(glyph) + " is not in code page 437");
        const char32_t key = colours.cells[col0];
        const auto colour = legend_.find(key);
        if (colour == legend_.end())
          fail_at(colours.line_number,
                  where + "colour key " + code_point_name(key) + " is not in the legend");
        const int offset = (row0 * kCols + col0) * 2;
        image[offset] = static_cast<uint8_t>(code);
        image[offset + 1] = colour->second;
      }
    }
    return image;
  }

  std::string path_;
  int line_number_ = 0;
  Section section_ = Section::None;
  std::vector<Row> glyph_rows_;
  std::vector<Row> colour_rows_;
  std::map<char32_t, uint8_t> legend_;
};

bool is_identifier(std::string_view name) {
  if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

std::string source_text(const std::vector<std::pair<std::string, Image>>& images,
                        const std::vector<std::string>& paths) {
  std::ostringstream out;
  out << "// Generated by screen_compiler from";
  for (const std::string& path : paths) out << ' ' << path.substr(path.find_last_of('/') + 1);
  out << ".\n// Edit those files, not this one.\n\n";
  out << "#include \"shell/screens/screens.h\"\n\nnamespace shell {\n";
  for (const auto& [name, image] : images) {
    out << "\nconst uint8_t " << name << '[' << kImageBytes << "] = {\n";
    for (int row0 = 0; row0 < kRows; ++row0) {
      out << "    // row " << row0 + 1 << '\n';
      for (int i = 0; i < kCols * 2; ++i) {
        char byte[8];
        std::snprintf(byte, sizeof byte, "0x%02X,", image[row0 * kCols * 2 + i]);
        out << (i % 16 == 0 ? "    " : " ") << byte << (i % 16 == 15 ? "\n" : "");
      }
    }
    out << "};\n";
  }
  out << "\n}  // namespace shell\n";
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s OUTPUT.cpp NAME=FILE.screen [NAME=FILE.screen ...]\n", argv[0]);
    return 2;
  }
  std::vector<std::pair<std::string, Image>> images;
  std::vector<std::string> paths;
  try {
    for (int i = 2; i < argc; ++i) {
      const std::string_view argument = argv[i];
      const auto equals = argument.find('=');
      const std::string name(argument.substr(0, equals));
      if (equals == std::string_view::npos || !is_identifier(name))
        throw Fault{"\"" + std::string(argument) + "\" is not NAME=FILE with NAME an identifier"};
      const std::string path(argument.substr(equals + 1));
      images.emplace_back(name, ScreenReader(path).read());
      paths.push_back(path);
    }
  } catch (const Fault& fault) {
    std::fprintf(stderr, "screen_compiler: %s\n", fault.message.c_str());
    return 1;
  }
  // Written only once every screen has been read, so a fault never leaves a
  // half-written source behind for the next build to pick up.
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out << source_text(images, paths);
  if (!out.flush()) {
    std::fprintf(stderr, "screen_compiler: %s: cannot be written\n", argv[1]);
    return 1;
  }
  return 0;
}
