// SB's page as text, laid out in the process: each row's line in each
// form, what the end of a row leaves out, and the HTML page's rows.

#include "sb/page_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "pc/run_program.h"
#include "presenters/headless/unattended_presenter.h"
#include "reset/start_fresh.h"
#include "sb/file_layout.h"
#include "tests/support/temp_folder.h"

namespace {

using platform::ColourForm;

// What the writer gives for `file` of `folder`, as a string.
template <typename Write>
std::string written(const dask_test::TempFolder& folder, const std::string& file, Write write) {
  // The lambda takes this string by reference and the layout gets its c_str(), so it has to
  // outlive the run.
  const std::string path = (folder.path() / file).string();
  std::string text;
  platform::UnattendedPresenter presenter;
  // The writers take no page argument: they read the page that lay_out_file left, so laying out
  // and writing happen in this order within one run.
  platform::run_program(presenter, app::start_fresh, [&] {
    sb::lay_out_file(path.c_str());
    char* bytes = nullptr;
    size_t size = 0;
    std::FILE* out = open_memstream(&bytes, &size);
    // A failed assertion here returns from the lambda alone, so written() still returns, with an
    // empty string.
    ASSERT_NE(out, nullptr);
    EXPECT_TRUE(write(out));
    // open_memstream sets the pointer and the size only on a flush or close, so the stream is
    // closed before either is read. The buffer then belongs to the caller, who copies it by its
    // size and frees it.
    std::fclose(out);
    text.assign(bytes, size);
    std::free(bytes);
  });
  return text;
}

TEST(PageText, EachRowIsALineInTheCellsColours) {
  // The colours a cell has before any sequence sets others: each sequence starts with 0, a reset,
  // and so gives the whole rendition without leaning on the one before.
  const std::string grey = "\x1B[0;38;2;170;170;170;48;2;0;0;0m";
  const struct {
    const char* note;
    std::string bytes;
    ColourForm form;
    std::string text;
  } cases[] = {
      {"plain text, its row's blanks left out", "Hi", ColourForm::Direct, grey + "Hi\x1B[0m\n"},
      {"characters alone", "Hi  there   \r\nnext", ColourForm::None, "Hi  there\nnext\n"},
      {"an empty row is a reset alone", "a\r\n\r\nb", ColourForm::Sixteen,
       "\x1B[0;37;40ma\x1B[0m\n\x1B[0m\n\x1B[0;37;40mb\x1B[0m\n"},
      {"blanks on a colour stay, those on black go", "\x1B[41m  \x1B[40m   ", ColourForm::Sixteen,
       "\x1B[0;37;41m  \x1B[0m\n"},
      {"inner blanks on black stay", "a   b", ColourForm::None, "a   b\n"},
      {"one sequence a run", "\x1B[1;33mab\x1B[0;34mcd", ColourForm::Sixteen,
       "\x1B[0;1;33;40mab\x1B[0;34;40mcd\x1B[0m\n"},
      {"blinking", "\x1B[5;31mX", ColourForm::Sixteen, "\x1B[0;5;31;40mX\x1B[0m\n"},
      {"iCE colours: bit 7 brightens the paper", "\x1B[?33h\x1B[5;44mX", ColourForm::Sixteen,
       "\x1B[0;37;104mX\x1B[0m\n"},
      {"24-bit colours exactly", "\x1B[38;2;1;2;3;48;2;200;100;50mX", ColourForm::Direct,
       "\x1B[0;38;2;1;2;3;48;2;200;100;50mX\x1B[0m\n"},
      {"24-bit colours' nearest of 256", "\x1B[38;2;1;2;3;48;2;255;135;0mX", ColourForm::Palette256,
       "\x1B[0;38;5;16;48;5;208mX\x1B[0m\n"},
      {"code page 437's glyphs", "\xB0\xDB\xC9\x01\x7F\xE1", ColourForm::None, "░█╔☺⌂ß\n"},
      {"DOS's wrap at 80 columns", std::string(81, 'x'), ColourForm::None, std::string(80, 'x') + "\nx\n"},
      {"a sequence is obeyed, never passed on", "\x1B[2J\x1B]0;t\x07ok", ColourForm::None, "]0;t•ok\n"},
  };
  // Each case gets its own folder and its own run, so a mode one case turns on, such as iCE
  // colours, is set up anew for the next.
  for (const auto& c : cases) {
    dask_test::TempFolder folder;
    folder.write("ART.ANS", c.bytes);
    EXPECT_EQ(written(folder, "ART.ANS", [&](std::FILE* out) { return sb::write_page_text(out, c.form); }), c.text)
        << c.note;
  }
}

TEST(PageText, TheHtmlPageHoldsTheRowsEscaped) {
  dask_test::TempFolder folder;
  // The text already holds an entity, whose ampersand must be escaped again to &amp;amp;. The
  // second sequence changes only the paper, so the red ink carries over into a second span.
  folder.write("<A&B>.ANS", "\x1B[31m<b>&amp;\x1B[44m\"'");
  const std::string html =
      written(folder, "<A&B>.ANS", [](std::FILE* out) { return sb::write_page_html(out, "<A&B>.ANS"); });
  EXPECT_NE(html.find("<title>&lt;A&amp;B&gt;.ANS</title>"), std::string::npos) << html;
  EXPECT_NE(html.find("<pre>\n<span style=\"color:#aa0000;background:#000000\">&lt;b&gt;&amp;amp;</span>"
                      "<span style=\"color:#aa0000;background:#0000aa\">&quot;&#39;</span>\n</pre>"),
            std::string::npos)
      << html;
}

}  // namespace

namespace {

// The rows past the limit are cut and said; a whole file says nothing.
TEST(PageText, AFileCutAtTheRowLimitSaysSo) {
  const struct {
    std::string bytes;
    // Empty when the whole file fits; the expected count of lines below hangs on it too.
    std::string problem;
  } cases[] = {
      {"short\r\n", ""},
      {[] {
         std::string rows;
         // 150000 rows overshoot the limit of 100000 by half as many again.
         for (int row = 0; row < 150000; ++row) rows += "row\r\n";
         return rows;
       }(),
       "reaches past row 100000: the rest is cut"},
  };
  for (const auto& c : cases) {
    dask_test::TempFolder folder;
    folder.write("ART.ANS", c.bytes);
    std::string problem;
    std::size_t lines = 0;
    const std::string text = written(folder, "ART.ANS", [&](std::FILE* out) {
      // The problem is asked for inside the run, once the file is laid out and while its page
      // still stands.
      problem = sb::page_problem();
      return sb::write_page_text(out, ColourForm::None);
    });
    // Each row written ends in one newline, so counting newlines counts rows. "short" with its CR
    // LF gives 1: the cursor's move to the next row adds no line.
    for (const char ch : text) lines += ch == '\n' ? 1 : 0;
    EXPECT_EQ(problem, c.problem);
    EXPECT_EQ(lines, c.problem.empty() ? 1u : 100000u);
  }
}

}  // namespace
