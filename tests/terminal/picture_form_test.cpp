// How the terminal's picture form is chosen: from the environment, and from
// the bytes the terminal sends back when asked.

#include "presenters/terminal/picture_form.h"

#include <gtest/gtest.h>

namespace {

using platform::terminal::answers_complete;
using platform::terminal::declared_picture_form;
using platform::terminal::form_from_answers;
using platform::terminal::PictureForm;
using platform::terminal::read_terminal_answers;
using platform::terminal::TerminalDeclaration;

TEST(DeclaredPictureForm, MultiplexersGetTheMosaicAndKittyDeclaresItself) {
  struct Case {
    TerminalDeclaration declaration;
    // Empty when the environment does not settle the form and the terminal has to be asked.
    std::optional<PictureForm> form;
    const char* note;
  } cases[] = {
      {{"tmux-256color", false, false}, PictureForm::mosaic, "tmux's own TERM"},
      {{"xterm-256color", true, false}, PictureForm::mosaic, "TMUX set, TERM misconfigured"},
      {{"screen-256color", false, false}, PictureForm::mosaic, "GNU screen"},
      {{"screen", false, true}, PictureForm::mosaic, "kitty under screen"},
      {{"xterm-kitty", true, true}, PictureForm::mosaic, "kitty under tmux"},
      {{"xterm-kitty", false, false}, PictureForm::kitty, "kitty's TERM"},
      {{"xterm-256color", false, true}, PictureForm::kitty, "kitty with TERM changed"},
      {{"xterm-256color", false, false}, std::nullopt, "xterm: ask"},
      {{"", false, false}, std::nullopt, "no TERM: ask"},
  };
  // The multiplexer rows that also carry a sign of kitty fix the order of precedence: the
  // multiplexer wins, whether TERM or the TMUX flag gives it away.
  for (const Case& c : cases) EXPECT_EQ(declared_picture_form(c.declaration), c.form) << c.note;
}

TEST(TerminalAnswers, TellTheFormAndGiveBackTheKeys) {
  struct Case {
    const char* bytes;
    // Whether the device attributes answer (DA1) has arrived whole. The form is worked out
    // separately, so a kitty answer alone already gives kitty while this is still false.
    bool complete;
    PictureForm form;
    // The bytes that belong to no answer, in the order they came, so that keys typed during the
    // question are not lost. In "q", ESC [?62;4c, "x" the middle is the answer: its attribute 4
    // means sixel, and "qx" remains.
    const char* key_bytes;
    const char* note;
  } cases[] = {
      {"\x1B[?64;1;2;6;9;15;16;17;18;21;22;28c", true, PictureForm::mosaic, "", "plain xterm"},
      {"\x1B[?63;1;2;4;6;9;15;16;22;28c", true, PictureForm::sixel, "", "xterm -ti vt340"},
      {"\x1B[?4c", true, PictureForm::sixel, "", "4 alone"},
      {"\x1B[?62;4c", true, PictureForm::sixel, "", "4 last"},
      {"\x1B[?64;14;24c", true, PictureForm::mosaic, "", "14 and 24 are not 4"},
      {"\x1B[?6c", true, PictureForm::mosaic, "", "Linux console"},
      {"\x1B_Gi=31;OK\x1B\\\x1B[?62;c", true, PictureForm::kitty, "", "kitty"},
      {"\x1B_Gi=31;OK\x1B\\\x1B[?62;4c", true, PictureForm::kitty, "", "kitty and sixel: kitty"},
      {"\x1B_Gi=31;EINVAL:bad\x1B\\\x1B[?62;4c", true, PictureForm::sixel, "", "kitty query refused"},
      {"\x1B_Gi=7;OK\x1B\\\x1B[?62c", true, PictureForm::mosaic, "", "another program's image"},
      {"\x1B[?62c\x1B_Gi=31;OK\x1B\\", true, PictureForm::mosaic, "", "kitty answer after DA1"},
      {"", false, PictureForm::mosaic, "", "nothing yet"},
      {"\x1B[?62;4", false, PictureForm::mosaic, "", "answer cut short"},
      {"\x1B_Gi=31;OK\x1B\\", false, PictureForm::kitty, "", "kitty answered, DA1 still to come"},
      {"q\x1B[?62;4cx", true, PictureForm::sixel, "qx", "keys around the answer"},
      {"\x1B[A\x1B[?6c\x1B", true, PictureForm::mosaic, "\x1B[A\x1B", "Up before, Esc after"},
      {"\x1B_x\x1B[?6c", true, PictureForm::mosaic, "\x1B_x", "Alt+_ is a key"},
      {"\x1B[?1;2u\x1B[?6c", true, PictureForm::mosaic, "", "another private answer is no key"},
  };
  // Attributes count as whole numbers, so 14 and 24 do not pass for 4. A kitty answer counts when
  // it carries the id 31, says OK and comes before DA1; otherwise DA1 decides between sixel and
  // mosaic.
  for (const Case& c : cases) {
    const auto answers = read_terminal_answers(c.bytes);
    EXPECT_EQ(answers.complete, c.complete) << c.note;
    // The separate completeness check must agree with the full reading on the same bytes, or a
    // wait for the answer could end at a different point than the reading expects.
    EXPECT_EQ(answers_complete(c.bytes), c.complete) << c.note;
    EXPECT_EQ(form_from_answers(answers), c.form) << c.note;
    EXPECT_EQ(answers.key_bytes, c.key_bytes) << c.note;
  }
}

TEST(TerminalAnswers, TheQuestionEndsWithTheDeviceAttributes) {
  // The answer is complete only with DA1, so DA1 must be asked last.
  EXPECT_TRUE(platform::terminal::kPictureQuestion.ends_with("\x1B[c"));
  // The id asked with must be the 31 that the answers are matched against, as the case with i=7 is
  // taken for another program's.
  EXPECT_TRUE(platform::terminal::kPictureQuestion.starts_with("\x1B_Gi=31,"));
}

}  // namespace
