// The mosaic sends only what changed: a picture drawn whole and then its
// changes must leave the terminal as the new picture drawn whole would, an
// unchanged picture sends nothing, and a small change sends little. The
// terminal here is a small grid that carries out what the mosaic sends
// (cursor moves, SGR colours and inverse, characters, the repeat of a
// character) and
// stops the test at anything else.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/vga_frame.h"
#include "presenters/terminal/mosaic_picture.h"
#include "presenters/terminal/picture_layout.h"

namespace {

using platform::VgaFrame;
using platform::terminal::CellBox;
using platform::terminal::MosaicColours;
using platform::terminal::MosaicPicture;

// One cell as it ends up on the screen. A colour is kept as a name ("39", "idx4", "rgb1,2,3") and
// compared as text. The glyph starts empty, so a cell that was never written differs from one
// where a blank was drawn.
struct Shown {
  std::string glyph;  // UTF-8
  std::string fg = "39", bg = "49";
  // What a person sees: a blank's foreground is nowhere on the screen.
  bool operator==(const Shown& other) const {
    return glyph == other.glyph && bg == other.bg && (glyph == " " || fg == other.fg);
  }
};

class Grid {
 public:
  Grid(int cols, int rows) : cols_(cols), cells_(static_cast<size_t>(cols * rows)) {}

  void feed(const std::string& bytes) {
    // The loop has no step of its own: a sequence moves i past its final byte, a character past
    // its last UTF-8 byte. Sequences must arrive complete within one call, but cursor and colours
    // carry over from one call to the next.
    for (size_t i = 0; i < bytes.size();) {
      if (bytes[i] == '\x1B') {
        ASSERT_LT(i + 1, bytes.size());
        ASSERT_EQ(bytes[i + 1], '[') << "at " << i;
        size_t end = i + 2;
        while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7E)) ++end;
        ASSERT_LT(end, bytes.size());
        // For ESC [ 3 ; 5 H at i = 0, end is 5, so control gets "3;5" and 'H', and reading goes on
        // at 6.
        control(bytes.substr(i + 2, end - i - 2), bytes[end]);
        i = end + 1;
        continue;
      }
      const auto lead = static_cast<unsigned char>(bytes[i]);
      const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
      put(bytes.substr(i, length));
      i += length;
    }
  }

  const std::vector<Shown>& cells() const { return cells_; }

 private:
  // The added ";" closes the last number: "3;5" gives {3, 5}. An empty string gives {0}, so
  // callers may read p[0] unchecked, and ESC [ m acts as a reset.
  static std::vector<int> numbers(const std::string& parameters) {
    std::vector<int> values;
    std::string number;
    for (const char c : parameters + ";") {
      if (c == ';') {
        values.push_back(number.empty() ? 0 : std::stoi(number));
        number.clear();
      } else {
        number += c;
      }
    }
    return values;
  }

  void control(const std::string& parameters, char final_byte) {
    const std::vector<int> p = numbers(parameters);
    switch (final_byte) {
      case 'H':
        // The terminal counts rows and columns from 1, the grid from 0: "3;5" becomes row 2,
        // column 4.
        row_ = p[0] - 1;
        col_ = p.size() > 1 ? p[1] - 1 : 0;
        return;
      case 'b':  // repeat the last character
        // The copies go through put, so they take the colours of the moment, advance the cursor
        // and meet the same bounds checks as characters sent one by one.
        for (int n = 0; n < std::max(1, p[0]); ++n) put(last_);
        return;
      case 'm':
        sgr(p);
        return;
      default:
        FAIL() << "unexpected sequence ESC [ " << parameters << " " << final_byte;
    }
  }

  void sgr(const std::vector<int>& p) {
    for (size_t i = 0; i < p.size(); ++i) {
      const int v = p[i];
      if (v == 0) {
        fg_ = "39";
        bg_ = "49";
        inverse_ = false;
      } else if (v == 7 || v == 27) {
        inverse_ = v == 7;
      } else if ((v == 38 || v == 48) && i + 1 < p.size() && p[i + 1] == 2 && i + 4 < p.size()) {
        (v == 38 ? fg_ : bg_) = "rgb" + std::to_string(p[i + 2]) + "," + std::to_string(p[i + 3]) + "," +
                                std::to_string(p[i + 4]);
        // Together with the loop's own step this passes all five numbers. In 38;2;10;20;30 the
        // final 30 would otherwise be read again, as a foreground colour.
        i += 4;
      } else if ((v == 38 || v == 48) && i + 2 < p.size() && p[i + 1] == 5) {
        (v == 38 ? fg_ : bg_) = "idx" + std::to_string(p[i + 2]);
        i += 2;
      } else if (v == 39) {
        fg_ = "39";
      } else if (v == 49) {
        bg_ = "49";
      } else if (v >= 30 && v <= 37) {
        // The 16-colour codes get the names that 38;5;n gives, so 31 and 38;5;1 both become idx1;
        // the bright ones follow from 8, as 91 becomes idx9.
        fg_ = "idx" + std::to_string(v - 30);
      } else if (v >= 90 && v <= 97) {
        fg_ = "idx" + std::to_string(v - 90 + 8);
      } else if (v >= 40 && v <= 47) {
        bg_ = "idx" + std::to_string(v - 40);
      } else if (v >= 100 && v <= 107) {
        bg_ = "idx" + std::to_string(v - 100 + 8);
      } else {
        // Attributes the grid does not model, bold among them, end here, as does a 38 or 48 with
        // too few numbers after it.
        FAIL() << "unexpected SGR " << v;
      }
    }
  }

  void put(const std::string& glyph) {
    last_ = glyph;
    ASSERT_GE(row_, 0);
    // The grid does not wrap. The cursor may rest just past the last column, but a character
    // written there fails instead of landing in the next row.
    ASSERT_LT(col_, cols_);
    const size_t at = static_cast<size_t>(row_ * cols_ + col_);
    ASSERT_LT(at, cells_.size());
    // Inverse is resolved as the cell is stored, so a glyph sent inverted equals the same glyph
    // sent with its two colours exchanged. fg_ and bg_ keep the colours as set, ready for when
    // inverse ends.
    cells_[at] = inverse_ ? Shown{glyph, bg_, fg_} : Shown{glyph, fg_, bg_};
    ++col_;
  }

  int cols_;
  std::vector<Shown> cells_;
  int row_ = 0, col_ = 0;
  std::string fg_ = "39", bg_ = "49", last_ = " ";
  bool inverse_ = false;
};

