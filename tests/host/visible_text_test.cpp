/*
 * Pins down how visible_text makes a byte string showable: control characters, and bytes that are
 * not well-formed UTF-8, come out as \xNN in lower-case hex, and other text passes unchanged. The
 * tests go from single bytes, through malformed sequences, to text that must stay as it is.
 */
#include "host/visible_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using platform::visible_text;

std::string hex_form(unsigned byte) {
  char form[8];
  std::snprintf(form, sizeof form, "\\x%02x", byte);
  return form;
}

TEST(VisibleText, EveryC0ControlAndDelIsWrittenOutBetweenPlainText) {
  for (unsigned byte = 0; byte < 0x20; ++byte) {
    // Appending the byte as a char keeps byte 0 in the text, where a C string would end at it.
    const std::string text = std::string("a") + static_cast<char>(byte) + "b";
    EXPECT_EQ(visible_text(text), "a" + hex_form(byte) + "b") << byte;
  }
  // The literal is split because a hex escape takes every hex digit after it, and b is one.
  EXPECT_EQ(visible_text("a\x7f" "b"), "a\\x7fb");
  for (unsigned byte = 0x20; byte < 0x7F; ++byte) {
    const std::string text(1, static_cast<char>(byte));
    EXPECT_EQ(visible_text(text), text) << byte;
  }
}

TEST(VisibleText, ControlsInUtf8AndBytesOutsideUtf8AreWrittenOutByteByByte) {
  struct Case {
    std::string text;
    std::string shown;
    const char* what;
  };
  // A broken sequence is written out byte by byte without taking its neighbour along: e2 82 78
  // gives \xe2\x82 and then a plain x.
  const Case cases[] = {
      {"", "", "nothing"},
      {std::string("\0", 1), "\\x00", "NUL"},
      {"\x1b]0;PWNED\x07", "\\x1b]0;PWNED\\x07", "a title sequence"},
      {"\x1b]52;c;aGk=\x07", "\\x1b]52;c;aGk=\\x07", "a clipboard sequence"},
      {"\x1b[2J", "\\x1b[2J", "a clearing CSI"},
      {"x\x9b" "2J", "x\\x9b2J", "a lone 8-bit CSI"},
      {"\xc2\x9b" "2J", "\\xc2\\x9b2J", "U+009B, the CSI, in UTF-8"},
      {"\xc2\x80\xc2\x9f", "\\xc2\\x80\\xc2\\x9f", "the ends of the C1 range"},
      {"\xc2\xa0\xc2\xa9", "\xc2\xa0\xc2\xa9", "just past C1: no-break space, copyright"},
      {"\x80\xbf", "\\x80\\xbf", "continuation bytes alone"},
      {"\xff\xfe", "\\xff\\xfe", "bytes UTF-8 never has"},
      {"\xc0\xaf", "\\xc0\\xaf", "an overlong slash"},
      {"\xc1\x9b", "\\xc1\\x9b", "an overlong CSI"},
      {"\xe0\x80\x9b", "\\xe0\\x80\\x9b", "an overlong CSI in three bytes"},
      {"\xed\xa0\x80", "\\xed\\xa0\\x80", "a surrogate"},
      {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80", "past U+10FFFF"},
      {"\xf5\x80\x80\x80", "\\xf5\\x80\\x80\\x80", "a lead byte past U+10FFFF"},
      {"caf\xc3", "caf\\xc3", "a sequence cut short at the end"},
      {"\xc3" "A", "\\xc3" "A", "a lead byte before ASCII"},
      {"\xe2\x82" "x", "\\xe2\\x82x", "a three-byte sequence cut short"},
      {"\xe2\x82\x1b", "\\xe2\\x82\\x1b", "a sequence cut short by ESC"},
  };
  for (const Case& c : cases) EXPECT_EQ(visible_text(c.text), c.shown) << c.what;
}

// A backslash is not doubled, so the typed characters \x1b look the same as an escaped ESC, and
// the result cannot be turned back into its bytes.
TEST(VisibleText, WellFormedUtf8AndBackslashesStayAsTheyAre) {
  for (const char* text : {"NIGHT.ANS", "caf\xc3\xa9.ans", "Stra\xc3\x9f" "e", "\xe6\x97\xa5\xe6\x9c\xac.ans",
                           "\xf0\x9d\x84\x9e", "\xf4\x8f\xbf\xbf", "\xef\xbf\xbd", "\xe2\x80\xae", "a\\x1b"})
    EXPECT_EQ(visible_text(text), text) << text;
}

}  // namespace
