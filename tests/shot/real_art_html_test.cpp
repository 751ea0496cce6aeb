// daskview-shot --html in headless Chromium: each row's text (innerText)
// is the row of the UTF-8 text without its colours, and a screenshot shows
// the text's colours at sampled cells: the paper of blanks, the ink of full
// blocks.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/file_bytes.h"
#include "tests/support/png_reader.h"
#include "tests/support/temp_folder.h"
#include "tests/support/tmux_session.h"

namespace {

namespace fs = std::filesystem;
using dask_test::shell_output;
using dask_test::shell_quote;

const std::string kShot = std::string(DASK_BIN_DIR) + "/daskview-shot";

// A cell of the true-colour text: its glyph and its colours.
struct TextCell {
  std::string glyph;
  int ink = 0xAAAAAA, paper = 0;
};

// The rows of `text`, written by --utf8 --colors truecolor: every sequence
// in it is ESC [ 0 ; (5 ;) 38;2;R;G;B ; 48;2;R;G;B m, or the line's reset.
std::vector<std::vector<TextCell>> cells_of(const std::string& text) {
  std::vector<std::vector<TextCell>> rows(1);
  TextCell pen;
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == 0x1B) {
      const size_t end = text.find('m', i);
      std::vector<int> codes;
      std::stringstream params(text.substr(i + 2, end - i - 2));
      for (std::string code; std::getline(params, code, ';');) codes.push_back(std::stoi(code));
      for (size_t k = 0; k + 4 < codes.size(); ++k)
        if ((codes[k] == 38 || codes[k] == 48) && codes[k + 1] == 2) {
          (codes[k] == 38 ? pen.ink : pen.paper) = codes[k + 2] << 16 | codes[k + 3] << 8 | codes[k + 4];
          k += 4;
        }
      i = end + 1;
    } else if (c == '\n') {
      rows.emplace_back();
      ++i;
    } else {
      const size_t length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
      pen.glyph = text.substr(i, length);
      rows.back().push_back(pen);
      i += length;
    }
  }
  rows.pop_back();  // after the last line feed
  return rows;
}

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The text of the page's <textarea id="probe">, as Chromium serialised it.
std::string unescaped(std::string text) {
  const std::pair<const char*, const char*> entities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&nbsp;", "\u00a0"}, {"&quot;", "\""}, {"&amp;", "&"}};
  for (const auto& [entity, ch] : entities)
    for (size_t at; (at = text.find(entity)) != std::string::npos;) text.replace(at, std::strlen(entity), ch);
  return text;
}

// What the page measures of itself, once laid out: the first cell's corner
// and a cell's size (a row of 100 full blocks added after the rows), then
// the <pre>'s innerText, taken before.
constexpr const char* kProbe = R"(<script>
const pre = document.querySelector('pre');
const inner = pre.innerText;
const probe = document.createElement('span');
probe.textContent = '\n' + '\u2588'.repeat(100);
pre.appendChild(probe);
const rects = probe.getClientRects();
const last = rects[rects.length - 1];
const box = pre.getBoundingClientRect();
const style = getComputedStyle(pre);
const out = document.createElement('textarea');
out.id = 'probe';
out.textContent = (box.left + parseFloat(style.paddingLeft)) + ' ' + (box.top + parseFloat(style.paddingTop)) + ' ' +
                  (last.width / 100) + ' ' + parseFloat(style.lineHeight) + '\n' + inner;
document.body.appendChild(out);
</script>
)";