// Stripes of colours, and a square whose place `at` moves.
VgaFrame frame_with_square(int at) {
  VgaFrame frame;
  for (int i = 0; i < 256; ++i)
    frame.palette[static_cast<size_t>(i)] = {static_cast<uint8_t>(i * 5), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 3)};
  // The stripes use only the indexes 0, 40, 80, 120, 160 and 200, which leaves 255 to the square
  // alone.
  for (int y = 0; y < VgaFrame::kHeight; ++y)
    for (int x = 0; x < VgaFrame::kWidth; ++x)
      frame.indexes[static_cast<size_t>(y * VgaFrame::kWidth + x)] = static_cast<uint8_t>((x / 16 + y / 20) % 6 * 40);
  // The square is 30 pixels a side, so at + 30 must not exceed the frame's width or height.
  for (int y = at; y < at + 30; ++y)
    for (int x = at; x < at + 30; ++x) frame.indexes[static_cast<size_t>(y * VgaFrame::kWidth + x)] = 255;
  return frame;
}

TEST(MosaicChanges, TheChangesLeaveWhatTheWholeNewPictureWould) {
  const CellBox box{0, 0, 40, 15};
  for (const MosaicColours colours : {MosaicColours::direct, MosaicColours::indexed256, MosaicColours::indexed16}) {
    SCOPED_TRACE(static_cast<int>(colours));
    // Two mosaics, because each render with false builds on the picture that same object drew
    // before; whole never sees the square's first place.
    MosaicPicture by_changes(colours), whole(colours);
    Grid changed(box.cols, box.rows), drawn_whole(box.cols, box.rows);
    const std::string first = by_changes.render(frame_with_square(10), box, true);
    changed.feed(first);
    EXPECT_EQ(by_changes.render(frame_with_square(10), box, false), "") << "an unchanged picture sends nothing";
    // The squares at 10 and 60 do not overlap, so the changes must both restore the stripes at the
    // old place and draw the new one.
    const std::string change = by_changes.render(frame_with_square(60), box, false);
    changed.feed(change);
    drawn_whole.feed(whole.render(frame_with_square(60), box, true));
    for (size_t i = 0; i < changed.cells().size(); ++i) {
      const Shown &a = changed.cells()[i], &b = drawn_whole.cells()[i];
      ASSERT_TRUE(a == b) << "cell " << i << ": " << a.glyph << " " << a.fg << " " << a.bg << " against " << b.glyph
                          << " " << b.fg << " " << b.bg;
    }
    EXPECT_FALSE(change.empty());
    // The two squares touch about 27 of the box's 600 cells, which leaves ample room under half
    // for cursor moves and colours.
    EXPECT_LT(change.size(), first.size() / 2) << "a square's move sends its cells, not the picture";
  }
}

}  // namespace
