// Each code page's bytes as the characters a terminal shows: the page's
// own letters above 127 as iconv gave them at build time, the PC's symbols
// below 32 in every page, and no byte of any page a control character.

#include "pc/code_page.h"

#include <gtest/gtest.h>

#include "pc/cp437.h"

namespace {

using platform::CodePage;

TEST(CodePage, EachPagesLettersStandAtTheirCodes) {
  struct Case {
    CodePage page;
    uint8_t code;
    char32_t shown;
  };
  const Case cases[] = {
      {CodePage::Cp437, 0x80, U'Ç'}, {CodePage::Cp437, 0xDB, U'█'}, {CodePage::Cp866, 0x80, U'А'},
      {CodePage::Cp866, 0xEF, U'я'}, {CodePage::Cp866, 0xDB, U'█'}, {CodePage::Cp737, 0x80, U'Α'},
      {CodePage::Cp850, 0xB5, U'Á'}, {CodePage::Cp865, 0x9B, U'ø'}, {CodePage::Cp852, 0x9F, U'č'},
      {CodePage::Mik, 0x80, U'А'},   {CodePage::Mik, 0xC4, U'─'}, {CodePage::Cp869, 0xD7, U'β'},
      {CodePage::Latin1, 0xE9, U'é'}, {CodePage::Latin1, 0xFF, U'ÿ'},
      // Latin-1's controls show the PC's glyphs; a code 857 leaves without
      // a character, a blank.
      {CodePage::Latin1, 0x85, U'à'}, {CodePage::Cp857, 0xD5, U' '},
      // The PC's symbols and the house, in every page.
      {CodePage::Cp866, 0x01, U'☺'}, {CodePage::Latin1, 0x1B, U'←'}, {CodePage::Mik, 0x7F, U'⌂'},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::to_unicode(c.page, c.code), c.shown)
        << platform::code_page_name(c.page) << " " << int(c.code);
}

TEST(CodePage, NoByteOfAnyPageIsAControlAndThePcsPageIsCp437) {
  for (int page = 0; page < platform::kCodePageCount; ++page)
    for (int code = 0; code < 256; ++code) {
      const char32_t shown = platform::to_unicode(static_cast<CodePage>(page), static_cast<uint8_t>(code));
      EXPECT_FALSE(shown < 0x20 || (shown >= 0x7F && shown < 0xA0)) << page << " " << code;
      if (page == 0) {
        EXPECT_EQ(shown, platform::cp437::to_unicode(static_cast<uint8_t>(code)));
      }
    }
}

TEST(CodePage, NamesReadBack) {
  for (int page = 0; page < platform::kCodePageCount; ++page)
    EXPECT_EQ(platform::code_page_named(platform::code_page_name(static_cast<CodePage>(page))),
              static_cast<CodePage>(page));
  for (const char* name : {"720", "872", "KAM", "MAZ", "", "866 "}) EXPECT_FALSE(platform::code_page_named(name)) << name;
}

}  // namespace
