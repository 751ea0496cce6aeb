#pragma once
// Turns the bytes a terminal sends for key presses into PC key codes,
// whatever TERM says: the xterm, VT220, rxvt, SS3 and Linux console forms
// of the cursor, editing and function keys, Meta-prefixed letters as Alt,
// and UTF-8 characters as their code page 437 codes. The mouse's reports
// in xterm's SGR form (mouse_reports.h) come out as keys too: the wheel as
// the cursor keys, a click of the first button as a click key at the
// terminal's cell (the presenter puts it on the PC screen's). The terminal's
// answers to the program's questions (terminal_answers.h) are dropped
// whenever they come: none of them is a key.

#include <cstdint>
#include <vector>

#include "pc/key.h"

namespace platform {

class KeyDecoder {
 public:
  // How a terminal's answer ends.
  enum class AnswerEnd : uint8_t {
    final_byte,         // a control sequence's: a byte from @ to ~
    string_terminator,  // a control string's: ESC \ (ST)
  };

  // Feeds the bytes that arrived; whole keys are appended to `keys`.
  void feed(const uint8_t* bytes, int count, std::vector<Key>& keys);

  // True while the bytes seen so far could still be the start of a longer
  // sequence (a lone Esc among them). Not within a terminal's answer, whose
  // rest is dropped however late it comes.
  bool pending() const;

  // No further byte came within the Esc delay: what is pending is taken as
  // typed (a lone Esc is the Esc key).
  void time_out(std::vector<Key>& keys);

 private:
  enum class Mode : uint8_t {
    ground,  // between keys
    escape,  // an ESC with nothing after it yet
    csi,     // within ESC [ ...
    ss3,     // within ESC O ...
    utf8,    // within a multibyte character
    answer_opening,  // ESC and the first bytes of what may open an answer
    answer,          // within a terminal's answer
    answer_escape,   // an ESC within an answer, which ESC \ ends
  };

  // What the decoder knows of the escape sequence being read. Only the
  // first parameter names a key; later ones carry the modifiers.
  struct Sequence {
    int length = 0;             // bytes from the ESC on
    int first_param = -1;       // -1 while it has no digit
    bool in_first_param = true;
    bool linux_function = false;  // ESC [ [, the Linux console's F1 to F5
    bool unknown = false;         // cannot be a key: dropped at its final byte
    // ESC [ < button ; col ; row M (a press) or m (a release): the
    // mouse's report, its three numbers.
    bool mouse = false;
    int mouse_params[3] = {-1, -1, -1};
    int mouse_param = 0;  // the one being read
  };

  struct Answer {
    static constexpr int kLongestOpening = 4;
    uint8_t opening[kLongestOpening] = {};  // the bytes after the ESC so far
    int opening_length = 0;
    AnswerEnd end = AnswerEnd::final_byte;
    int length = 0;  // bytes of the answer's body so far
  };

  struct Utf8 {
    char32_t code_point = 0;
    int bytes_left = 0;
    uint8_t next_min = 0x80;  // the range the next continuation byte must
    uint8_t next_max = 0xBF;  // fall in, narrower after some lead bytes
    bool after_escape = false;
  };

  void take(uint8_t byte, std::vector<Key>& keys);
  void start_key(uint8_t byte, std::vector<Key>& keys);
  void after_escape(uint8_t byte, std::vector<Key>& keys);
  void in_sequence(uint8_t byte, std::vector<Key>& keys);
  void finish_sequence(uint8_t final_byte, std::vector<Key>& keys);
  void finish_mouse_report(uint8_t final_byte, std::vector<Key>& keys) const;
  void mouse_report_byte(uint8_t byte);
  void start_utf8(uint8_t lead, bool after_escape);
  void in_utf8(uint8_t byte, std::vector<Key>& keys);
  void introducer_as_alt(std::vector<Key>& keys) const;
  void in_opening(uint8_t byte, std::vector<Key>& keys);
  void opening_as_keys(std::vector<Key>& keys);
  void start_answer(AnswerEnd end);
  void in_answer(uint8_t byte, std::vector<Key>& keys);
  void in_answer_escape(uint8_t byte, std::vector<Key>& keys);

  Mode mode_ = Mode::ground;
  Sequence sequence_ = {};
  Utf8 utf8_ = {};
  Answer answer_ = {};
};

}  // namespace platform
