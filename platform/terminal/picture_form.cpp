#include "platform/terminal/picture_form.h"

#include <cstdlib>

namespace platform::terminal {
namespace {

constexpr char kEsc = '\x1B';

// Our kitty query's image number, echoed in the answer.
constexpr std::string_view kKittyQueryId = "i=31";

bool has_value(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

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

}  // namespace

const std::string_view kPictureQuestion =
    "\x1B_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1B\\"
    "\x1B[c";

TerminalDeclaration declaration_from_environment() {
  const char* term = std::getenv("TERM");
  return TerminalDeclaration{term != nullptr ? term : "", has_value("TMUX"), has_value("KITTY_WINDOW_ID")};
}

std::optional<PictureForm> declared_picture_form(const TerminalDeclaration& d) {
  // tmux drops images unless its passthrough is on, and screen has none:
  // inside them only the mosaic is sure to show. A kitty inside tmux leaves
  // KITTY_WINDOW_ID set, so this comes first.
  if (d.in_multiplexer || d.term.starts_with("tmux") || d.term.starts_with("screen"))
    return PictureForm::mosaic;
  if (d.term == "xterm-kitty" || d.kitty_window) return PictureForm::kitty;
  return std::nullopt;
}

TerminalAnswers read_terminal_answers(std::string_view bytes) {
  TerminalAnswers answers;
  for (size_t i = 0; i < bytes.size();) {
    const std::string_view rest = bytes.substr(i);
    if (rest.starts_with("\x1B_G")) {
      // A kitty answer, ESC _ G ... ESC \; one cut short is dropped whole.
      const size_t end = terminator_at(bytes, i + 2);
      if (end == std::string_view::npos) break;
      if (!answers.complete && kitty_accepted(bytes.substr(i + 2, end - i - 2))) answers.kitty = true;
      i = end + 2;
      continue;
    }
    if (rest.starts_with("\x1B[?")) {
      // ESC [ ? is never a key: a private answer, the device attributes
      // when it ends in "c".
      size_t end = i + 3;
      while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7E)) ++end;
      if (end == bytes.size()) break;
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

PictureForm form_from_answers(const TerminalAnswers& answers) {
  if (answers.kitty) return PictureForm::kitty;
  if (answers.sixel) return PictureForm::sixel;
  return PictureForm::mosaic;
}

}  // namespace platform::terminal