TEST(RealArtHtml, RowsReadAsTheTextAndShowItsColours) {
  const char* files[] = {"4d-iniq1.ans", "ave-cl14.ans", "bs-alove.ans", "gir.nfo"};
  for (const char* name : files) {
    SCOPED_TRACE(name);
    const fs::path art = fs::path(DASK_ART_CORPUS) / name;
    ASSERT_TRUE(fs::exists(art));
    dask_test::TempFolder folder;
    const std::string quoted = shell_quote(art.string());
    ASSERT_EQ(std::system((shell_quote(kShot) + " --html " + quoted + " " +
                           shell_quote((folder.path() / "page.html").string()))
                              .c_str()),
              0);
    // The UTF-8 text's rows, and the same without their colours.
    const auto cells = cells_of(shell_output(shell_quote(kShot) + " --utf8 --colors truecolor " + quoted));
    std::vector<std::string> plain;
    for (const auto& row : cells) {
      plain.emplace_back();
      for (const TextCell& cell : row) plain.back() += cell.glyph;
    }

    // The page with the probe, its DOM once the script has run.
    std::string page = dask_test::read_file(folder.path() / "page.html");
    const size_t body_end = page.rfind("</body>");
    ASSERT_NE(body_end, std::string::npos);
    std::ofstream(folder.path() / "probe.html") << page.substr(0, body_end) + kProbe + page.substr(body_end);
    const std::string chromium = "chromium --headless --no-sandbox --hide-scrollbars --user-data-dir=" +
                                 shell_quote((folder.path() / "profile").string());
    const std::string dom = shell_output(chromium + " --dump-dom file://" +
                                         shell_quote((folder.path() / "probe.html").string()) + " 2>/dev/null");
    const size_t open = dom.find("<textarea id=\"probe\">"), close = dom.find("</textarea>");
    ASSERT_NE(open, std::string::npos) << dom.substr(0, 300);
    const std::string measured = unescaped(dom.substr(open + 21, close - open - 21));
    std::stringstream numbers(measured.substr(0, measured.find('\n')));
    double left = 0, top = 0, cell_width = 0, line_height = 0;
    numbers >> left >> top >> cell_width >> line_height;
    ASSERT_GT(cell_width, 4.0);
    ASSERT_GT(line_height, 8.0);
    const std::vector<std::string> inner = split_lines(measured.substr(measured.find('\n') + 1));
    ASSERT_GE(inner.size(), plain.size());
    for (size_t row0 = 0; row0 < plain.size(); ++row0) EXPECT_EQ(inner[row0], plain[row0]) << "row " << row0 + 1;

    // A screenshot of the page's first rows, as wide as the widest.
    size_t widest = 0;
    for (const auto& row : cells) widest = std::max(widest, row.size());
    const int rows_shown = static_cast<int>(std::min<size_t>(cells.size(), 40));
    const int width = static_cast<int>(std::ceil(2 * left + static_cast<double>(widest) * cell_width)) + 16;
    const int height = static_cast<int>(std::ceil(2 * top + rows_shown * line_height)) + 16;
    ASSERT_EQ(std::system((chromium + " --window-size=" + std::to_string(width) + "," + std::to_string(height) +
                           " --screenshot=" + shell_quote((folder.path() / "page.png").string()) + " file://" +
                           shell_quote((folder.path() / "page.html").string()) + " >/dev/null 2>&1")
                              .c_str()),
              0);
    dask_test::RgbPng shot;
    ASSERT_TRUE(dask_test::read_png_rgb((folder.path() / "page.png").string(), shot));
    int sampled = 0, wrong = 0;
    for (int row0 = 0; row0 < rows_shown; ++row0)
      for (size_t col0 = 0; col0 < cells[static_cast<size_t>(row0)].size(); col0 += 3) {
        const TextCell& cell = cells[static_cast<size_t>(row0)][col0];
        if (cell.glyph != " " && cell.glyph != "\u2588") continue;
        const int want = cell.glyph == " " ? cell.paper : cell.ink;
        const int x = static_cast<int>(left + (static_cast<double>(col0) + 0.5) * cell_width);
        const int y = static_cast<int>(top + (row0 + 0.5) * line_height);
        ASSERT_LT(x, shot.width);
        ASSERT_LT(y, shot.height);
        const uint8_t* got = &shot.pixels[(static_cast<size_t>(y) * static_cast<size_t>(shot.width) + static_cast<size_t>(x)) * 3];
        const int channels[3] = {want >> 16, (want >> 8) & 0xFF, want & 0xFF};
        bool same = true;
        for (int k = 0; k < 3; ++k) same = same && std::abs(channels[k] - got[k]) <= 2;
        ++sampled;
        if (!same && ++wrong <= 3)
          ADD_FAILURE() << "cell (" << col0 + 1 << ", " << row0 + 1 << ") " << cell.glyph << ": want " << std::hex
                        << want << ", shown " << +got[0] << " " << +got[1] << " " << +got[2];
      }
    EXPECT_GT(sampled, 50);
    EXPECT_EQ(wrong, 0);
  }
}

}  // namespace
