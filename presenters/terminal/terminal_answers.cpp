#include "presenters/terminal/terminal_answers.h"

#include <vector>

namespace platform::terminal {
namespace {

constexpr char kEsc = '\x1B';

// Our kitty query's image number, echoed in the answer.
constexpr std::string_view kKittyQueryId = "i=31";

// Where the string terminator ESC \ that ends the control string at `from`
// begins, or npos.
size_t terminator_at(std::string_view bytes, size_t from) {
  for (size_t i = from; i + 1 < bytes.size(); ++i)
    if (bytes[i] == kEsc && bytes[i + 1] == '\\') return i;
  return std::string_view::npos;
}

// The kitty answer's body, "G" up to the terminator: "Gi=31;OK" when the
// terminal took the query, "Gi=31;EINVAL:..." when it knew the protocol
// but refused.
bool kitty_accepted(std::string_view body) {
  const size_t semicolon = body.find(';');
  if (semicolon == std::string_view::npos) return false;
  const std::string_view keys = body.substr(1, semicolon - 1);
  bool ours = false;
  for (size_t start = 0; start <= keys.size();) {
    size_t end = keys.find(',', start);
    if (end == std::string_view::npos) end = keys.size();
    if (keys.substr(start, end - start) == kKittyQueryId) ours = true;
    start = end + 1;
  }
  return ours && body.substr(semicolon + 1) == "OK";
}

// The parameters of a device attributes answer, "?62;4;22": is 4 among them?
bool lists_sixel(std::string_view params) {
  for (size_t start = 1; start <= params.size();) {
    size_t end = params.find(';', start);
    if (end == std::string_view::npos) end = params.size();
    if (params.substr(start, end - start) == "4") return true;
    start = end + 1;
  }
  return false;
}

// The body of a DECRQSS answer, "1$r" and the attributes in force as SGR
// parameters ending in "m": does it hold our background, 48;2;1;2;3? xterm
// writes it with colons and an empty colour space ("0;48:2::1:2:3m"),
// others with semicolons or without the colour space. "0$r" says the
// question was not understood.
bool holds_direct_background(std::string_view body) {
  if (!body.starts_with("1$r") || !body.ends_with("m")) return false;
  const std::string_view sgr = body.substr(3, body.size() - 4);
  std::vector<std::string_view> params;
  for (size_t start = 0; start <= sgr.size();) {
    size_t end = sgr.find_first_of(";:", start);
    if (end == std::string_view::npos) end = sgr.size();
    params.push_back(sgr.substr(start, end - start));
    start = end + 1;
  }
  const auto ours_from = [&](size_t i) {
    return i + 2 < params.size() && params[i] == "1" && params[i + 1] == "2" && params[i + 2] == "3";
  };
  for (size_t i = 0; i + 1 < params.size(); ++i)
    if (params[i] == "48" && params[i + 1] == "2" && (ours_from(i + 2) || ours_from(i + 3))) return true;
  return false;
}

}  // namespace

const std::string_view kDirectColourQuestion =
    "\x1B[48;2;1;2;3m"
    "\x1BP$qm\x1B\\"
    "\x1B[m"
    "\x1B[c";

TerminalAnswers read_terminal_answers(std::string_view bytes) {
  TerminalAnswers answers;
  for (size_t i = 0; i < bytes.size();) {
    const std::string_view rest = bytes.substr(i);
    if (rest.starts_with("\x1B_G")) {
      // A kitty answer, ESC _ G ... ESC \.
      const size_t end = terminator_at(bytes, i + 2);
      if (end == std::string_view::npos) {
        answers.cut_short = rest;
        break;
      }
      if (!answers.complete && kitty_accepted(bytes.substr(i + 2, end - i - 2))) answers.kitty = true;
      i = end + 2;
      continue;
    }
    if (rest.starts_with("\x1BP1$r") || rest.starts_with("\x1BP0$r")) {
      // A DECRQSS answer, ESC P 1 $ r ... ESC \ (Alt+P and then "1$r" are
      // never typed this fast).
      const size_t end = terminator_at(bytes, i + 2);
      if (end == std::string_view::npos) {
        answers.cut_short = rest;
        break;
      }
      if (!answers.complete && holds_direct_background(bytes.substr(i + 2, end - i - 2)))
        answers.direct_colour = true;
      i = end + 2;
      continue;
    }
    if (rest.starts_with("\x1B[?")) {
      // ESC [ ? is never a key: a private answer, the device attributes
      // when it ends in "c".
      size_t end = i + 3;
      while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7E)) ++end;
      if (end == bytes.size()) {
        answers.cut_short = rest;
        break;
      }
      if (bytes[end] == 'c' && !answers.complete) {
        answers.complete = true;
        answers.sixel = lists_sixel(bytes.substr(i + 2, end - i - 2));
      }
      i = end + 1;
      continue;
    }
    answers.key_bytes += bytes[i];
    ++i;
  }
  return answers;
}

bool answers_complete(std::string_view bytes) { return read_terminal_answers(bytes).complete; }

}  // namespace platform::terminal
