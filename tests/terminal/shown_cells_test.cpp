// The terminal's record of what each cell shows: a cell is painted again
// exactly when what the terminal would show of it changed.

#include "presenters/terminal/shown_cells.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using platform::ExactCell;
using platform::Machine;
using platform::Rgb8;
using platform::terminal::look_of;
using platform::terminal::ShownCells;

constexpr int kCell = 200;  // row 1, column 40 of an 160-column mode
constexpr Rgb8 kOrange{0xFF, 0x80, 0x00}, kNavy{0x00, 0x00, 0x40}, kTeal{0x00, 0x80, 0x80};

void set_exact(Machine& machine, Rgb8 ink, Rgb8 paper) {
  machine.exact[kCell] = ExactCell{0, ink, paper, true};
  machine.any_exact = true;
}

TEST(ShownCells, PaintsWhatChangedOnTheTerminal) {
  struct Case {
    void (*change)(Machine&);
    bool exact_shown;  // a true-colour terminal
    bool paints;
    const char* note;
  } cases[] = {
      {[](Machine&) {}, true, false, "nothing changed"},
      {[](Machine& m) { m.text[kCell * 2] = 'B'; }, true, true, "the code"},
      {[](Machine& m) { m.text[kCell * 2 + 1] = 0x1F; }, false, true, "the attribute"},
      {[](Machine& m) { set_exact(m, kTeal, kNavy); }, true, true, "the exact ink, bytes kept"},
      {[](Machine& m) { set_exact(m, kOrange, kTeal); }, true, true, "the exact paper, bytes kept"},
      {[](Machine& m) { m.exact[kCell].set = false; }, true, true, "the exact look ended"},
      {[](Machine& m) { m.exact[kCell].glyph = 300; }, true, false, "a glyph the terminal cannot show"},
      {[](Machine& m) { set_exact(m, kTeal, kNavy); }, false, false, "16 colours show the bytes alone"},
      {[](Machine& m) { m.exact[kCell + 1].set = true; }, true, false, "another cell"},
  };
  for (const auto& c : cases) {
    // A machine is some 280 KB: kept off the stack.
    auto machine = std::make_unique<Machine>();
    machine->text[kCell * 2] = 'A';
    machine->text[kCell * 2 + 1] = 0x06;
    set_exact(*machine, kOrange, kNavy);
    ShownCells shown;
    ASSERT_TRUE(shown.needs_paint(kCell, look_of(*machine, kCell, c.exact_shown))) << c.note;
    c.change(*machine);
    EXPECT_EQ(shown.needs_paint(kCell, look_of(*machine, kCell, c.exact_shown)), c.paints) << c.note;
    EXPECT_FALSE(shown.needs_paint(kCell, look_of(*machine, kCell, c.exact_shown))) << c.note << ": twice";
  }
}

}  // namespace
